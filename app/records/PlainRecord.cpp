/*
 * Turns a meeting into its plain-text transcript and reads such a transcript back into a Meeting.
 * header() and block() make the pieces that a running record writes one at a time and that text()
 * joins for a whole meeting, so both ways give the same layout. parse() relies on that layout,
 * namely the product prefix, the separators " ⇄ " and " · " and the stamped first line of a turn,
 * so a change on the writing side needs its match there. No state is kept between calls.
 */
#include "records/PlainRecord.h"

#include "support/Localization.h"
#include "support/TurnText.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kProduct = u"Orvanta — "_s;

// Only an exact match with the table counts; an unknown name gives an empty code, which parse()
// may still replace from the file name.
QString codeOfName(QStringView name) {
    for (const LanguageName& language : kLanguageNames)
        if (language.name == name)
            return language.code.toString();
    return QString();
}

// Whether `label` is the user's own side in any interface language.
bool isMine(const QString& label) {
    // The transcript may have been written under another interface language than the current one,
    // so each is tried; a label that matches none makes the turn inbound in parse().
    for (const UILang lang : UILang::allCases())
        if (label == Localization::text(u"me", lang))
            return true;
    return false;
}

} // namespace

QString PlainRecord::header(const Meeting& meeting) {
    const QLocale locale = QLocale::system();
    const QDateTime started = meeting.started.toLocalTime();
    // Long date and the time with seconds, without the time zone a long time format would add.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Takes the zone letters out together with the spaces around them: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    timeFormat.remove(QRegularExpression(u"\\s*t+\\s*"_s));
    const QString when = locale.toString(started.date(), QLocale::LongFormat) + u' ' +
                         locale.toString(started.time(), timeFormat.trimmed());
    return kProduct + languageName(meeting.mine) + u" ⇄ "_s + languageName(meeting.theirs) + u" · "_s +
           meeting.line + u'\n' + when + u"\n\n"_s;
}

QString PlainRecord::block(const MeetingTurn& turn) {
    return TurnText::block(turn.inbound, turn.ended.toLocalTime().toString(u"HH:mm:ss"_s), turn.speaker,
                           turn.target, turn.source) +
           u"\n\n"_s;
}

QString PlainRecord::text(const Meeting& meeting) {
    QString text = header(meeting);
    for (const MeetingTurn& turn : meeting.turns)
        text += block(turn);
    return text;
}

std::optional<Meeting> PlainRecord::parse(const QString& text, const QString& path, QString* error) {
    const QStringList lines = text.split(u'\n');
    // split() gives at least one element even for an empty text, so first() is valid here.
    if (!lines.first().startsWith(kProduct)) {
        *error = u"not a meeting record"_s;
        return std::nullopt;
    }
    Meeting meeting;
    // "Orvanta — English ⇄ 日本語 · Fast Live Translation"
    const QString title = lines.first().mid(kProduct.size());
    // Without a separator `dot` is -1 and left(-1) returns the whole title, so the languages are
    // still read.
    const qsizetype dot = title.indexOf(u" · "_s);
    const QStringList names = title.left(dot).split(u" ⇄ "_s);
    if (names.size() == 2) {
        meeting.mine = codeOfName(names[0]);
        meeting.theirs = codeOfName(names[1]);
    }
    meeting.line = dot < 0 ? QString() : title.mid(dot + 3);

    const QFileInfo info(path);
    static const QRegularExpression usualName(
        u"^(\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d) ([a-z_]+)-([a-z_]+)( \\(\\d+\\))?$"_s);
    const QRegularExpressionMatch name = usualName.match(info.completeBaseName());
    // "2025-03-01 09-15-42 en-ja (2)" gives the start 09:15:42 on that day, "en" and "ja"; the
    // bracketed number is dropped. These codes replace the ones found through the header's names.
    if (name.hasMatch()) {
        meeting.started = QDateTime::fromString(name.captured(1), u"yyyy-MM-dd HH-mm-ss"_s);
        meeting.mine = name.captured(2);
        meeting.theirs = name.captured(3);
    }
    // Also reached when the name has the form but no real date, such as month 13. File systems
    // that keep no birth time leave the last change.
    if (!meeting.started.isValid())
        meeting.started = info.birthTime().isValid() ? info.birthTime() : info.lastModified();

    static const QRegularExpression stamp(u"^\\[(\\d\\d):(\\d\\d):(\\d\\d)\\] (.*)$"_s);
    QDateTime previous = meeting.started;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch head = stamp.match(lines[i]);
        if (!head.hasMatch())
            continue;
        MeetingTurn turn;
        const QString label = head.captured(4);
        const qsizetype split = label.indexOf(u" · "_s);
        turn.inbound = !isMine(label.left(split));
        turn.speaker = split < 0 ? QString() : label.mid(split + 3);
        // The date is first the previous turn's: after 23:59:58 on 1 March, 00:00:03 lands on 1
        // March and is then moved to 2 March. The second of slack below keeps 09:15:42 on the same
        // day as a start of 09:15:42.600 taken from the file's time.
        QDateTime when(previous.date(),
                       QTime(head.captured(1).toInt(), head.captured(2).toInt(), head.captured(3).toInt()));
        // Stamps carry no date: one earlier than the turn before is on the next day.
        if (when.addSecs(1) < previous)
            when = when.addDays(1);
        // The text holds one stamp per turn, its end, so the turn gets no duration; SubtitleCues
        // then estimates one from the text's length.
        turn.started = turn.ended = previous = when;
        turn.startMs = turn.endMs = std::max<qint64>(0, meeting.started.msecsTo(when));
        if (i + 1 < lines.size())
            turn.target = lines[++i];
        QStringList source;
        // Looks one line ahead, so the next turn's stamp is left for the outer loop.
        while (i + 1 < lines.size() && !lines[i + 1].isEmpty() && !stamp.match(lines[i + 1]).hasMatch())
            source.append(lines[++i]);
        turn.source = source.join(u'\n');
        meeting.turns.append(turn);
    }
    return meeting;
}
