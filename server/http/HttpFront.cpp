#include "server/http/HttpFront.h"

#include "server/http/RequestGate.h"
#include "server/http/RequestHead.h"
#include "server/http/TlsCredentials.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Descriptors kept free of connections: the listening sockets, epoll, the store, provider calls, the log.
constexpr rlim_t kReservedFiles = 64;

// An origin-form target of visible ASCII only: control bytes, spaces and bytes above 0x7e are refused.
bool isValidTarget(const QByteArray& target) {
    if (!target.startsWith('/'))
        return false;
    return std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// The client-facing error form of the API: {"error": code}.
// The connection is closed after it: what follows a refused request cannot be trusted to be the next one.
HttpResponse refusal(int status, const char* code) {
    HttpResponse response;
    response.status = status;
    response.body = QByteArray(R"({"error":")") + code + R"("})";
    response.headers.append(std::pair<QByteArray, QByteArray>(MHD_HTTP_HEADER_CONNECTION, "close"));
    return response;
}

// A Content-Length over `limit` (or too long to parse).
bool declaresMoreThan(const char* length, qsizetype limit) {
    if (length == nullptr)
        return false;
    const QByteArray digits = QByteArray(length).trimmed();
    if (digits.size() > 18)
        return true;
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    return ok && value > limit;
}

// The headers as libmicrohttpd parsed them, held to the same rules as the raw head the gate judged: what
// the library made of the bytes must frame the request the same way.
bool framingIsSound(MHD_Connection* connection, bool http11) {
    RequestHead::Fields fields;
    MHD_get_connection_values_n(
        connection, MHD_HEADER_KIND,
        [](void* context, MHD_ValueKind, const char* name, size_t nameSize, const char* value,
           size_t valueSize) {
            static_cast<RequestHead::Fields*>(context)->add(
                QByteArrayView(name, static_cast<qsizetype>(nameSize)),
                QByteArrayView(value != nullptr ? value : "",
                               value != nullptr ? static_cast<qsizetype>(valueSize) : 0));
            return MHD_YES;
        },
        &fields);
    return fields.sound(http11);
}

// The connection ends after this answer: gated connections carry one request each.
MHD_Result queue(MHD_Connection* connection, const HttpResponse& response) {
    MHD_Response* answer =
        MHD_create_response_from_buffer(static_cast<size_t>(response.body.size()),
                                        const_cast<char*>(response.body.constData()), MHD_RESPMEM_MUST_COPY);
    if (answer == nullptr)
        return MHD_NO;
    MHD_add_response_header(answer, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.constData());
    // A header with a line break in it is refused by libmicrohttpd, so none can split the response.
    bool closing = false;
    for (const auto& [name, value] : response.headers) {
        MHD_add_response_header(answer, name.constData(), value.constData());
        closing = closing || name.compare(MHD_HTTP_HEADER_CONNECTION, Qt::CaseInsensitive) == 0;
    }
    if (!closing)
        MHD_add_response_header(answer, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), answer);
    MHD_destroy_response(answer);
    return queued;
}

// A zero linger time makes the close that follows abortive: what the client sent on is answered by RST.
MHD_Result resetConnection(MHD_Connection* connection) {
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
        const linger hard{1, 0};
        ::setsockopt(info->connect_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    return MHD_NO;
}

ConnectionDeadlines::Connection* deadlineOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? static_cast<ConnectionDeadlines::Connection*>(info->socket_context) : nullptr;
}
} // namespace

// One request, from its request line to its end. Owned by the connection's request state and, while a worker
// answers it, by the reply callable.
struct HttpFront::Exchange {
    MHD_Connection* connection = nullptr;
    // The request target as sent (libmicrohttpd hands the handler a decoded path and split query).
    QByteArray target;
    QByteArray method;
    QByteArray body;
    bool headersSeen = false;
    bool tooLarge = false;
    bool dispatched = false;
    // Under Pending::mutex.
    bool answered = false;
    // Written before the connection is resumed, read by the polling thread after.
    std::optional<HttpResponse> response;
};

