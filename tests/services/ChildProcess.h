#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

// Re-runs this test program as a child that executes one "child" test (ORVANTA_TEST_CHILD = `mode`), for the
// behaviours that are decided once per process or that need a process to die.
class ChildProcess {
public:
    // The environment of a child in `mode`: this process's environment plus the mode.
    static QProcessEnvironment environment(const QString& mode);
    // Starts the child running the test `filter`.
    static void start(QProcess& process, const QString& filter, const QProcessEnvironment& environment);
    // The JSON object the child printed after `marker` on a line of its standard output.
    static QJsonObject report(const QByteArray& output, const QByteArray& marker);
    // The mode this process runs in as a child, or empty.
    static QString mode() { return qEnvironmentVariable("ORVANTA_TEST_CHILD"); }
};
