#include "services/OutboxCodec.h"

#include "support/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// The queue is rewritten on every change, so it is written directly instead of through QJsonDocument,
// which is several times slower for this shape.
void appendString(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += byte;
        } else if (code < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else {
            out += byte;
        }
    }
    out += '"';
}

void appendMember(QByteArray& out, const char* name, const QString& value) {
    out += '"';
    out += name;
    out += "\":";
    appendString(out, value);
}
} // namespace

QByteArray OutboxCodec::encode(const QList<UsageReport>& reports) {
    QByteArray out;
    out.reserve(64 + reports.size() * 320);
    out += '[';
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const UsageReport& report = reports[i];
        if (i > 0)
            out += ',';
        out += '{';
        appendMember(out, "id", report.id);
        out += ',';
        appendMember(out, "token", report.token);
        out += ',';
        appendMember(out, "sessionRef", report.sessionRef);
        out += ",\"seconds\":";
        out += QByteArray::number(report.seconds);
        out += ",\"lanes\":[";
        for (qsizetype j = 0; j < report.lanes.size(); ++j) {
            const Api::LaneUsage& lane = report.lanes[j];
            if (j > 0)
                out += ',';
            out += '{';
            appendMember(out, "laneRef", lane.laneRef);
            out += ',';
            appendMember(out, "engine", lane.engine);
            out += ',';
            appendMember(out, "direction", lane.direction);
            out += '}';
        }
        out += "],\"reliable\":";
        out += report.reliable ? "true" : "false";
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<QList<UsageReport>> OutboxCodec::decode(const QByteArray& content) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<UsageReport> reports;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const auto id = JsonRead::string(object, u"id");
        const auto token = JsonRead::string(object, u"token");
        const auto sessionRef = JsonRead::string(object, u"sessionRef");
        const auto seconds = JsonRead::integer(object, u"seconds");
        const auto lanes = JsonRead::array(object, u"lanes");
        const auto reliable = JsonRead::boolean(object, u"reliable");
        if (!id || !token || !sessionRef || !seconds || !lanes || !reliable)
            return std::nullopt;
        UsageReport report{*id, *token, *sessionRef, *seconds, {}, *reliable};
        for (const QJsonValue& laneValue : *lanes) {
            const QJsonObject lane = laneValue.toObject();
            const auto laneRef = JsonRead::string(lane, u"laneRef");
            const auto engine = JsonRead::string(lane, u"engine");
            const auto direction = JsonRead::string(lane, u"direction");
            if (!laneValue.isObject() || !laneRef || !engine || !direction)
                return std::nullopt;
            report.lanes.append(Api::LaneUsage{*laneRef, *engine, *direction});
        }
        reports.append(report);
    }
    return reports;
}
