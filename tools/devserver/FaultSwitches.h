#pragma once

#include "common/ApiReply.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Test control: faults armed for the next matching API requests, and the record of what was received.
class FaultSwitches {
public:
    struct Fault {
        // Matches a request whose path equals it or ends with "/" + it; empty matches every API request.
        QString path;
        int times = 1;
        // Answer with this status and body instead of the real answer; 0 answers normally.
        int status = 0;
        QByteArray body;
        QByteArray contentType;
        // Hold the answer back this long (past a client's time-out, for example).
        int delayMs = 0;
        // Reset the connection instead of answering.
        bool reset = false;
    };

    // Arms a fault from its JSON description:
    // {"path", "times", "status", "body" (text, sent as is) or "json" (object), "delay_ms", "reset"}.
    ApiReply arm(const QJsonObject& description);
    // Consumes one use of the first fault matching `path`.
    std::optional<Fault> take(const QString& path);
    void clearFaults() { m_faults.clear(); }

    void record(const QString& path, const QByteArray& authorization, const QByteArray& body);
    // [{"path", "authorization", "body"}], oldest first; "body" is the parsed JSON, or the raw text.
    QJsonArray received() const { return m_received; }
    void clearReceived() { m_received = {}; }

private:
    QList<Fault> m_faults;
    QJsonArray m_received;
};
