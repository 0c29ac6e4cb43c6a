#pragma once

#include "MainWindow/QtTranslation.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class MainView;

// The main window. Closing it hides it while a tray icon can bring it back (said once), else it asks to quit;
// its Quit command (Ctrl+Q and the top bar's button) asks the same. The view is re-created whole when the
// interface language or the desktop's colour scheme changes, so every text and colour applies at once.
class MainWindowController : public QWidget {
    Q_OBJECT

public:
    explicit MainWindowController(AppModel& model, QWidget* parent = nullptr);
    ~MainWindowController() override;

    // Shows the window in front and gives it the keyboard.
    void present();
    // The kept meetings in place of the panels.
    void showMeetings();
    MainView* view() const;
    // The size the window first opens at on a screen whose usable area is `available`.
    static QSize firstSize(const QSize& available);
    // The transcript's place on the desktop while the window shows it, else empty.
    QRect transcriptArea() const;
    // Whether closing the window quits (no tray to reopen it from) rather than hiding it.
    void setCloseQuits(bool quits) { m_closeQuits = quits; }
    bool closeQuits() const { return m_closeQuits; }

Q_SIGNALS:
    // The user asked to quit; the controller's quit rule decides.
    void quitRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void saveGeometry();
    // Closing hid the window: what happened and how to quit, once.
    void tellClosedToTray();

    AppModel& m_model;
    QPointer<MainView> m_view;
    QtTranslation m_qtTranslation;
    bool m_closeQuits = false;
};
