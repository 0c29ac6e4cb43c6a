#pragma once

#include <QWidget>

class AppModel;
class FilledButton;
class OwnKeyForm;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The first panel: two ways in. The user's own engine key (OwnKeyForm), or an Orvanta server: its address,
// then e-mail and one-time code, with the model's messages.
class LoginPanel : public QWidget {
    Q_OBJECT

public:
    explicit LoginPanel(AppModel& model, QWidget* parent = nullptr);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Whether the typed address was refused; then it takes the focus to be corrected.
    bool addressRefused();

    AppModel& m_model;
    QRadioButton* m_ownKeyWay;
    QRadioButton* m_serverWay;
    OwnKeyForm* m_ownKey;
    QWidget* m_server;
    QLineEdit* m_address;
    QLabel* m_addressMessage;
    QLineEdit* m_email;
    QPushButton* m_send;
    QLineEdit* m_code;
    FilledButton* m_login;
    QLabel* m_message;
};
