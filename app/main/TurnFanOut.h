#pragma once

#include "records/MeetingRecord.h"
#include "translation/Translator.h"

#include <QString>

class AppModel;
class SubtitleWindowController;

// Hands each of the translator's turns, spelled by the glossary, to the subtitles, the conversation and the
// meeting record, and owns that record: one run of translating is one record, which a stop may close only
// once its last sentence has arrived. Main thread only.
class TurnFanOut {
public:
    // `subtitles` is null without windows; both outlive this.
    TurnFanOut(AppModel& model, SubtitleWindowController* subtitles);

    MeetingRecord& record() { return m_record; }

    // A new meeting: the record of the languages and line chosen now.
    void beginMeeting();
    // A direction's open turn, its whole texts so far.
    void update(Translator::Direction direction, const QString& said, const QString& translated);
    void finish(Translator::Direction direction, const QString& said, const QString& translated,
                const Translator::Attribution& attribution);
    // Closes the record now, or when the drain still running ends (drainEnded).
    void endMeeting(bool afterDrain);
    void drainEnded();

private:
    // A turn's texts with the glossary's spellings.
    struct Spelled {
        bool inbound;
        QString source;
        QString target;
    };
    Spelled spelled(Translator::Direction direction, const QString& said, const QString& translated) const;

    AppModel& m_model;
    SubtitleWindowController* m_subtitles;
    MeetingRecord m_record;
    bool m_endsAfterDrain = false;
};
