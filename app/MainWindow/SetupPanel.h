#pragma once

#include "control/AppModel.h"

#include <QWidget>

class LaneCard;
class LanguagePicker;
class ModeCard;
class QCheckBox;
class QComboBox;
class QSlider;
class StartArea;

// The left column: line, languages, mode, source and subtitles, listening, records; start area below.
class SetupPanel : public QWidget {
    Q_OBJECT

public:
    explicit SetupPanel(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    void refreshSources();

    AppModel& m_model;
    QList<LaneCard*> m_lanes;
    LanguagePicker* m_mine;
    LanguagePicker* m_theirs;
    ModeCard* m_listen;
    ModeCard* m_duplex;
    QComboBox* m_source;
    QList<AppModel::Source> m_shownSources;
    QCheckBox* m_overlay;
    QCheckBox* m_overlayLocked;
    QCheckBox* m_muteOriginal;
    QCheckBox* m_saveRecords;
    StartArea* m_startArea;
};
