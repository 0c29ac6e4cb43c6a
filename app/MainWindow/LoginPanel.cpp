#include "MainWindow/LoginPanel.h"

#include "MainWindow/FilledButton.h"
#include "MainWindow/Icons.h"
#include "MainWindow/OwnKeyForm.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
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
    // The card scrolls rather than being cut when a language's labels wrap in a small window.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"loginScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    page->addWidget(scroll);
    auto* outer = new QVBoxLayout(content);
    outer->addStretch();
    auto* centre = new QHBoxLayout;
    centre->addStretch();

    auto* card = new QWidget;
    card->setObjectName(u"loginCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    // Wide enough for the longest language's labels to wrap in few lines; narrower windows shrink it.
    card->setMaximumWidth(460);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    card->setStyleSheet(
        u"#loginCard { background: %1; border-radius: 14px; }"_s.arg(Palette::css(Palette::Role::card)));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 15));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    card->setGraphicsEffect(shadow);
    centre->addWidget(card, 1);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch();

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(u"orvanta"_s, 48, devicePixelRatioF()));
    icon->setFixedSize(48, 48);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title = ViewKit::label(L(u"login_title"), 20, QFont::Bold, Palette::text());
    column->addWidget(title, 0, Qt::AlignHCenter);

    AccessSetup& access = m_model.access();
    m_ownKeyWay = new QRadioButton(L(u"way_own_key"));
    m_ownKeyWay->setObjectName(u"ownKeyWay"_s);
    m_serverWay = new QRadioButton(L(u"way_server"));
    m_serverWay->setObjectName(u"serverWay"_s);
    column->addWidget(m_ownKeyWay);
    column->addWidget(m_serverWay);
    connect(m_ownKeyWay, &QRadioButton::toggled, this, [&access](bool on) {
        if (on)
            access.setWay(AccessSetup::Way::ownKey);
    });
    connect(m_serverWay, &QRadioButton::toggled, this, [&access](bool on) {
        if (on)
            access.setWay(AccessSetup::Way::server);
    });

    // Only the chosen way is shown, and the card is as tall as it: a stacked widget would give both the
    // taller one's height and spread the server way's rows apart.
    m_ownKey = new OwnKeyForm(access);
    column->addWidget(m_ownKey);
    m_server = new QWidget;
    auto* serverColumn = new QVBoxLayout(m_server);
    serverColumn->setContentsMargins(0, 0, 0, 0);
    serverColumn->setSpacing(12);
    m_address = new QLineEdit;
    m_address->setObjectName(u"serverAddressField"_s);
    m_address->setPlaceholderText(u"https://"_s);
    m_address->setAccessibleName(L(u"server_address"));
    m_address->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(m_address, &QLineEdit::editingFinished, this, [this] {
        // A refused address stays in the field, beside its message, for the user to correct.
        if (m_address->isModified() && !m_address->text().trimmed().isEmpty() &&
            !m_model.access().setServerUrl(m_address->text()))
            return;
        m_address->setModified(false);
    });
    QLabel* subtitle = ViewKit::label(L(u"login_sub"), 13, QFont::Normal, Palette::secondaryText());
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignHCenter);
    serverColumn->addWidget(subtitle);
    QLabel* addressLabel =
        ViewKit::label(L(u"server_address"), 12, QFont::DemiBold, Palette::secondaryText());
    addressLabel->setWordWrap(true);
    serverColumn->addWidget(addressLabel);
    serverColumn->addWidget(m_address);
    m_addressMessage = ViewKit::label(QString(), 12, QFont::Normal, Palette::color(Palette::Role::error));
    m_addressMessage->setObjectName(u"serverAddressMessage"_s);
    m_addressMessage->setWordWrap(true);
    serverColumn->addWidget(m_addressMessage);
    QVBoxLayout* serverForm = serverColumn;

    auto* emailRow = new QHBoxLayout;
    m_email = new QLineEdit;
    m_email->setObjectName(u"emailField"_s);
    m_email->setPlaceholderText(L(u"email_ph"));
    m_email->setAccessibleName(L(u"email_ph"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    connect(m_email, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.signInForm().setLoginEmail(text); });
    emailRow->addWidget(m_email, 1);
    m_send = new QPushButton;
    m_send->setObjectName(u"sendCodeButton"_s);
    m_send->setMinimumWidth(110);
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (!addressRefused())
            m_model.signInForm().sendCode();
    });
    emailRow->addWidget(m_send);
    serverForm->addLayout(emailRow);

    m_code = new QLineEdit;
    m_code->setObjectName(u"codeField"_s);
    m_code->setPlaceholderText(L(u"code_ph"));
    m_code->setAccessibleName(L(u"code_ph"));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_code, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.signInForm().setLoginCode(text); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] {
        if (!addressRefused())
            m_model.signInForm().logIn();
    });
    serverForm->addWidget(m_code);

    m_login = new FilledButton;
    m_login->setObjectName(u"loginButton"_s);
    m_login->setText(L(u"login"));
    m_login->setFont(ViewKit::font(14, QFont::Bold));
    m_login->setColor(Palette::color(Palette::Role::primary));
    connect(m_login, &QPushButton::clicked, this, [this] {
        if (!addressRefused())
            m_model.signInForm().logIn();
    });
    serverForm->addWidget(m_login);

    m_message = ViewKit::label(QString(), 12, QFont::Normal, Palette::secondaryText());
    m_message->setObjectName(u"loginMessage"_s);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    serverForm->addWidget(m_message);
    QLabel* note = ViewKit::label(L(u"note_no_code"), 12, QFont::Normal, Palette::secondaryText());
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    serverForm->addWidget(note);
    column->addWidget(m_server);
}

