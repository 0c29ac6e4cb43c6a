#include "support/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

QString Paths::xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    // Relative values are invalid per the XDG rules and must be ignored.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + fallbackUnderHome;
}

QString Paths::logFolder() {
    return xdgFolder("XDG_STATE_HOME", u".local/state"_s) + u"/Orvanta"_s;
}

QString Paths::logFile() {
    return logFolder() + u"/agent.log"_s;
}

QString Paths::dataFolder() {
    return xdgFolder("XDG_DATA_HOME", u".local/share"_s) + u"/Orvanta"_s;
}

QString Paths::recordsFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + u"/Documents"_s;
    return documents + u"/Orvanta"_s;
}

bool Paths::makePrivateFolder(const QString& folder, QString* error) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    auto failure = [&](const QString& what, int code) {
        *error = what + u": "_s + QString::fromLocal8Bit(std::strerror(code));
        return false;
    };
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
            const int code = errno;
            return failure(u"cannot create "_s + QFile::decodeName(part), code);
        }
        if (slash < 0)
            break;
    }
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        const int code = errno;
        return failure(u"cannot create "_s + folder, code);
    }
    if (!S_ISDIR(info.st_mode))
        return failure(u"not a folder: "_s + folder, ENOTDIR);
    return true;
}
