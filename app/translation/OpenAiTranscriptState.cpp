#include "translation/OpenAiTranscriptState.h"

#include "translation/SentenceEnd.h"

namespace {
QString withoutTrailingSpace(QString text) {
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString withoutLeadingSpace(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return text.mid(at);
}
} // namespace

OpenAiTextUpdate OpenAiTranscriptState::acceptSource(const QString& delta, std::optional<qint64> elapsedMs,
                                                     double now) {
    // "Transcript deltas are append-only text fragments. Clients should not insert unconditional spaces
    // between deltas." (translation server events): joined as they come, only a turn's first space goes.
    if (delta.isEmpty())
        return {};
    OpenAiTextUpdate update = closeAfterQuiet(now);
    const QString text = m_source.isEmpty() ? withoutLeadingSpace(delta) : delta;
    if (text.isEmpty())
        return update;
    m_source.append({text, elapsedMs});
    markActivity(elapsedMs, now);
    update.sourceSnapshot = joined(m_source);
    return update;
}

OpenAiTextUpdate OpenAiTranscriptState::acceptTarget(const QString& delta, std::optional<qint64> elapsedMs,
                                                     double now) {
    if (delta.isEmpty())
        return {};
    OpenAiTextUpdate update = closeAfterQuiet(now);
    // "elapsed_ms advances in 200 ms increments, but multiple transcript deltas may share the same
    // elapsed_ms" (translation server events): a gap in it is a gap in the speech.
    if (!update.finalTarget && !m_target.isEmpty() && elapsedMs && m_lastTargetElapsed &&
        *elapsedMs - *m_lastTargetElapsed >= pauseMs)
        update = close(*m_lastTargetElapsed + (*elapsedMs - *m_lastTargetElapsed) / 2);
    const QString text = m_target.isEmpty() ? withoutLeadingSpace(delta) : delta;
    if (text.isEmpty())
        return update;
    m_target.append({text, elapsedMs});
    if (elapsedMs)
        m_lastTargetElapsed = elapsedMs;
    markActivity(elapsedMs, now);
    update.targetDelta = text;

    // A turn that began with this delta is not long.
    if (update.finalTarget)
        return update;
    const bool longTurn = (m_firstElapsed && elapsedMs && *elapsedMs - *m_firstElapsed >= longTurnMs) ||
                          (m_openedAt && now - *m_openedAt >= longTurnSeconds);
    // The closed turn's text holds this delta.
    if (longTurn && SentenceEnd::endsText(withoutTrailingSpace(joined(m_target))))
        return close(elapsedMs);
    return update;
}

OpenAiTextUpdate OpenAiTranscriptState::closeAfterQuiet(double now) {
    // New text after a quiet spell that followed a finished sentence begins the next turn, whether or not a
    // tick came in between.
    if (!m_target.isEmpty() && now - m_lastTextAt >= quietSeconds &&
        SentenceEnd::endsText(withoutTrailingSpace(joined(m_target))))
        return close(std::nullopt);
    return {};
}

OpenAiTextUpdate OpenAiTranscriptState::tick(double now) {
    if (!isOpen())
        return {};
    const double quiet = now - m_lastTextAt;
    if (!m_target.isEmpty())
        return quiet >= staleSeconds ? close(std::nullopt) : closeAfterQuiet(now);
    if (quiet >= staleSeconds)
        return discard();
    return {};
}

OpenAiTextUpdate OpenAiTranscriptState::flush() {
    if (!m_target.isEmpty())
        return close(std::nullopt);
    if (!m_source.isEmpty())
        return discard();
    return {};
}

OpenAiTextUpdate OpenAiTranscriptState::close(std::optional<qint64> sourceUpTo) {
    QList<Piece> heard;
    QList<Piece> carried;
    for (Piece& piece : m_source) {
        if (sourceUpTo && piece.elapsedMs && *piece.elapsedMs > *sourceUpTo)
            carried.append(std::move(piece));
        else
            heard.append(std::move(piece));
    }
    OpenAiTextUpdate update;
    update.finalSource = withoutTrailingSpace(joined(heard));
    update.finalTarget = withoutTrailingSpace(joined(m_target));
    m_target.clear();
    m_source.clear();
    m_lastTargetElapsed.reset();
    m_firstElapsed.reset();
    m_openedAt.reset();
    if (!carried.isEmpty()) {
        carried.first().text = withoutLeadingSpace(carried.first().text);
        if (carried.first().text.isEmpty())
            carried.removeFirst();
    }
    if (!carried.isEmpty()) {
        m_source = std::move(carried);
        m_firstElapsed = m_source.first().elapsedMs;
        m_openedAt = m_lastTextAt;
        update.sourceSnapshot = joined(m_source);
    }
    return update;
}

OpenAiTextUpdate OpenAiTranscriptState::discard() {
    const bool hadSource = !m_source.isEmpty();
    m_source.clear();
    m_target.clear();
    m_lastTargetElapsed.reset();
    m_firstElapsed.reset();
    m_openedAt.reset();
    OpenAiTextUpdate update;
    if (hadSource)
        update.sourceSnapshot = QString();
    return update;
}

void OpenAiTranscriptState::markActivity(std::optional<qint64> elapsedMs, double now) {
    if (!m_openedAt)
        m_openedAt = now;
    if (elapsedMs && (!m_firstElapsed || *elapsedMs < *m_firstElapsed))
        m_firstElapsed = elapsedMs;
    m_lastTextAt = now;
}

QString OpenAiTranscriptState::joined(const QList<Piece>& pieces) {
    QString text;
    for (const Piece& piece : pieces)
        text += piece.text;
    return text;
}
