#include "main/StatusTray.h"

#include "EventLoopWait.h"
#include "RecordingActions.h"
#include "subtitles/X11Desktop.h"
#include "support/Localization.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QThread>

#include <X11Display.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// A StatusNotifier watcher as panels run it, on its own bus connection and thread, recording the items
// that register with it.
class Watcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    bool isHostRegistered() const { return true; }
    QStringList items() const { return m_items; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        m_items.append(service);
        Q_EMIT itemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void itemRegistered(const QString& service);
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

class StatusTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        UILang::setCurrent(UILang::en);
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
        ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QString::fromLatin1(StatusTray::kWatcherService)));
        thread.start();
    }
    void TearDown() override {
        if (watcher) {
            QMetaObject::invokeMethod(
                watcher,
                [this] {
                    QDBusConnection bus =
                        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kBusName);
                    bus.unregisterService(QString::fromLatin1(StatusTray::kWatcherService));
                    delete watcher;
                },
                Qt::BlockingQueuedConnection);
            QDBusConnection::disconnectFromBus(kBusName);
        }
        thread.quit();
        thread.wait();
    }
    void startWatcher() {
        watcher = new Watcher;
        watcher->moveToThread(&thread);
        QMetaObject::invokeMethod(
            watcher,
            [this] {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kBusName);
                bus.registerObject(u"/StatusNotifierWatcher"_s, watcher, QDBusConnection::ExportAllContents);
                bus.registerService(QString::fromLatin1(StatusTray::kWatcherService));
            },
            Qt::BlockingQueuedConnection);
    }

    static inline const QString kBusName = u"statusNotifierWatcher"_s;
    RecordingActions actions;
    QThread thread;
    Watcher* watcher = nullptr;
};

} // namespace

TEST_F(StatusTrayTest, TheMenuIsFilledBeforeItIsEverOpened) {
    StatusTray tray(actions, [] { return StatusMenu::State{.mode = Mode::off}; });
    EXPECT_FALSE(tray.menu().actions().isEmpty());
    EXPECT_EQ(tray.menu().actions().constFirst()->text(), u"Orvanta — "_s + Mode(Mode::off).title());
    // A change of state reaches the menu without an opening.
    Mode mode = Mode::off;
    StatusTray following(actions, [&mode] { return StatusMenu::State{.mode = mode}; });
    mode = Mode::passthrough;
    following.refreshMenu();
    EXPECT_EQ(following.menu().actions().constFirst()->text(),
              u"Orvanta — "_s + Mode(Mode::passthrough).title());
}

// The toolkit's StatusNotifier item exists only on a desktop platform, so this runs on a private X display.
TEST(StatusTrayOnX11, TheIconAppearsWhenATrayHostStartsLater) {
    const X11Display display;
    ASSERT_TRUE(display.isRunning());
    QString output;
    EXPECT_EQ(display.runTests(u"StatusTrayTest.OnX11_*"_s, &output), 0) << output.toStdString();
    EXPECT_EQ(output.count(u"[       OK ]"_s), 2) << output.toStdString();
}

TEST_F(StatusTrayTest, OnX11_TheIconAppearsWhenATrayHostStartsLater) {
    if (!X11Display::isChildRun())
        GTEST_SKIP() << "run by StatusTrayOnX11 on its display";
    StatusTray tray(actions, [] { return StatusMenu::State{.mode = Mode::listenOnly}; });
    QSignalSpy available(&tray, &StatusTray::hostAvailableChanged);
    // Nothing to show it yet: no icon, so closing the window has to quit.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tray.hostAvailable());
    EXPECT_FALSE(tray.hasIcon());

    startWatcher();
    // The watcher lives on its own thread: its reports come over as queued calls.
    int registrations = 0;
    QObject::connect(
        watcher, &Watcher::itemRegistered, &tray, [&registrations] { ++registrations; },
        Qt::QueuedConnection);
    ASSERT_TRUE(available.wait(5000));
    EXPECT_TRUE(available.constFirst().constFirst().toBool());
    EXPECT_TRUE(tray.hostAvailable());
    EXPECT_TRUE(tray.hasIcon());
    // The toolkit's item announces itself to the watcher that just appeared.
    QDeadlineTimer deadline(5000);
    while (registrations == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(registrations, 1);
}

// An X11 system tray announces itself by owning the selection "_NET_SYSTEM_TRAY_S<screen>".
TEST_F(StatusTrayTest, OnX11_AnX11TrayStartingLaterGetsTheIconToo) {
    if (!X11Display::isChildRun())
        GTEST_SKIP() << "run by StatusTrayOnX11 on its display";
    StatusTray tray(actions, [] { return StatusMenu::State{.mode = Mode::off}; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(tray.hostAvailable());
    EXPECT_FALSE(tray.hasIcon());

    xcb_connection_t* panel = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(panel), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(panel)).data->root;
    const xcb_window_t owner = xcb_generate_id(panel);
    xcb_create_window(panel, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = X11Desktop::screenSelection("_NET_SYSTEM_TRAY_S");
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        panel, xcb_intern_atom(panel, 0, static_cast<quint16>(name.size()), name.constData()), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(panel, owner, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    xcb_flush(panel);
    EXPECT_TRUE(waitUntil([&tray] { return tray.hostAvailable(); }));
    EXPECT_TRUE(tray.hasIcon());

    // The tray goes away with its connection.
    xcb_disconnect(panel);
    EXPECT_TRUE(waitUntil([&tray] { return !tray.hostAvailable(); }));
}

#include "StatusTrayTest.moc"
