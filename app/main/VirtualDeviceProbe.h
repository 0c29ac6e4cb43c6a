#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <functional>

// Looks for the virtual device away from the main thread: a sound server that is down takes seconds to
// refuse. Requests made while a look-up runs are served by one more look-up after it. Main thread only.
class VirtualDeviceProbe : public QObject {
    Q_OBJECT

public:
    // `lookup` runs on a pool thread and answers whether the device is present.
    explicit VirtualDeviceProbe(std::function<bool()> lookup, QObject* parent = nullptr);

    void request();
    bool isRunning() const { return m_watcher.isRunning(); }

Q_SIGNALS:
    void answered(bool present);

private:
    std::function<bool()> m_lookup;
    QFutureWatcher<bool> m_watcher;
    bool m_again = false;
};
