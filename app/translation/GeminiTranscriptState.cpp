#include "translation/GeminiTranscriptState.h"

#include "common/JsonRead.h"
#include "translation/SentenceEnd.h"

GeminiTextUpdate GeminiTranscriptState::accept(const std::optional<QJsonObject>& content, double now) {
    GeminiTextUpdate update;
    bool finished = false;
    if (content) {
        if (const auto input = JsonRead::object(*content, u"inputTranscription")) {
            const QString text = JsonRead::stringOrEmpty(*input, u"text");
            if (text.isEmpty()) {
                m_sourceIdle = true;
            } else {
                m_source += text;
                m_sourceIdle = false;
                markActivity(now);
                update.sourceSnapshot = m_source;
            }
        }
        if (const auto output = JsonRead::object(*content, u"outputTranscription")) {
            const QString text = JsonRead::stringOrEmpty(*output, u"text");
            if (text.isEmpty()) {
                ++m_targetIdleCount;
            } else {
                m_target += text;
                markActivity(now);
                update.targetSnapshot = m_target;
            }
            finished = JsonRead::boolean(*output, u"finished").value_or(false);
        }
        // BidiGenerateContentServerContent (ai.google.dev/api/live): turnComplete ends the model's turn,
        // generationComplete ends its generation; either closes the turn now rather than after a pause.
        finished = finished || JsonRead::boolean(*content, u"turnComplete").value_or(false) ||
                   JsonRead::boolean(*content, u"generationComplete").value_or(false);
    }

    const bool bothIdle = m_sourceIdle && m_targetIdleCount > 0;
    const double sinceText = now - m_lastTextAt;
    if (!m_target.isEmpty()) {
        // The closed turn's texts already hold whatever this message added.
        if (finished || bothIdle || sinceText >= staleSeconds)
            return close(m_source, QString(), 0);
        if (m_openedAt && now - *m_openedAt >= longTurnSeconds && SentenceEnd::endsText(m_target)) {
            const qsizetype cut = SentenceEnd::endOfLast(m_source);
            if (cut < 0)
                return close(m_source, QString(), 0);
            return close(m_source.left(cut), m_source.mid(cut), now);
        }
        return update;
    }
    // Speech that never got a translation is dropped without becoming a turn.
    if (!m_source.isEmpty() && ((m_sourceIdle && m_targetIdleCount > 1) || sinceText >= staleSeconds)) {
        reset();
        update.sourceSnapshot = QString();
    }
    return update;
}

void GeminiTranscriptState::reset() {
    m_source.clear();
    m_target.clear();
    m_sourceIdle = false;
    m_targetIdleCount = 0;
    m_openedAt.reset();
}

GeminiTextUpdate GeminiTranscriptState::close(QString source, const QString& carry, double at) {
    GeminiTextUpdate update;
    update.finalSource = std::move(source);
    update.finalTarget = m_target;
    reset();
    if (!carry.isEmpty()) {
        m_source = carry;
        m_openedAt = at;
        m_lastTextAt = at;
        update.sourceSnapshot = carry;
    }
    return update;
}

void GeminiTranscriptState::markActivity(double now) {
    m_targetIdleCount = 0;
    if (!m_openedAt)
        m_openedAt = now;
    m_lastTextAt = now;
}
