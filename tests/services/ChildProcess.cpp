#include "ChildProcess.h"

#include <QCoreApplication>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QProcessEnvironment ChildProcess::environment(const QString& mode) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ORVANTA_TEST_CHILD"_s, mode);
    return environment;
}

void ChildProcess::start(QProcess& process, const QString& filter, const QProcessEnvironment& environment) {
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter="_s + filter});
}

QJsonObject ChildProcess::report(const QByteArray& output, const QByteArray& marker) {
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(marker))
            return QJsonDocument::fromJson(line.mid(marker.size())).object();
    }
    return {};
}