struct HttpFront::Callbacks {
    static MHD_Result answer(void* self, MHD_Connection* connection, const char* /*url*/, const char* method,
                             const char* version, const char* uploadData, size_t* uploadSize, void** state) {
        auto* front = static_cast<HttpFront*>(self);
        auto* holder = static_cast<std::shared_ptr<Exchange>*>(*state);
        if (holder == nullptr)
            return MHD_NO;
        Exchange& exchange = **holder;
        const qsizetype limit = front->m_limits.maxBodyBytes;
        if (!exchange.headersSeen) {
            exchange.headersSeen = true;
            exchange.method = QByteArray(method);
            if (!RequestHead::isToken(method) || !isValidTarget(exchange.target) ||
                !framingIsSound(connection, std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0))
                return queue(connection, refusal(400, "bad_request"));
            // Refused before a byte of the body is read (no "100 Continue" is sent either).
            if (declaresMoreThan(
                    MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH),
                    limit))
                return queue(connection, refusal(413, "body_too_large"));
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            // A chunked body declares no length: once it passes the limit the rest is read and dropped, and
            // 413 answers its end (libmicrohttpd queues no answer while a body is still arriving; the
            // connection's deadline ends a body that never does).
            if (exchange.tooLarge || exchange.body.size() + static_cast<qsizetype>(*uploadSize) > limit) {
                exchange.tooLarge = true;
                exchange.body = QByteArray();
            } else {
                exchange.body.append(uploadData, static_cast<qsizetype>(*uploadSize));
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (exchange.tooLarge)
            return queue(connection, refusal(413, "body_too_large"));
        if (!exchange.dispatched)
            return front->dispatch(connection, *holder) ? MHD_YES
                                                        : queue(connection, refusal(503, "stopping"));
        // Resumed: answered, or closed unanswered because the front stops.
        if (exchange.response && exchange.response->reset)
            return resetConnection(connection);
        return exchange.response ? queue(connection, *exchange.response) : MHD_NO;
    }

    static void* requestStarted(void* /*self*/, const char* uri, MHD_Connection* connection) {
        auto exchange = std::make_shared<Exchange>();
        exchange->connection = connection;
        exchange->target = QByteArray(uri);
        return new std::shared_ptr<Exchange>(std::move(exchange));
    }

    static void requestEnded(void* self, MHD_Connection* connection, void** state,
                             MHD_RequestTerminationCode reason) {
        delete static_cast<std::shared_ptr<Exchange>*>(*state);
        *state = nullptr;
        ConnectionDeadlines::Connection* deadline = deadlineOf(connection);
        if (reason == MHD_REQUEST_TERMINATED_COMPLETED_OK && deadline != nullptr)
            static_cast<HttpFront*>(self)->m_deadlines->answered(deadline);
    }

    static void connectionChanged(void* self, MHD_Connection* connection, void** socketState,
                                  MHD_ConnectionNotificationCode change) {
        ConnectionDeadlines& deadlines = *static_cast<HttpFront*>(self)->m_deadlines;
        if (change == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* deadline = new ConnectionDeadlines::Connection;
            deadlines.opened(
                deadline, MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd);
            *socketState = deadline;
        } else {
            auto* deadline = static_cast<ConnectionDeadlines::Connection*>(*socketState);
            deadlines.closed(deadline);
            delete deadline;
            const MHD_ConnectionInfo* peer =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            if (peer != nullptr)
                static_cast<HttpFront*>(self)->m_gate->released(peer->client_addr);
        }
    }

    static void log(void* self, const char* format, va_list arguments) {
        char line[512];
        std::vsnprintf(line, sizeof line, format, arguments);
        auto* front = static_cast<HttpFront*>(self);
        // A relayed TLS connection reaches the library as a local socket under the client's TCP address:
        // the library's TCP options (Nagle, corking) fail on it and mean nothing (the gate's TCP socket has
        // Nagle off), as does the delay it then warns of.
        if (front->m_tls && (std::strncmp(line, "Setting TCP_", 12) == 0 ||
                             std::strncmp(line, "Failed to push the data", 23) == 0))
            return;
        if (!front->m_started) {
            front->m_startError += QString::fromLocal8Bit(line).trimmed() + u' ';
            return;
        }
        // Floods (a client over its connection limit, say) are cut to one line a second.
        static std::atomic<qint64> lastSecond{0};
        const qint64 now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        if (lastSecond.exchange(now) != now)
            std::fprintf(stderr, "orvanta-server: http: %s", line);
    }
};

HttpFront::HttpFront(HttpHandler handler, const Limits& limits, std::function<void()> atWorkerEnd)
    : m_handler(std::move(handler))
    , m_limits(limits)
    , m_atWorkerEnd(atWorkerEnd ? std::move(atWorkerEnd) : [] {}) {}

HttpFront::~HttpFront() {
    stop();
}

bool HttpFront::useTls(const QString& certificatePath, const QString& keyPath, QString* error) {
    QFile certificate(certificatePath);
    QFile key(keyPath);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        *error = u"tls: cannot read the certificate or the key"_s;
        return false;
    }
    m_tls = TlsCredentials::fromPem(certificate.readAll(), key.readAll(), error);
    return m_tls != nullptr;
}

