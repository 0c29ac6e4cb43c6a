#include "MainWindow/OwnKeyForm.h"

#include "MainWindow/FilledButton.h"
#include "MainWindow/MonthlyLimitField.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "MainWindow/VoicePicker.h"
#include "control/AccessSetup.h"
#include "support/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
QLineEdit* keyField(const QString& name, const QString& label) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    // Never shown, never kept by an input method's history.
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field->setAccessibleName(label);
    field->setPlaceholderText(label);
    return field;
}

QLabel* fieldLabel(const QString& text) {
    QLabel* label = ViewKit::label(text, 12, QFont::DemiBold, Palette::secondaryText());
    label->setWordWrap(true);
    return label;
}
// The provider's own page for making a key, opened in the browser.
QLabel* keyPageLink(const QString& url, const QString& field) {
    QLabel* link = ViewKit::label(u"<a href=\"%1\">%2</a>"_s.arg(url, L(u"own_key_where").toHtmlEscaped()),
                                  12, QFont::Normal, Palette::secondaryText());
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    // Reached by Tab after the form's buttons (the chain goes from key field to key field as a form's does);
    // Return opens the link.
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setFocusPolicy(Qt::TabFocus);
    link->setAccessibleName(u"%1 (%2)"_s.arg(L(u"own_key_where"), field));
    link->setToolTip(url);
    return link;
}

// One provider's key: its label, the password field and the link to the page that makes one.
std::pair<QLineEdit*, QLabel*> addKeyRow(QVBoxLayout* column, const QString& title, const QString& name,
                                         const QString& url) {
    column->addWidget(fieldLabel(title));
    QLineEdit* field = keyField(name + u"KeyField"_s, title);
    column->addWidget(field);
    QLabel* link = keyPageLink(url, title);
    link->setObjectName(name + u"KeyLink"_s);
    column->addWidget(link);
    return {field, link};
}
} // namespace

OwnKeyForm::OwnKeyForm(AccessSetup& access, QWidget* parent)
    : QWidget(parent)
    , m_access(access) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(ViewKit::paragraph(L(u"own_key_intro"), 12, Palette::secondaryText()));

    QLabel* geminiLink = nullptr;
    std::tie(m_gemini, geminiLink) =
        addKeyRow(column, L(u"own_key_gemini"), u"gemini"_s, u"https://aistudio.google.com/app/apikey"_s);
    QLabel* dashscopeLink = nullptr;
    std::tie(m_dashscope, dashscopeLink) =
        addKeyRow(column, L(u"own_key_dashscope"), u"dashscope"_s,
                  u"https://www.alibabacloud.com/help/en/model-studio/get-api-key"_s);
    // The region belongs to the DashScope key, so it stands right under it.
    column->addWidget(fieldLabel(L(u"own_key_region")));
    m_region = new QComboBox;
    m_region->setObjectName(u"regionChoice"_s);
    m_region->setAccessibleName(L(u"own_key_region"));
    m_region->addItem(L(u"region_intl"), u"intl"_s);
    m_region->addItem(L(u"region_cn"), u"cn"_s);
    m_region->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column->addWidget(m_region);
    QLabel* openaiLink = nullptr;
    std::tie(m_openai, openaiLink) =
        addKeyRow(column, L(u"own_key_openai"), u"openai"_s, u"https://platform.openai.com/api-keys"_s);
    for (QLineEdit* field : {m_gemini, m_dashscope, m_openai})
        connect(field, &QLineEdit::returnPressed, this, [this] { submit(true); });

    column->addWidget(fieldLabel(L(u"own_key_limit")));
    m_limit = new MonthlyLimitField;
    column->addWidget(m_limit);
    column->addWidget(new VoicePicker);

    auto* buttons = new QHBoxLayout;
    m_test = new QPushButton(L(u"own_key_test"));
    m_test->setObjectName(u"testKeyButton"_s);
    connect(m_test, &QPushButton::clicked, this, [this] { submit(false); });
    buttons->addWidget(m_test);
    m_save = new FilledButton;
    m_save->setObjectName(u"saveKeyButton"_s);
    m_save->setText(L(u"own_key_save"));
    m_save->setFont(ViewKit::font(14, QFont::Bold));
    m_save->setColor(Palette::color(Palette::Role::primary));
    connect(m_save, &QPushButton::clicked, this, [this] { submit(true); });
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);

    m_forget = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"own_key_forget"), 12));
    m_forget->setObjectName(u"forgetKeyButton"_s);
    connect(m_forget, &QPushButton::clicked, this, [this] {
        m_gemini->clear();
        m_dashscope->clear();
        m_openai->clear();
        m_access.forget();
    });
    column->addWidget(m_forget, 0, Qt::AlignLeft);

    m_message = ViewKit::label(QString(), 12, QFont::Normal, Palette::secondaryText());
    m_message->setObjectName(u"ownKeyMessage"_s);
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    const QList<QWidget*> chain{m_gemini, m_dashscope, m_region,   m_openai,      m_limit,   m_test,
                                m_save,   m_forget,    geminiLink, dashscopeLink, openaiLink};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    const int region = m_region->findData(m_access.region());
    m_region->setCurrentIndex(region < 0 ? 0 : region);
}

void OwnKeyForm::submit(bool save) {
    EngineKeys::Keys keys;
    keys.gemini = m_gemini->text().trimmed();
    keys.dashscope = m_dashscope->text().trimmed();
    keys.region = m_region->currentData().toString();
    keys.openai = m_openai->text().trimmed();
    // Each empty field keeps its saved key.
    keys = EngineKeys::withStored(std::move(keys), m_access.storedKeys());
    if (save)
        m_access.save(keys, m_limit->limit());
    else
        m_access.test(keys);
}

void OwnKeyForm::focusFirstField() {
    m_gemini->setFocus();
}

void OwnKeyForm::refresh() {
    const bool busy = m_access.busy();
    // The button pressed keeps the keyboard while the test runs (pressing it again does nothing then):
    // disabled, it would hand the focus on along the chain, to the interface-language box.
    m_test->setEnabled(!busy || m_test->hasFocus());
    m_save->setEnabled(!busy || m_save->hasFocus());
    // Without a stored key there is nothing to forget, and saying it was removed would be wrong.
    m_forget->setEnabled(!busy && m_access.keyStored());
    m_limit->showLimit(m_access.monthlyLimitMinutes());
    const AccessSetup::Message& message = m_access.message(AccessSetup::Way::ownKey);
    m_message->setVisible(!message.text.isEmpty());
    m_message->setText(message.text);
    ViewKit::setTextColor(m_message,
                          message.isError ? Palette::color(Palette::Role::error) : Palette::secondaryText());
}
