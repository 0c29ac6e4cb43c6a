#pragma once

#include <QWidget>

class AppModel;
class FilledButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in card: e-mail, one-time code, and the model's messages.
class LoginPanel : public QWidget {
    Q_OBJECT

public:
    explicit LoginPanel(AppModel& model, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& m_model;
    QLineEdit* m_email;
    QPushButton* m_send;
    QLineEdit* m_code;
    FilledButton* m_login;
    QLabel* m_message;
};
