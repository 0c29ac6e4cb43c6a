#include "MainWindow/StartArea.h"

#include "MainWindow/FilledButton.h"
#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StartArea::StartArea(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);

    m_button = new FilledButton;
    m_button->setObjectName(u"startButton"_s);
    m_button->setFont(ViewKit::font(15, QFont::Bold));
    connect(m_button, &QPushButton::clicked, this, [this] {
        AppActions* actions = m_model.actions();
        if (!actions)
            return;
        if (m_model.isRunning())
            actions->appStop();
        else
            actions->appStart(m_model.twoWay());
    });
    // A button's own shortcut is reset by every change of its text, so the key lives beside it.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_button, &QPushButton::click);
    }
    column->addWidget(m_button);

    m_hint = ViewKit::paragraph(QString(), 12, Palette::secondaryText());
    m_hint->setObjectName(u"captureHint"_s);
    column->addWidget(m_hint);
    m_error = ViewKit::paragraph(QString(), 12, Palette::color(Palette::Role::error));
    m_error->setObjectName(u"errorText"_s);
    column->addWidget(m_error);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    m_dot = new QLabel;
    m_dot->setFixedSize(8, 8);
    statusRow->addWidget(m_dot);
    m_status = ViewKit::label(QString(), 12, QFont::Normal, Palette::secondaryText());
    m_status->setObjectName(u"statusText"_s);
    statusRow->addWidget(m_status, 1);
    column->addLayout(statusRow);

    m_cost = ViewKit::label(QString(), 11, QFont::Normal, Palette::secondaryText());
    m_cost->setObjectName(u"costText"_s);
    column->addWidget(m_cost);

    auto* buttons = new QHBoxLayout;
    auto* openLog = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"open_log"), 12));
    connect(openLog, &QPushButton::clicked, this, [this] {
        if (m_model.actions())
            m_model.actions()->appOpenLog();
    });
    auto* restore = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"restore"), 12));
    restore->setToolTip(L(u"restore_tip"));
    connect(restore, &QPushButton::clicked, this, [this] {
        if (m_model.actions())
            m_model.actions()->appRestore();
    });
    buttons->addWidget(openLog);
    buttons->addWidget(restore);
    buttons->addStretch();
    column->addLayout(buttons);
}

void StartArea::showIcon(const QString& name) {
    if (name == m_iconName)
        return;
    m_iconName = name;
    m_button->setIcon(Icons::tinted(name, Qt::white, 16, devicePixelRatioF()));
}

void StartArea::focusButton() {
    m_button->setFocus(Qt::OtherFocusReason);
}

void StartArea::refresh() {
    const bool running = m_model.isRunning();
    if (running) {
        m_button->setText(L(u"stop"));
        showIcon(u"stop.fill"_s);
        m_button->setColor(Palette::color(Palette::Role::error));
        m_button->setEnabled(true);
    } else {
        const bool twoWay = m_model.twoWay();
        m_button->setText(twoWay ? L(u"start_duplex") : L(u"start_listen"));
        showIcon(twoWay ? u"person.2.wave.2.fill"_s : u"ear.fill"_s);
        m_button->setColor(Palette::color(Palette::Role::primary));
        m_button->setEnabled(m_model.supports(m_model.engine()));
    }

    m_button->setToolTip(ViewKit::withShortcut(m_button->text(), QKeySequence(Qt::CTRL | Qt::Key_Return)));
    m_hint->setVisible(!m_model.captureHint().isEmpty());
    m_hint->setText(m_model.captureHint());
    m_error->setVisible(!m_model.errorText().isEmpty());
    m_error->setText(m_model.errorText());

    const QString& status = m_model.status();
    QColor dot = Palette::secondaryText();
    if (running)
        dot = Palette::color(status == L(u"status_live") ? Palette::Role::success : Palette::Role::vp);
    else
        dot.setAlphaF(dot.alphaF() * 0.5f);
    ViewKit::restyle(m_dot, u"background: %1; border-radius: 4px;"_s.arg(Palette::css(dot)));
    m_status->setText(!status.isEmpty() ? status : running ? L(u"status_live") : L(u"status_idle"));
    m_dot->setAccessibleName(m_status->text());
    // Own-key time is the provider's to bill, not points: there is no price to estimate.
    m_cost->setVisible(!m_model.access().ownKeyActive());
    m_cost->setText(L(u"cost_est", m_model.costPerMinute()));
}
