#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns the given signals (SIGTERM, SIGINT, …) into a Qt signal on the main thread, so that a stopped program
// ends in order: the application restores the user's audio, the servers finish their requests. The handler
// only writes one byte to a pipe. One at a time per process; made and used on the main thread.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signals, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void received(int signal);

private:
    static void handle(int signal);
    QSocketNotifier* m_notifier = nullptr;
};
