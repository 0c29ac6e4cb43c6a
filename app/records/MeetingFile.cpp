/*
 * Writes and reads meeting records, one JSON object per line. headerLine() and turnLine() only
 * build bytes for a caller to store; parse() takes the whole record back, insisting on a valid
 * header but passing over turn lines it can't use. read() chooses the parser by file extension and
 * hands the old text form to PlainRecord. A key written by one side must be spelled the same in
 * the other, since a missing key reads as an empty or zero value and raises no error.
 */
#include "records/MeetingFile.h"

#include "records/PlainRecord.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString kFormat = u"orvanta-meeting"_s;

// Compact output has no line breaks, and one inside a string is written as an escape, so the only
// raw line feed is the one parse() splits on.
QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A local time would be written without its offset. Fixing the offset first keeps both the clock
// time and the instant: 14:30 two hours ahead of UTC ends in "T14:30:00.000+02:00".
QString wall(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Blank lines, cut-off lines and valid JSON that is not an object all come back as nullopt.
std::optional<QJsonObject> object(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QByteArray MeetingFile::headerLine(const Meeting& meeting) {
    return line({{u"format"_s, kFormat},
                 {u"version"_s, kVersion},
                 {u"started"_s, wall(meeting.started)},
                 {u"mine"_s, meeting.mine},
                 {u"theirs"_s, meeting.theirs},
                 {u"line"_s, meeting.line}});
}

QByteArray MeetingFile::turnLine(const MeetingTurn& turn) {
    QJsonObject object{{u"side"_s, turn.inbound ? u"them"_s : u"me"_s},
                       {u"start_ms"_s, turn.startMs},
                       {u"end_ms"_s, turn.endMs},
                       {u"start"_s, wall(turn.started)},
                       {u"end"_s, wall(turn.ended)},
                       {u"source"_s, turn.source},
                       {u"translation"_s, turn.target}};
    // Left out when empty; parse() reads a missing key as an empty string, so the turn comes back
    // the same.
    if (!turn.speaker.isEmpty())
        object.insert(u"speaker"_s, turn.speaker);
    if (!turn.language.isEmpty())
        object.insert(u"language"_s, turn.language);
    return line(object);
}

std::optional<Meeting> MeetingFile::parse(const QByteArray& bytes, QString* error) {
    // "h\nt\n" splits into "h", "t" and an empty tail; "h\nt" leaves "t" as the tail. There is at
    // least one piece even for empty input, so takeLast() has something to take.
    QList<QByteArray> lines = bytes.split('\n');
    // A record ends with a line feed; anything after the last one was cut short unless it is whole.
    const QByteArray tail = lines.takeLast();
    // With no line feed at all, the tail is the only line and has to be the header.
    const std::optional<QJsonObject> header = lines.isEmpty() ? object(tail) : object(lines.first());
    if (!header || header->value(u"format"_s).toString() != kFormat) {
        *error = u"not a meeting record"_s;
        return std::nullopt;
    }
    // A missing version reads as 0 and is accepted.
    if (header->value(u"version"_s).toInt() > kVersion) {
        *error = u"made by a newer version (format %1)"_s.arg(header->value(u"version"_s).toInt());
        return std::nullopt;
    }
    Meeting meeting;
    meeting.started = QDateTime::fromString(header->value(u"started"_s).toString(), Qt::ISODateWithMs);
    meeting.mine = header->value(u"mine"_s).toString();
    meeting.theirs = header->value(u"theirs"_s).toString();
    meeting.line = header->value(u"line"_s).toString();
    // The tail was the header here, so it must not be read again as a turn, and there is no first
    // line to remove.
    if (lines.isEmpty())
        return meeting;
    lines.removeFirst();
    if (!tail.isEmpty()) {
        // A tail that parses lacks only its line feed and counts as an ordinary line; otherwise
        // the record is marked as torn.
        if (object(tail))
            lines.append(tail);
        else
            meeting.torn = true;
    }
    for (const QByteArray& text : std::as_const(lines)) {
        const std::optional<QJsonObject> entry = object(text);
        // Lines of kinds a later version may add are skipped, as are blank ones.
        if (!entry || !entry->contains(u"side"_s))
            continue;
        MeetingTurn turn;
        turn.inbound = entry->value(u"side"_s).toString() != u"me"_s;
        turn.startMs = entry->value(u"start_ms"_s).toInteger();
        // Keeps a turn from ending before it starts: with a start of 5000 and no end, the end
        // reads as 0 and becomes 5000.
        turn.endMs = std::max(turn.startMs, entry->value(u"end_ms"_s).toInteger());
        turn.started = QDateTime::fromString(entry->value(u"start"_s).toString(), Qt::ISODateWithMs);
        turn.ended = QDateTime::fromString(entry->value(u"end"_s).toString(), Qt::ISODateWithMs);
        turn.speaker = entry->value(u"speaker"_s).toString();
        turn.language = entry->value(u"language"_s).toString();
        turn.source = entry->value(u"source"_s).toString();
        turn.target = entry->value(u"translation"_s).toString();
        meeting.turns.append(turn);
    }
    return meeting;
}

std::optional<Meeting> MeetingFile::read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The extension alone decides, not the content, and it is matched with case.
    if (path.endsWith(kSuffix))
        return parse(bytes, error);
    return PlainRecord::parse(QString::fromUtf8(bytes), path, error);
}
