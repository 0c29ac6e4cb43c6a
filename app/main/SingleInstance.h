#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One application per user session: a second start asks the running one to show its window and exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // True when another instance answered (and was asked to come forward); this one should exit.
    bool notifyRunningInstance();
    // The local socket's name (a path in a folder only this user can enter), or empty when there is none.
    const QString& name() const { return m_name; }
    // Becomes the instance that later starts talk to; false when a live instance holds the name. A socket
    // left by a crashed instance is replaced.
    bool listen();

Q_SIGNALS:
    void activationRequested();

private:
    bool isAnswered() const;

    QString m_name;
    QLocalServer* m_server = nullptr;
};
