#include "support/LoginItem.h"

#include "support/Localization.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString LoginItem::entryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + u"/.config"_s;
    return config + u"/autostart/orvanta.desktop"_s;
}

bool LoginItem::isEnabled() {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An entry the user disabled in their session settings counts as off.
    const QByteArray text = file.readAll();
    return !text.contains("\nHidden=true") && !text.contains("\nX-GNOME-Autostart-enabled=false");
}

bool LoginItem::setEnabled(bool enabled, QString* error) {
    const QString path = entryPath();
    if (!enabled) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = L(u"login_item_remove_failed", path);
            return false;
        }
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = L(u"login_item_create_failed", QFileInfo(path).absolutePath());
        return false;
    }
    // Exec must survive paths with spaces: quote it as the desktop entry format says.
    QString program = QCoreApplication::applicationFilePath();
    program.replace(u'\\', u"\\\\\\\\"_s)
        .replace(u'"', u"\\\""_s)
        .replace(u'`', u"\\`"_s)
        .replace(u'$', u"\\$"_s);
    const QString entry = u"[Desktop Entry]\nType=Application\nName=Orvanta\nExec=\""_s + program +
                          u"\"\nIcon=orvanta\nX-GNOME-Autostart-enabled=true\nTerminal=false\n"_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        // The file system's words go to the log; the user reads which file could not be written.
        Log::write(u"login_item_failed", {{u"path"_s, path}, {u"detail"_s, file.errorString()}});
        if (error)
            *error = L(u"login_item_create_failed", path);
        return false;
    }
    return true;
}
