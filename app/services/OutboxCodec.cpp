#include "services/OutboxCodec.h"

#include "common/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// The queue is rewritten on every change, so it is written straight into one buffer instead of through
// QJsonDocument, which is several times slower for this shape.
void appendString(QByteArray& out, const QString& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const qsizetype start = out.size();
    // Every UTF-16 unit takes at most 6 bytes ("\\u001f"); the buffer is cut to size at the end.
    out.resize(start + 2 + text.size() * 6);
    char* cursor = out.data() + start;
    *cursor++ = '"';
    const qsizetype length = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < length; ++i) {
        char32_t code = units[i];
        if (code == u'"' || code == u'\\') {
            *cursor++ = '\\';
            *cursor++ = static_cast<char>(code);
            continue;
        }
        if (code < 0x20) {
            for (const char c : {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]})
                *cursor++ = c;
            continue;
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool pair =
                code < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            // A lone surrogate cannot be encoded; it becomes U+FFFD as in Qt's own encoder.
            code = pair ? 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00) : 0xFFFD;
        }
        if (code < 0x80) {
            *cursor++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *cursor++ = static_cast<char>(0xC0 | (code >> 6));
            *cursor++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *cursor++ = static_cast<char>(0xE0 | (code >> 12));
            *cursor++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *cursor++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *cursor++ = static_cast<char>(0xF0 | (code >> 18));
            *cursor++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *cursor++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *cursor++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    *cursor++ = '"';
    out.truncate(cursor - out.constData());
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
    out.reserve(64 + reports.size() * 1024);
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
        if (!id || !token || !sessionRef || !seconds || !lanes || !reliable || *seconds < 1 ||
            *seconds > UsageReport::kMaxSeconds)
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
