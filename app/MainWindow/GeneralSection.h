#pragma once

#include <QWidget>

class AppModel;
class CheckRow;
class MonthlyLimitField;
class QLabel;
class QPushButton;

// The settings column's last section: the own-key monthly limit while own-key mode runs, the virtual
// microphone kept at every login and its removal, "Open at login" (the same autostart entry the tray menu
// switches) and Help and about. Main thread only.
class GeneralSection : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSection(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& m_model;
    QWidget* m_limitRow;
    MonthlyLimitField* m_limit;
    QWidget* m_virtualMic;
    QLabel* m_virtualMicKept;
    QPushButton* m_removeVirtualMic;
    CheckRow* m_openAtLogin;
};
