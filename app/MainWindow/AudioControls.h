#pragma once

#include "control/AppModel.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

// The listening controls: translation and original levels with their values (on one scale: the original's
// shorter slider ends where the translation's shows 100 %), the output device and
// microphone pickers, whether the output is heard on headphones or speakers (in two-way with what each
// does), a notice when a chosen device is away, the live level of each running direction, and
// the offer to create the virtual microphone when there is none. The wheel changes a slider or a picker only
// while it has the focus, so that it scrolls the settings column otherwise.
class AudioControls : public QWidget {
    Q_OBJECT

public:
    // Meters update at most this often, and only while shown and running.
    static constexpr int kMeterIntervalMs = 50;

    explicit AudioControls(AppModel& model, QWidget* parent = nullptr);
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshPicker(QComboBox* picker, const QList<AudioSettings::Device>& devices, const QString& chosen);
    void refreshMeters();
    void updateMeterTimer();

    AppModel& m_model;
    QSlider* m_translation;
    QLabel* m_translationValue;
    QSlider* m_original;
    QLabel* m_originalValue;
    QComboBox* m_output;
    QComboBox* m_microphone;
    QComboBox* m_listening;
    QLabel* m_listeningHint;
    QLabel* m_notice;
    QWidget* m_inboundRow;
    QProgressBar* m_inboundMeter;
    QWidget* m_outboundRow;
    QProgressBar* m_outboundMeter;
    QPushButton* m_createVirtual;
    QTimer m_meterTimer;
};
