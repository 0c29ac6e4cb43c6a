#include "support/NetworkThread.h"

#include "support/WorkQueue.h"

#include <QCoreApplication>
#include <QThread>

using namespace Qt::StringLiterals;

NetworkThread::NetworkThread()
    : m_thread(new QThread)
    , m_context(new WorkQueue) {
    m_thread->setObjectName(u"orvanta-network"_s);
    m_context->moveToThread(m_thread);
    m_thread->start();
    // Sockets and their pending work go while the application still exists, not in static destruction.
    qAddPostRoutine([] { instance().shutdown(); });
}

void NetworkThread::shutdown() {
    m_thread->quit();
    m_thread->wait();
}

NetworkThread::~NetworkThread() {
    shutdown();
    delete m_context;
    delete m_thread;
}

NetworkThread& NetworkThread::instance() {
    static NetworkThread thread;
    return thread;
}

void NetworkThread::post(std::function<void()> work) {
    instance().m_context->post(std::move(work));
}

void NetworkThread::runAndWait(const std::function<void()>& work) {
    if (isCurrent())
        work();
    else
        QMetaObject::invokeMethod(instance().m_context, work, Qt::BlockingQueuedConnection);
}

QObject* NetworkThread::context() {
    return instance().m_context;
}

bool NetworkThread::isCurrent() {
    return QThread::currentThread() == instance().m_thread;
}
