#pragma once

#include <QWidget>

class AppModel;
class CheckRow;
class MonthlyLimitField;

// The settings column's last section: the own-key monthly limit while own-key mode runs, "Open at login"
// (the same autostart entry the tray menu switches) and Help and about. Main thread only.
class GeneralSection : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSection(AppModel& model, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& m_model;
    QWidget* m_limitRow;
    MonthlyLimitField* m_limit;
    CheckRow* m_openAtLogin;
};
