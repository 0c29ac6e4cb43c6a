#include "devserver/FaultSwitches.h"

#include "common/JsonRead.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMaxRecorded = 1000;
}

ApiReply FaultSwitches::arm(const QJsonObject& description) {
    Fault fault;
    fault.path = JsonRead::stringOrEmpty(description, u"path");
    fault.times = static_cast<int>(JsonRead::integer(description, u"times").value_or(1));
    fault.status = static_cast<int>(JsonRead::integer(description, u"status").value_or(0));
    fault.delayMs = static_cast<int>(JsonRead::integer(description, u"delay_ms").value_or(0));
    fault.reset = JsonRead::boolean(description, u"reset").value_or(false);
    if (const auto json = JsonRead::object(description, u"json")) {
        fault.body = QJsonDocument(*json).toJson(QJsonDocument::Compact);
        fault.contentType = "application/json";
    } else {
        fault.body = JsonRead::stringOrEmpty(description, u"body").toUtf8();
        fault.contentType = "text/plain; charset=utf-8";
    }
    if (fault.times < 1 || fault.delayMs < 0 || fault.delayMs > 600000 ||
        (fault.status != 0 && (fault.status < 100 || fault.status > 599)))
        return ApiReply::error(400, u"fault_invalid"_s);
    m_faults.append(fault);
    return ApiReply::ok({{u"armed"_s, m_faults.size()}});
}

std::optional<FaultSwitches::Fault> FaultSwitches::take(const QString& path) {
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!it->path.isEmpty() && path != it->path && !path.endsWith(u'/' + it->path))
            continue;
        Fault fault = *it;
        if (--it->times == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

void FaultSwitches::record(const QString& path, const QByteArray& authorization, const QByteArray& body) {
    if (m_received.size() >= kMaxRecorded)
        m_received.removeFirst();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    QJsonValue content = QString::fromUtf8(body);
    if (error.error == QJsonParseError::NoError)
        content = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    m_received.append(QJsonObject{
        {u"path"_s, path}, {u"authorization"_s, QString::fromLatin1(authorization)}, {u"body"_s, content}});
}
