#include "support/Log.h"

#include "BuildConfig.h"
#include "support/DesktopReveal.h"
#include "support/LogWriter.h"
#include "support/Paths.h"

#include <QDateTime>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString describeDouble(double value) {
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value > 0 ? u"inf"_s : u"-inf"_s;
    char buffer[32];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole numbers keep a fraction digit ("12.0"), as the log has always written them.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

} // namespace

void Log::start() {
    LogWriter::shared().open(Paths::logFile(), kMaxBytesAtStart);
    write(u"agent_started", {{u"version"_s, QString::fromUtf8(ORVANTA_VERSION)}});
}

void Log::write(QStringView event, const QVariantMap& fields) {
    const QString ts = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    LogWriter::shared().append(formatLine(ts, event, fields));
}

void Log::flush() {
    LogWriter::shared().flush();
}

void Log::reveal(DesktopReveal::Failed failed) {
    DesktopReveal::showItem(filePath(), std::move(failed));
}

QString Log::filePath() {
    return Paths::logFile();
}

QByteArray Log::formatLine(const QString& ts, QStringView event, const QVariantMap& fields) {
    QString line;
    line.reserve(48 + event.size() + fields.size() * 32);
    line += u"{\"ts\":\""_s;
    line += ts;
    line += u"\",\"event\":\""_s;
    line += event;
    line += u'"';
    // QVariantMap iterates in ascending key order (code-unit comparison, plain for ASCII keys).
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        line += u",\""_s;
        line += it.key();
        line += u"\":\""_s;
        line += escape(describe(it.value()));
        line += u'"';
    }
    line += u"}\n"_s;
    return line.toUtf8();
}

QString Log::escape(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\') {
            escaped += u"\\\\"_s;
        } else if (c == u'"') {
            escaped += u"\\\""_s;
        } else if (c == u'\n') {
            escaped += u' ';
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            // Keeps every line valid JSON and one line in any viewer.
            escaped += u"\\u"_s;
            escaped += QString::number(c, 16).rightJustified(4, u'0');
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

QString Log::describe(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return u"nil"_s;
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return describeDouble(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QStringList:
        return u'[' + value.toStringList().join(u", "_s) + u']';
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& element : value.toList())
            parts.append(describe(element));
        return u'[' + parts.join(u", "_s) + u']';
    }
    default:
        return value.toString();
    }
}
