#pragma once

#include "server/http/ConnectionDeadlines.h"
#include "server/http/HttpExchange.h"
#include "server/http/HttpWorkers.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

class RequestGate;
class TlsCredentials;
struct MHD_Connection;
struct MHD_Daemon;

// The internet-facing HTTP(S) front, on libmicrohttpd. Every limit holds before anything is buffered: the
// request line and headers must fit a fixed per-connection buffer (414/431), a body over the limit is refused
// by its Content-Length at the header or as soon as a chunked body passes it (413), a connection must deliver
// each request within the timeout (idle and slow clients are closed), and connections are capped in total
// and per client address. Polling threads (epoll) read and parse without ever waiting on a handler: a
// complete request suspends its connection and runs the handler on a worker thread; the answer resumes it.
// A head that could frame a request in two ways (RequestHead's rules) is answered 400 and the connection
// closed: the raw head is judged before the library reads it (RequestGate, which also ends TLS), and each
// connection then carries one request. A stop drains before it closes.
// Built, started and stopped on one thread; the handler runs on the workers.
class HttpFront {
public:
    struct Limits {
        qsizetype maxBodyBytes = 64 * 1024;
        // The request line and all headers of one request; also bounds each connection's buffer.
        qsizetype maxHeaderBytes = 32 * 1024;
        int timeoutSeconds = 30;
        int maxConnections = 1024;
        // 0: no per-address limit (behind a proxy every connection comes from the proxy).
        int maxConnectionsPerClient = 64;
        int workers = 8;
    };

    // `atWorkerEnd` runs on each worker thread as it ends (see HttpWorkers).
    HttpFront(HttpHandler handler, const Limits& limits, std::function<void()> atWorkerEnd = {});
    // Stops if still serving.
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Serve HTTPS with this PEM certificate (chain) and key; false with the reason when unreadable.
    bool useTls(const QString& certificatePath, const QString& keyPath, QString* error);
    // Returns the bound port, or 0 with the reason.
    quint16 start(const QHostAddress& address, quint16 port, QString* error);
    // Accepts no more connections, and refuses further requests on open ones (503, closed); `drained` runs,
    // on any thread, once every request already handed to a worker is answered (at once when none is).
    void stopAccepting(std::function<void()> drained);
    // Accepts nothing more, lets answers in progress finish for up to `grace`, then closes everything and
    // joins the workers.
    void stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    // The connection limit in force (the configured one, lowered to fit the open-file limit).
    int maxConnections() const { return m_maxConnections; }

    // Raises this process's open-file limit to its hard limit; returns the limit now in force.
    static quint64 raiseOpenFileLimit();

private:
    struct Exchange;
    // libmicrohttpd's callbacks (in the .cpp, where its types are known).
    struct Callbacks;
    friend struct Callbacks;

    // What answers may still reach after the front is gone: the reply callables hold it.
    struct Pending {
        // Guards resuming a connection against stopping the daemon.
        std::mutex mutex;
        std::condition_variable changed;
        std::unordered_set<Exchange*> exchanges;
        // Set by stopAccepting(): nothing new is handed to the workers.
        bool stopping = false;
        bool stopped = false;
        std::function<void()> drained;
    };

    // False (nothing handed over) once stopping.
    bool dispatch(MHD_Connection* connection, const std::shared_ptr<Exchange>& exchange);
    static void reply(Pending& pending, Exchange& exchange, HttpResponse response);

    const HttpHandler m_handler;
    const Limits m_limits;
    const std::function<void()> m_atWorkerEnd;
    int m_maxConnections = 0;
    std::unique_ptr<TlsCredentials> m_tls;
    // libmicrohttpd's complaints while starting, for the error returned by start().
    QString m_startError;
    std::atomic<bool> m_started{false};
    std::unique_ptr<HttpWorkers> m_workers;
    std::unique_ptr<ConnectionDeadlines> m_deadlines;
    // Accepts and judges each connection's head before the library reads it.
    std::unique_ptr<RequestGate> m_gate;
    MHD_Daemon* m_daemon = nullptr;
    // Guards the gate's handing over against stopping the daemon; false once it is stopping.
    std::mutex m_handOverMutex;
    bool m_handingOver = false;

    const std::shared_ptr<Pending> m_pending = std::make_shared<Pending>();
};
