#include "support/DesktopReveal.h"

#include "support/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
constexpr int kFileManagerTimeoutMs = 3000;
}

void DesktopReveal::showItem(const QString& path, Failed failed) {
    const QString folder = QFileInfo(path).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder, std::move(failed));
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [watcher, folder, failed = std::move(failed)]() mutable {
                         if (watcher->isError())
                             openFolder(folder, std::move(failed));
                         watcher->deleteLater();
                     });
}

void DesktopReveal::openFolder(const QString& path, Failed failed) {
    // Not detached: xdg-open's exit status says whether any program took the folder. It returns once the
    // program is started, except with a few terminal fallbacks, which then run as our child.
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    opener->setStandardOutputFile(QProcess::nullDevice());
    const auto fail = [opener, path, failed = std::move(failed)](const QString& detail) {
        Log::write(u"folder_open_failed", {{u"path"_s, path}, {u"detail"_s, detail}});
        if (failed)
            failed(path);
        opener->deleteLater();
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(opener->errorString());
    });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, fail](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && code == 0)
                             opener->deleteLater();
                         else
                             fail(u"xdg-open exit %1"_s.arg(code));
                     });
    opener->start(u"xdg-open"_s, {QUrl::fromLocalFile(path).toString()});
}
