#include "server/ServerLog.h"

#include "common/LogText.h"

#include <QMutex>

#include <cstdio>

void ServerLog::write(const QString& line) {
    static QMutex lock;
    const QMutexLocker locked(&lock);
    // Text from requests (addresses, provider messages) must not forge or split lines.
    std::fprintf(stdout, "%s\n", qPrintable(LogText::escaped(line)));
    std::fflush(stdout);
}
