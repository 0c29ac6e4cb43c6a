/*
 * Lays out the window's content and decides which of three pages is shown: sign-in, the working
 * panels or the kept meetings. The model's stateChanged signal leads to refresh(), which updates
 * the top bar and the banner, picks the page and refreshes the panels on it. Showing the meetings
 * is this view's own state, held in m_showingMeetings and not in the model, so a newly built view
 * starts without them.
 */
#include "MainWindow/MainView.h"

#include "MainWindow/ConversationPanel.h"
#include "MainWindow/LoginPanel.h"
#include "MainWindow/MeetingsView.h"
#include "MainWindow/Palette.h"
#include "MainWindow/SetupPanel.h"
#include "MainWindow/TopBar.h"
#include "MainWindow/ViewKit.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainView::MainView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(u"mainView"_s);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumSize(kMinimumSize);
    setStyleSheet(u"#mainView { background: %1; }"_s.arg(Palette::css(Palette::Role::background)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new TopBar(model);
    connect(m_topBar, &TopBar::quitRequested, this, &MainView::quitRequested);
    column->addWidget(m_topBar);
    column->addWidget(ViewKit::divider(Qt::Horizontal));

    // The backend not answering is said above everything else, since nothing works without it.
    m_serverBanner = new QWidget;
    m_serverBanner->setObjectName(u"serverBanner"_s);
    m_serverBanner->setAttribute(Qt::WA_StyledBackground);
    m_serverBanner->setStyleSheet(
        u"#serverBanner { background: %1; }"_s.arg(Palette::css(Palette::Role::card)));
    auto* bannerRow = new QHBoxLayout(m_serverBanner);
    bannerRow->setContentsMargins(18, 8, 18, 8);
    bannerRow->setSpacing(10);
    m_serverProblem = ViewKit::label(QString(), 12, QFont::Normal, Palette::color(Palette::Role::error));
    m_serverProblem->setObjectName(u"serverProblem"_s);
    m_serverProblem->setWordWrap(true);
    bannerRow->addWidget(m_serverProblem, 1);
    // The cast is unchecked, so it relies on borderlessButton() building a QPushButton.
    auto* retry = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"retry"), 12));
    retry->setObjectName(u"retryServerButton"_s);
    connect(retry, &QPushButton::clicked, this, [this] { m_model.retryServer(); });
    bannerRow->addWidget(retry, 0, Qt::AlignVCenter);
    column->addWidget(m_serverBanner);

    m_pages = new QStackedWidget;
    m_login = new LoginPanel(model);
    m_pages->addWidget(m_login);
    m_signedIn = new QWidget;
    auto* row = new QHBoxLayout(m_signedIn);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_setup = new SetupPanel(model);
    row->addWidget(m_setup);
    row->addWidget(ViewKit::divider(Qt::Vertical));
    m_conversation = new ConversationPanel(model);
    row->addWidget(m_conversation, 1);
    m_pages->addWidget(m_signedIn);
    m_meetings = new MeetingsView;
    m_pages->addWidget(m_meetings);
    connect(m_setup, &SetupPanel::meetingsRequested, this, &MainView::showMeetings);
    // Only the flag is cleared here; refresh() then picks the panels or the sign-in card by
    // whether the user is still logged in.
    connect(m_meetings, &MeetingsView::backRequested, this, [this] {
        m_showingMeetings = false;
        refresh();
    });
    column->addWidget(m_pages, 1);

    connect(&model, &AppModel::stateChanged, this, &MainView::refresh);
    // Comes last because refresh() uses the widgets created above.
    refresh();
}

void MainView::refresh() {
    m_topBar->refresh();
    m_serverBanner->setVisible(!m_model.serverProblem().isEmpty());
    m_serverProblem->setText(m_model.serverProblem());
    // The meetings page comes before the login state: a sign-in or sign-out while it is open
    // changes the page only after Back.
    if (m_showingMeetings) {
        m_pages->setCurrentWidget(m_meetings);
    } else if (m_model.loggedIn()) {
        // Has to be read before the page is switched. It is true on coming from sign-in or the
        // meetings and false on later refreshes, which must not pull the focus away from where the
        // user is working.
        const bool arriving = m_pages->currentWidget() != m_signedIn;
        m_pages->setCurrentWidget(m_signedIn);
        m_setup->refresh();
        m_conversation->refresh();
        // Signing in hid the control that had the keyboard (Save, Log in), which left it on whatever came
        // next, often a container: it goes to Start, what comes next, unless the user is in the top bar.
        if (arriving && isVisible()) {
            const QWidget* focused = QApplication::focusWidget();
            if (!focused || !m_topBar->isAncestorOf(focused))
                m_setup->focusStart();
        }
    } else {
        m_pages->setCurrentWidget(m_login);
        m_login->refresh();
    }
}

void MainView::showMeetings() {
    m_showingMeetings = true;
    // The list is reloaded on each opening, before refresh() brings its page to the front.
    m_meetings->reload();
    refresh();
}
