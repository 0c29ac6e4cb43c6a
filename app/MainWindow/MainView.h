#pragma once

#include <QWidget>

class AppModel;
class ConversationPanel;
class LoginPanel;
class MeetingsView;
class QLabel;
class QStackedWidget;
class SetupPanel;
class TopBar;

// The window's content: the top bar, a banner while the backend cannot be reached, then the setup and
// conversation panels, or the sign-in card.
class MainView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{900, 640};

    explicit MainView(AppModel& model, QWidget* parent = nullptr);
    void refresh();

    TopBar* topBar() const { return m_topBar; }
    LoginPanel* loginPanel() const { return m_login; }
    SetupPanel* setupPanel() const { return m_setup; }
    ConversationPanel* conversationPanel() const { return m_conversation; }
    MeetingsView* meetingsView() const { return m_meetings; }
    // The kept meetings in place of the panels, until their Back button.
    void showMeetings();

Q_SIGNALS:
    void quitRequested();

private:
    AppModel& m_model;
    TopBar* m_topBar;
    QWidget* m_serverBanner;
    QLabel* m_serverProblem;
    QStackedWidget* m_pages;
    LoginPanel* m_login;
    QWidget* m_signedIn;
    SetupPanel* m_setup;
    ConversationPanel* m_conversation;
    MeetingsView* m_meetings;
    bool m_showingMeetings = false;
};
