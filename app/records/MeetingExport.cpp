/*
 * Renders one meeting into bytes in memory and works out the file names for them; writing is left
 * to the caller. render() picks the path by format: plain text comes from PlainRecord, Markdown is
 * built here turn by turn, and subtitles are built from the cues of SubtitleCues. Each result
 * carries an infix, which pathFor() later puts into the chosen name, so two subtitle tracks don't
 * land in the same file. The text is encoded as UTF-8 at the very end.
 */
#include "records/MeetingExport.h"

#include "records/PlainRecord.h"
#include "records/SubtitleCues.h"
#include "support/ClockText.h"
#include "support/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The widths are minimums, so hours grow past two digits instead of wrapping at a day. For example
// 3725045 ms with a comma is 3725 s, giving 1 h, 62 % 60 = 2 min, 5 s and 45 ms: "01:02:05,045".
QString clock(qint64 ms, QChar fraction) {
    const qint64 seconds = ms / 1000;
    return u"%1:%2:%3%4%5"_s.arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(fraction)
        .arg(ms % 1000, 3, 10, QChar(u'0'));
}

// The four characters cut off are the separator and the three millisecond digits, so
// "01:02:05.045" becomes "01:02:05": part seconds are dropped, not rounded.
QString offset(qint64 ms) {
    return clock(ms, u'.').chopped(4);
}

// Markdown's own marks in people's words are shown as they are, not read as formatting.
QString escaped(const QString& text) {
    QString plain;
    bool lineStart = true;
    for (const QChar c : text) {
        if (c == u'\n') {
            // Two spaces before the line feed are Markdown's hard break; without them the lines
            // would flow together into one paragraph.
            plain += u"  \n"_s;
            lineStart = true;
            continue;
        }
        // The second set only means something at the start of a line, so "a-b" stays as it is
        // while "-b" becomes "\-b".
        if (u"\\`*_[]<>#|~"_s.contains(c) || (lineStart && u"-+>"_s.contains(c)))
            plain += u'\\';
        plain += c;
        lineStart = false;
    }
    return plain;
}

} // namespace

namespace {

// Read in both directions: formatNamed() goes from name to value and extension() from value to
// name, so the name accepted as a format is also its file extension.
constexpr std::pair<QStringView, MeetingExport::Format> kFormats[] = {{u"srt", MeetingExport::Format::srt},
                                                                      {u"vtt", MeetingExport::Format::vtt},
                                                                      {u"md", MeetingExport::Format::md},
                                                                      {u"txt", MeetingExport::Format::txt}};
constexpr std::pair<QStringView, MeetingExport::Track> kTracks[] = {
    {u"translation", MeetingExport::Track::translation},
    {u"source", MeetingExport::Track::source},
    {u"both", MeetingExport::Track::both}};

// The match is exact and minds case: "srt" is found, "SRT" gives nullopt.
template <typename Value, std::size_t N>
std::optional<Value> named(QStringView name, const std::pair<QStringView, Value> (&names)[N]) {
    for (const auto& [text, value] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

} // namespace

std::optional<MeetingExport::Format> MeetingExport::formatNamed(QStringView name) {
    return named(name, kFormats);
}

std::optional<MeetingExport::Track> MeetingExport::trackNamed(QStringView name) {
    return named(name, kTracks);
}

QString MeetingExport::extension(Format format) {
    for (const auto& [text, value] : kFormats)
        if (value == format)
            return text.toString();
    return QString();
}

// The track matters for subtitles alone; Markdown and plain text carry both languages and ignore
// it.
QList<MeetingExport::File> MeetingExport::render(const Meeting& meeting, Format format, Track track) {
    switch (format) {
    case Format::md:
        return {{QString(), markdown(meeting)}};
    case Format::txt:
        return {{QString(), PlainRecord::text(meeting).toUtf8()}};
    case Format::srt:
    case Format::vtt:
        break;
    }
    if (track == Track::both)
        return {{u".translation"_s, subtitles(meeting, format, false)},
                {u".source"_s, subtitles(meeting, format, true)}};
    return {{QString(), subtitles(meeting, format, track == Track::source)}};
}

QString MeetingExport::pathFor(const QString& path, const File& file) {
    if (file.infix.isEmpty())
        return path;
    const QFileInfo info(path);
    // The suffix is what follows the last dot, so "talk.v2.srt" gives "talk.v2.source.srt", and
    // "talk" without one gives "talk.source".
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(stem + file.infix + (suffix.isEmpty() ? QString() : u'.' + suffix));
}

QByteArray MeetingExport::subtitles(const Meeting& meeting, Format format, bool source) {
    const bool vtt = format == Format::vtt;
    QString out = vtt ? u"WEBVTT\n\n"_s : QString();
    int number = 0;
    for (SubtitleCues::Cue cue : SubtitleCues::build(meeting.turns, source)) {
        // "-->" would end a cue's timing line early, and in WebVTT "<" and "&" start markup.
        cue.text.replace(u"-->"_s, u"→"_s);
        // The ampersand goes first, or the entities made by the later steps would be escaped
        // again: "a<b" would end as "a&amp;lt;b". The arrow above is replaced earlier still, while
        // its ">" is still a plain character.
        if (vtt)
            cue.text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
        // WebVTT separates the milliseconds with a dot, SubRip with a comma.
        const QChar fraction = vtt ? u'.' : u',';
        out += QString::number(++number) + u'\n' + clock(cue.startMs, fraction) + u" --> "_s +
               clock(cue.endMs, fraction) + u'\n' + cue.text + u"\n\n"_s;
    }
    return out.toUtf8();
}

QByteArray MeetingExport::markdown(const Meeting& meeting) {
    const QString languages = languageName(meeting.mine) + u" ⇄ "_s + languageName(meeting.theirs);
    QString out = u"# "_s + escaped(languages) + u"\n\n"_s;
    out += escaped(QLocale::system().toString(meeting.started.toLocalTime(), QLocale::LongFormat)) +
           u" · "_s + escaped(meeting.line) + u" · "_s + offset(meeting.lengthMs()) + u"\n\n"_s;
    for (const MeetingTurn& turn : meeting.turns) {
        QString who = turn.inbound ? L(u"them") : L(u"me");
        if (!turn.speaker.isEmpty())
            who += u" · "_s + turn.speaker;
        out += u"**"_s + offset(turn.startMs) + u"** "_s + escaped(who) + u" ("_s +
               ClockText::of(turn.started) + u")\n\n"_s;
        if (!turn.target.isEmpty())
            out += escaped(turn.target) + u"\n\n"_s;
        // escaped() has already ended each inner line with a hard break, so "> " is added after
        // each break to keep the whole text in the quote: "a\nb" becomes "> a  \n> b". Escaping
        // first also keeps these added marks from being escaped.
        if (!turn.source.isEmpty())
            out += u"> "_s + escaped(turn.source).replace(u"  \n"_s, u"  \n> "_s) + u"\n\n"_s;
    }
    return out.toUtf8();
}