bool LoginPanel::addressRefused() {
    // The refusal already stands beside the address: asking the server at the old address would only
    // say the same below the form.
    if (!m_model.access().message(AccessSetup::Way::server).isError)
        return false;
    m_address->setFocus();
    return true;
}

void LoginPanel::refresh() {
    const AccessSetup& access = m_model.access();
    const bool server = access.way() == AccessSetup::Way::server;
    m_serverWay->setChecked(server);
    m_ownKeyWay->setChecked(!server);
    m_server->setVisible(server);
    m_ownKey->setVisible(!server);
    m_ownKey->refresh();
    if (!m_address->hasFocus() && !m_address->isModified())
        syncText(m_address, access.serverUrl());
    m_address->setReadOnly(access.serverUrlFixed());
    const AccessSetup::Message& addressMessage = access.message(AccessSetup::Way::server);
    m_addressMessage->setVisible(!addressMessage.text.isEmpty());
    m_addressMessage->setText(addressMessage.text);
    syncText(m_email, m_model.signInForm().loginEmail());
    syncText(m_code, m_model.signInForm().loginCode());
    const int cooldown = m_model.signInForm().cooldown();
    m_send->setText(cooldown < 1 ? L(u"send_code") : L(u"resend_in", cooldown));
    m_send->setEnabled(cooldown <= 0 && !m_model.signInForm().busy());
    m_login->setEnabled(!m_model.signInForm().busy());
    m_message->setVisible(!m_model.signInForm().loginMessage().isEmpty());
    m_message->setText(m_model.signInForm().loginMessage());
    ViewKit::setTextColor(m_message, m_model.signInForm().loginIsError()
                                         ? Palette::color(Palette::Role::error)
                                         : Palette::secondaryText());
}

void LoginPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Signing in starts with typing the address (or pasting the key).
    if (m_model.access().way() == AccessSetup::Way::ownKey) {
        m_ownKey->focusFirstField();
        return;
    }
    if (m_email->text().isEmpty())
        m_email->setFocus();
    else
        m_code->setFocus();
}
