#include "main/TurnFanOut.h"

#include "control/AppModel.h"
#include "control/GlossarySpelling.h"
#include "subtitles/SubtitleWindowController.h"
#include "support/Localization.h"

TurnFanOut::TurnFanOut(AppModel& model, SubtitleWindowController* subtitles)
    : m_model(model)
    , m_subtitles(subtitles) {}

void TurnFanOut::beginMeeting() {
    m_endsAfterDrain = false;
    m_record.begin(m_model.mine(), m_model.theirs(), AppModel::laneTitle(m_model.engine()));
}

TurnFanOut::Spelled TurnFanOut::spelled(Translator::Direction direction, const QString& said,
                                        const QString& translated) const {
    const bool inbound = direction == Translator::Direction::inbound;
    const Glossary spelling = GlossarySpelling::forTurn(m_model, inbound);
    return {inbound, spelling.appliedToSource(said), spelling.appliedToTranslation(translated)};
}

void TurnFanOut::update(Translator::Direction direction, const QString& said, const QString& translated) {
    const auto [inbound, source, target] = spelled(direction, said, translated);
    if (m_subtitles)
        m_subtitles->update(inbound, source, target);
    m_model.conversation().live(inbound, source, target);
    if (!source.isEmpty() || !target.isEmpty())
        m_record.heard(inbound);
}

void TurnFanOut::finish(Translator::Direction direction, const QString& said, const QString& translated,
                        const Translator::Attribution& attribution) {
    const auto [inbound, source, target] = spelled(direction, said, translated);
    if (m_subtitles)
        m_subtitles->finish(inbound, source, target);
    m_model.conversation().finish(inbound, source, target, attribution.speaker, attribution.detectedLanguage);
    if (m_model.saveRecords() && (!source.isEmpty() || !target.isEmpty()))
        m_record.append(inbound, source, target, attribution.speaker, attribution.detectedLanguage);
}

void TurnFanOut::endMeeting(bool afterDrain) {
    m_endsAfterDrain = afterDrain;
    if (!afterDrain)
        m_record.end();
}

void TurnFanOut::drainEnded() {
    if (std::exchange(m_endsAfterDrain, false))
        m_record.end();
}