quint64 HttpFront::raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur;
}

quint16 HttpFront::start(const QHostAddress& address, quint16 port, QString* error) {
    rlimit files{};
    m_maxConnections = m_limits.maxConnections;
    // A relayed TLS connection holds three descriptors: the client's and both ends of its socket pair.
    const rlim_t filesPerConnection = m_tls ? 3 : 1;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        m_maxConnections = static_cast<int>(std::min<rlim_t>(
            static_cast<rlim_t>(m_maxConnections),
            (files.rlim_cur > 2 * kReservedFiles ? files.rlim_cur - kReservedFiles : kReservedFiles) /
                filesPerConnection));

    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                     MHD_USE_ITC | MHD_USE_ERROR_LOG | MHD_USE_NO_LISTEN_SOCKET;
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        flags |= MHD_USE_IPv6;

    m_workers = std::make_unique<HttpWorkers>(m_limits.workers, m_atWorkerEnd);
    m_deadlines = std::make_unique<ConnectionDeadlines>(std::chrono::seconds(m_limits.timeoutSeconds));
    // One polling thread per core, a few at most.
    const unsigned pollingThreads = static_cast<unsigned>(std::clamp(QThread::idealThreadCount(), 1, 4));
    std::vector<MHD_OptionItem> options{
        {MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(pollingThreads), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(m_limits.maxHeaderBytes), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, m_maxConnections, nullptr},
        // The gate counts per address, those it holds and those handed over.
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, 0, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, m_limits.timeoutSeconds, nullptr},
        // What the library's strict mode refuses (a space before a header's colon, a missing Host) is
        // refused by framingIsSound() instead: the library's own 400 sends its status line twice.
        {MHD_OPTION_STRICT_FOR_CLIENT, 0, nullptr},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Callbacks::requestStarted), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::requestEnded), this},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Callbacks::connectionChanged), this},
    };
    options.push_back({MHD_OPTION_END, 0, nullptr});

    m_startError.clear();
    // The logger comes first so that complaints about the options reach it too.
    m_daemon =
        MHD_start_daemon(flags, port, nullptr, nullptr, &Callbacks::answer, this, MHD_OPTION_EXTERNAL_LOGGER,
                         &Callbacks::log, this, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (m_daemon == nullptr) {
        *error = m_startError.isEmpty() ? u"cannot start the HTTP server"_s : m_startError.trimmed();
        m_workers.reset();
        m_deadlines.reset();
        return 0;
    }
    m_started = true;
    m_handingOver = true;
    m_gate = std::make_unique<RequestGate>(
        RequestGate::Limits{.maxHeadBytes = m_limits.maxHeaderBytes,
                            .maxConnections = m_maxConnections,
                            .maxConnectionsPerClient = m_limits.maxConnectionsPerClient},
        *m_deadlines,
        [this](int socket, const sockaddr* peer, socklen_t size) {
            const std::lock_guard lock(m_handOverMutex);
            if (!m_handingOver) {
                ::close(socket);
                return false;
            }
            return MHD_add_connection(m_daemon, socket, peer, size) == MHD_YES;
        },
        m_tls.get());
    const quint16 bound = m_gate->start(address, port, error);
    if (bound == 0)
        stop(std::chrono::milliseconds(0));
    return bound;
}

