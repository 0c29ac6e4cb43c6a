#include "main/StatusTray.h"

#include "MainWindow/Icons.h"
#include "subtitles/SelectionWatch.h"
#include "subtitles/X11Desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

const char* const StatusTray::kWatcherService = "org.kde.StatusNotifierWatcher";

StatusTray::StatusTray(AppActions& actions, StateSource state, QObject* parent)
    : QObject(parent)
    , m_actions(actions)
    , m_state(std::move(state))
    , m_menu(std::make_unique<QMenu>()) {
    connect(m_menu.get(), &QMenu::aboutToShow, this,
            [this] { StatusMenu::build(*m_menu, m_state(), m_actions); });
    StatusMenu::build(*m_menu, m_state(), m_actions);

    // The toolkit decides once, when its first tray icon is made, between the StatusNotifier protocol and
    // the X11 tray; so no icon is made before one of them has a host.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QString::fromLatin1(kWatcherService);
    m_watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_watcherRegistered = true;
        hostsChanged();
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_watcherRegistered = false;
        hostsChanged();
    });
    if (bus.isConnected()) {
        auto* pending =
            new QDBusPendingCallWatcher(bus.interface()->asyncCall(u"NameHasOwner"_s, service), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<bool> reply = *call;
            call->deleteLater();
            if (!reply.isError() && reply.value()) {
                m_watcherRegistered = true;
                hostsChanged();
            }
        });
    }
    m_xembedTray = new SelectionWatch(X11Desktop::screenSelection("_NET_SYSTEM_TRAY_S"), this);
    connect(m_xembedTray, &SelectionWatch::ownedChanged, this, &StatusTray::hostsChanged);
    // The symbol's colour follows the desktop's scheme.
    QCoreApplication::instance()->installEventFilter(this);
    hostsChanged();
}

StatusTray::~StatusTray() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool StatusTray::hostAvailable() const {
    return m_hostAvailable;
}

void StatusTray::setMode(Mode mode) {
    m_mode = mode;
    applyIcon();
}

void StatusTray::refreshMenu() {
    if (!m_menu->isVisible())
        StatusMenu::build(*m_menu, m_state(), m_actions);
}

bool StatusTray::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        applyIcon();
    return QObject::eventFilter(watched, event);
}

void StatusTray::hostsChanged() {
    const bool available = m_watcherRegistered || m_xembedTray->isOwned();
    if (available && !m_icon)
        createIcon();
    if (available != m_hostAvailable) {
        m_hostAvailable = available;
        Q_EMIT hostAvailableChanged(available);
    }
}

void StatusTray::createIcon() {
    m_icon = std::make_unique<QSystemTrayIcon>();
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT activated();
            });
    applyIcon();
    m_icon->show();
}

void StatusTray::applyIcon() {
    if (!m_icon)
        return;
    m_icon->setIcon(Icons::trayIcon(m_mode.iconName()));
    m_icon->setToolTip(u"Orvanta — "_s + m_mode.title());
}
