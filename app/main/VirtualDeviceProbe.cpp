#include "main/VirtualDeviceProbe.h"

#include <QtConcurrent/QtConcurrentRun>

VirtualDeviceProbe::VirtualDeviceProbe(std::function<bool()> lookup, QObject* parent)
    : QObject(parent)
    , m_lookup(std::move(lookup)) {
    connect(&m_watcher, &QFutureWatcher<bool>::finished, this, [this] {
        const bool present = m_watcher.result();
        if (m_again) {
            m_again = false;
            m_watcher.setFuture(QtConcurrent::run(m_lookup));
        }
        Q_EMIT answered(present);
    });
}

void VirtualDeviceProbe::request() {
    if (m_watcher.isRunning()) {
        m_again = true;
        return;
    }
    m_watcher.setFuture(QtConcurrent::run(m_lookup));
}
