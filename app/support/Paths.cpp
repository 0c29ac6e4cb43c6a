#include "support/Paths.h"

#include <QDir>
#include <QStandardPaths>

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
