#include "records/SubtitleCues.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// About the pace of reading subtitles, for turns that came with no duration.
constexpr qint64 kMsPerCharacter = 70;
// Two lines of a usual subtitle.
constexpr qsizetype kCharactersPerCue = 84;

QString oneParagraph(const QString& text) {
    static const QRegularExpression blankLines(u"\\n\\s*\\n"_s);
    QString flat = text.trimmed();
    flat.replace(blankLines, u"\n"_s);
    return flat;
}

} // namespace

QStringList SubtitleCues::sentences(const QString& text) {
    // An end mark (with closing quotes or brackets), then spaces or, in scripts without them, nothing.
    static const QRegularExpression end(u"[.!?。！？…؟।]+[\"'”’)）」』]*\\s*"_s);
    QStringList parts;
    qsizetype from = 0;
    for (auto it = end.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype to = match.capturedEnd();
        // "3.5" or "e.g." inside a sentence: Latin marks end a sentence only before a space or the end.
        const bool wide = text[match.capturedStart()].unicode() > 0x2000;
        if (!wide && to < text.size() && match.capturedLength() == match.captured().trimmed().size())
            continue;
        parts.append(text.mid(from, to - from).trimmed());
        from = to;
    }
    if (from < text.size())
        parts.append(text.mid(from).trimmed());
    parts.removeAll(QString());
    return parts;
}

QList<SubtitleCues::Cue> SubtitleCues::build(const QList<MeetingTurn>& turns, bool source) {
    QList<Cue> wanted;
    for (const MeetingTurn& turn : turns) {
        const QString text = oneParagraph(source ? turn.source : turn.target);
        if (text.isEmpty())
            continue;
        const QStringList parts = sentences(text);
        qint64 total = std::max<qint64>(0, turn.endMs - turn.startMs);
        if (total == 0)
            total = std::clamp<qint64>(text.size() * kMsPerCharacter, kMinimumMs, kMaximumMs);
        const qsizetype pieces =
            std::max<qsizetype>({1, qsizetype(std::ceil(double(total) / kMaximumMs)),
                                 (text.size() + kCharactersPerCue - 1) / kCharactersPerCue});
        // Sentences grouped into at most `pieces` cues of about equal length.
        QStringList groups;
        const double share = double(text.size()) / double(pieces);
        QString group;
        for (const QString& part : parts) {
            if (!group.isEmpty() && group.size() + part.size() / 2 > share) {
                groups.append(group);
                group.clear();
            }
            group += (group.isEmpty() || part.front().unicode() > 0x2000 ? u""_s : u" "_s) + part;
        }
        groups.append(group);
        qsizetype length = 0;
        for (const QString& piece : std::as_const(groups))
            length += piece.size();
        qint64 at = turn.startMs;
        qsizetype done = 0;
        for (const QString& piece : std::as_const(groups)) {
            done += piece.size();
            const qint64 until = turn.startMs + total * done / std::max<qsizetype>(1, length);
            wanted.append({at, until, piece});
            at = until;
        }
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Cue& a, const Cue& b) { return a.startMs < b.startMs; });
    // Each cue starts no earlier than the one before ends, is shown 1–7 s, and gives way to the next one
    // once it has had its second.
    qint64 previousEnd = 0;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        Cue& cue = wanted[i];
        cue.startMs = std::max(cue.startMs, previousEnd);
        cue.endMs = std::clamp(cue.endMs, cue.startMs + kMinimumMs, cue.startMs + kMaximumMs);
        if (i + 1 < wanted.size() && wanted[i + 1].startMs < cue.endMs)
            cue.endMs = std::max(cue.startMs + kMinimumMs, wanted[i + 1].startMs);
        previousEnd = cue.endMs;
    }
    return wanted;
}
