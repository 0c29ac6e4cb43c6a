#pragma once

#include <QWidget>

class AppModel;
class QComboBox;
class QLabel;
class QPushButton;

// The application's name, the interface-language picker and, when signed in, the account.
class TopBar : public QWidget {
    Q_OBJECT

public:
    explicit TopBar(AppModel& model, QWidget* parent = nullptr);
    void refresh();

Q_SIGNALS:
    void quitRequested();

private:
    AppModel& m_model;
    QComboBox* m_language;
    QLabel* m_email;
    QLabel* m_balance;
    QWidget* m_logout;
};
