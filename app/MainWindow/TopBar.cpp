#include "MainWindow/TopBar.h"

#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TopBar::TopBar(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(u"topBar"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#topBar { background: %1; }"_s.arg(Palette::css(Palette::Role::card)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(u"orvanta"_s, 34, devicePixelRatioF()));
    icon->setFixedSize(34, 34);
    row->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(ViewKit::label(u"Orvanta"_s, 16, QFont::Black, Palette::text()));
    names->addWidget(ViewKit::label(L(u"app_sub"), 11, QFont::Normal, Palette::secondaryText()));
    row->addLayout(names);
    row->addStretch();

    m_language = new QComboBox;
    m_language->setObjectName(u"uiLangPicker"_s);
    // At least the width the design gives it, wider when a language's own name needs more.
    m_language->setMinimumWidth(130);
    m_language->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_language->setToolTip(L(u"ui_lang"));
    m_language->setAccessibleName(L(u"ui_lang"));
    for (const UILang lang : UILang::allCases())
        m_language->addItem(lang.name(), lang.rawValue());
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        if (const auto lang = UILang::fromRawValue(m_language->itemData(index).toString()))
            m_model.setUiLang(*lang);
    });
    row->addWidget(m_language);

    m_email = ViewKit::label(QString(), 12, QFont::Normal, Palette::secondaryText());
    m_email->setObjectName(u"accountEmail"_s);
    row->addWidget(m_email);
    m_balance = ViewKit::label(QString(), 12, QFont::Bold, Palette::color(Palette::Role::vp));
    m_balance->setObjectName(u"balancePill"_s);
    m_balance->setStyleSheet(u"color: %1; background: %2; border-radius: 10px; padding: 3px 10px;"_s.arg(
        Palette::css(Palette::Role::vp), Palette::css(Palette::Role::vpBack)));
    row->addWidget(m_balance);
    auto* logout = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"logout"), 12));
    logout->setObjectName(u"logoutButton"_s);
    connect(logout, &QPushButton::clicked, this, [this] {
        if (m_model.actions())
            m_model.actions()->appLogout();
    });
    m_logout = logout;
    row->addWidget(logout);
    auto* quit = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"quit_app"), 12));
    quit->setObjectName(u"quitButton"_s);
    quit->setToolTip(ViewKit::withShortcut(L(u"quit_app"), QKeySequence(Qt::CTRL | Qt::Key_Q)));
    connect(quit, &QPushButton::clicked, this, &TopBar::quitRequested);
    row->addWidget(quit);
}

void TopBar::refresh() {
    {
        const QSignalBlocker blocker(m_language);
        m_language->setCurrentIndex(m_language->findData(m_model.uiLang().rawValue()));
    }
    const bool signedIn = m_model.loggedIn();
    m_email->setVisible(signedIn && m_model.email().has_value());
    m_email->setText(m_model.email().value_or(QString()));
    m_balance->setVisible(signedIn);
    const auto points = m_model.velkPoints();
    // Own key: the time translated instead of points.
    m_balance->setText(
        m_model.access().usageText().value_or(points ? u"VP "_s + QString::number(*points) : u"VP —"_s));
    m_logout->setVisible(signedIn);
}
