#include "ServerLog.h"

#include <QMutex>

#include <cstdio>

void ServerLog::write(const QString& line) {
    static QMutex lock;
    const QMutexLocker locked(&lock);
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}
