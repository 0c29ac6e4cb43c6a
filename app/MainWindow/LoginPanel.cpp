#include "MainWindow/LoginPanel.h"

#include "MainWindow/FilledButton.h"
#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void syncText(QLineEdit* field, const QString& text) {
    // Only a differing value is written back, so typing keeps its cursor position.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

LoginPanel::LoginPanel(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* centre = new QHBoxLayout;
    centre->addStretch();

    auto* card = new QWidget;
    card->setObjectName(u"loginCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(420);
    card->setStyleSheet(
        u"#loginCard { background: %1; border-radius: 14px; }"_s.arg(Palette::css(Palette::Role::card)));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 15));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    card->setGraphicsEffect(shadow);
    centre->addWidget(card);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch();

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(u"orvanta"_s, 76, devicePixelRatioF()));
    icon->setFixedSize(76, 76);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title = ViewKit::label(L(u"login_title"), 20, QFont::Bold, Palette::text());
    column->addWidget(title, 0, Qt::AlignHCenter);
    QLabel* subtitle = ViewKit::label(L(u"login_sub"), 13, QFont::Normal, Palette::secondaryText());
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(subtitle);

    auto* emailRow = new QHBoxLayout;
    m_email = new QLineEdit;
    m_email->setObjectName(u"emailField"_s);
    m_email->setPlaceholderText(L(u"email_ph"));
    m_email->setAccessibleName(L(u"email_ph"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(m_email, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setLoginEmail(text); });
    emailRow->addWidget(m_email, 1);
    m_send = new QPushButton;
    m_send->setObjectName(u"sendCodeButton"_s);
    m_send->setMinimumWidth(110);
    connect(m_send, &QPushButton::clicked, this, [this] { m_model.sendCode(); });
    emailRow->addWidget(m_send);
    column->addLayout(emailRow);

    m_code = new QLineEdit;
    m_code->setObjectName(u"codeField"_s);
    m_code->setPlaceholderText(L(u"code_ph"));
    m_code->setAccessibleName(L(u"code_ph"));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_code, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setLoginCode(text); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { m_model.logIn(); });
    column->addWidget(m_code);

    m_login = new FilledButton;
    m_login->setObjectName(u"loginButton"_s);
    m_login->setText(L(u"login"));
    m_login->setFont(ViewKit::font(14, QFont::Bold));
    m_login->setColor(Palette::color(Palette::Role::primary));
    connect(m_login, &QPushButton::clicked, this, [this] { m_model.logIn(); });
    column->addWidget(m_login);

    m_message = ViewKit::label(QString(), 12, QFont::Normal, Palette::secondaryText());
    m_message->setObjectName(u"loginMessage"_s);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_message);
    QLabel* note = ViewKit::label(L(u"note_social"), 12, QFont::Normal, Palette::secondaryText());
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
}

void LoginPanel::refresh() {
    syncText(m_email, m_model.loginEmail());
    syncText(m_code, m_model.loginCode());
    const int cooldown = m_model.cooldown();
    m_send->setText(cooldown < 1 ? L(u"send_code") : L(u"resend_in", cooldown));
    m_send->setEnabled(cooldown <= 0 && !m_model.busy());
    m_login->setEnabled(!m_model.busy());
    m_message->setVisible(!m_model.loginMessage().isEmpty());
    m_message->setText(m_model.loginMessage());
    ViewKit::setTextColor(m_message, m_model.loginIsError() ? Palette::color(Palette::Role::error)
                                                            : Palette::secondaryText());
}

void LoginPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Signing in starts with typing the address.
    if (m_email->text().isEmpty())
        m_email->setFocus();
    else
        m_code->setFocus();
}