bool HttpFront::dispatch(MHD_Connection* connection, const std::shared_ptr<Exchange>& exchange) {
    exchange->dispatched = true;
    if (ConnectionDeadlines::Connection* deadline = deadlineOf(connection))
        m_deadlines->received(deadline);

    HttpRequest request;
    request.method = exchange->method;
    const qsizetype question = exchange->target.indexOf('?');
    request.path = question < 0 ? exchange->target : exchange->target.left(question);
    request.query = question < 0 ? QByteArray() : exchange->target.mid(question + 1);
    request.body = std::move(exchange->body);
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* headers, MHD_ValueKind, const char* name, const char* value) {
            static_cast<QList<std::pair<QByteArray, QByteArray>>*>(headers)->append(
                {QByteArray(name).toLower(), QByteArray(value != nullptr ? value : "")});
            return MHD_YES;
        },
        &request.headers);
    if (const MHD_ConnectionInfo* peer =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
        request.peer = QHostAddress(peer->client_addr);

    {
        // Checked and suspended under the lock: stop() must never meet a connection suspended after it
        // resumed the others.
        const std::lock_guard lock(m_pending->mutex);
        if (m_pending->stopping)
            return false;
        MHD_suspend_connection(connection);
        m_pending->exchanges.insert(exchange.get());
    }
    m_workers->post([this, request = std::move(request), exchange, pending = m_pending]() mutable {
        m_handler(std::move(request), [exchange, pending](HttpResponse response) {
            reply(*pending, *exchange, std::move(response));
        });
    });
    return true;
}

void HttpFront::reply(Pending& pending, Exchange& exchange, HttpResponse response) {
    const std::lock_guard lock(pending.mutex);
    if (exchange.answered || pending.stopped)
        return;
    exchange.answered = true;
    exchange.response = std::move(response);
    pending.exchanges.erase(&exchange);
    MHD_resume_connection(exchange.connection);
    pending.changed.notify_all();
    if (pending.stopping && pending.exchanges.empty() && pending.drained)
        std::exchange(pending.drained, nullptr)();
}

void HttpFront::stopAccepting(std::function<void()> drained) {
    if (m_daemon == nullptr) {
        drained();
        return;
    }
    if (m_gate)
        m_gate->stopListening();
    const std::lock_guard lock(m_pending->mutex);
    m_pending->stopping = true;
    if (m_pending->exchanges.empty())
        drained();
    else
        m_pending->drained = std::move(drained);
}

void HttpFront::stop(std::chrono::milliseconds grace) {
    if (m_daemon == nullptr)
        return;
    // Heads already arriving are still judged meanwhile: the library refuses them (503).
    if (m_gate)
        m_gate->stopListening();
    {
        std::unique_lock lock(m_pending->mutex);
        m_pending->stopping = true;
        m_pending->drained = nullptr;
        m_pending->changed.wait_for(lock, grace, [&] { return m_pending->exchanges.empty(); });
        // libmicrohttpd cannot stop with suspended connections: the rest are resumed unanswered and closed.
        for (Exchange* exchange : m_pending->exchanges) {
            exchange->answered = true;
            MHD_resume_connection(exchange->connection);
        }
        m_pending->exchanges.clear();
        m_pending->stopped = true;
    }
    {
        const std::lock_guard lock(m_handOverMutex);
        m_handingOver = false;
    }
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    // The library's ends are closed now: relays pass on what it answered, then end.
    if (m_gate)
        m_gate->stop();
    m_gate.reset();
    m_workers.reset();
    m_deadlines.reset();
}
