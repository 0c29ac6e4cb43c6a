#pragma once

#include "control/AppModel.h"

#include <QWidget>

class CheckRow;
class GeneralSection;
class LaneCard;
class LanguagePicker;
class ModeCard;
class QComboBox;
class StartArea;

// The left column: line, languages, mode, source and subtitles, listening, records, general; start area
// below.
class SetupPanel : public QWidget {
    Q_OBJECT

public:
    explicit SetupPanel(AppModel& model, QWidget* parent = nullptr);
    void refresh();
    // Gives the start button the keyboard.
    void focusStart();

Q_SIGNALS:
    void meetingsRequested();

private:
    void refreshSources();

    AppModel& m_model;
    QList<LaneCard*> m_lanes;
    LanguagePicker* m_mine;
    LanguagePicker* m_theirs;
    ModeCard* m_listen;
    ModeCard* m_twoWay;
    QComboBox* m_source;
    QList<AppModel::SourceEntry> m_shownSources;
    CheckRow* m_overlay;
    CheckRow* m_overlayLocked;
    CheckRow* m_muteOriginal;
    CheckRow* m_saveRecords;
    GeneralSection* m_general;
    StartArea* m_startArea;
};
