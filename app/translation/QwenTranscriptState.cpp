#include "translation/QwenTranscriptState.h"

#include "common/JsonRead.h"

QwenTextUpdate QwenTranscriptState::accept(const QJsonObject& event) {
    const QString type = JsonRead::stringOrEmpty(event, u"type");
    if (type == u"conversation.item.created") {
        const auto item = JsonRead::object(event, u"item");
        if (!item || JsonRead::stringOrEmpty(*item, u"role") != u"assistant")
            return {};
        const auto assistant = JsonRead::string(*item, u"id");
        const auto previous = JsonRead::string(event, u"previous_item_id");
        if (assistant && previous)
            m_previousSource.insert(*assistant, *previous);
        return {};
    }
    if (type == u"conversation.item.input_audio_transcription.text" ||
        type == u"conversation.item.input_audio_transcription.completed" ||
        type == u"conversation.item.input_audio_transcription.delta")
        return acceptSource(type, event);
    if (type == u"response.audio_transcript.text" || type == u"response.text.text") {
        QwenTextUpdate update;
        update.targetSnapshot =
            JsonRead::stringOrEmpty(event, u"text") + JsonRead::stringOrEmpty(event, u"stash");
        return update;
    }
    if (type == u"response.audio_transcript.delta" || type == u"response.text.delta") {
        QwenTextUpdate update;
        update.targetDelta = JsonRead::string(event, u"delta");
        return update;
    }
    if (type == u"response.audio_transcript.done" || type == u"response.text.done")
        return acceptDone(event);
    return {};
}

QwenTextUpdate QwenTranscriptState::acceptSource(QStringView type, const QJsonObject& event) {
    const auto itemId = JsonRead::string(event, u"item_id");
    const QString id = itemId ? *itemId : anonymous.toString();
    if (m_settledSources.contains(id))
        return {};
    QString text;
    if (type.endsWith(u".completed"))
        text = JsonRead::stringOrEmpty(event, u"transcript");
    else if (type.endsWith(u".delta"))
        text = m_sourceText.value(id) + JsonRead::stringOrEmpty(event, u"delta");
    else
        text = JsonRead::stringOrEmpty(event, u"text") + JsonRead::stringOrEmpty(event, u"stash");
    // An empty snapshot is a gap in recognition, not a retraction: keep what was heard.
    if (text.isEmpty())
        return {};
    const auto stored = m_sourceText.find(id);
    if (stored == m_sourceText.end()) {
        m_sourceOrder.append(id);
        m_sourceText.insert(id, text);
    } else {
        *stored = text;
    }
    QwenTextUpdate update;
    update.sourceSnapshot = joined(m_sourceOrder);
    return update;
}

QwenTextUpdate QwenTranscriptState::acceptDone(const QJsonObject& event) {
    auto finalText = JsonRead::string(event, u"transcript");
    if (!finalText)
        finalText = JsonRead::string(event, u"text");
    if (!finalText || finalText->isEmpty())
        return {};
    const QString responseItem = JsonRead::stringOrEmpty(event, u"item_id");

    // The response answered the items up to the one its own item followed; without a known link it
    // answered everything pending.
    qsizetype answered = m_sourceOrder.size();
    if (const auto link = m_previousSource.constFind(responseItem); link != m_previousSource.constEnd()) {
        if (const qsizetype at = m_sourceOrder.indexOf(*link); at >= 0)
            answered = at + 1;
    }
    const QStringList consumed = m_sourceOrder.first(answered);

    QwenTextUpdate update;
    if (!consumed.isEmpty())
        update.sourceSnapshot = joined(consumed);
    update.targetFinal = std::move(*finalText);
    for (const QString& id : consumed) {
        m_sourceText.remove(id);
        if (id != anonymous)
            m_settledSources.insert(id);
    }
    m_sourceOrder.remove(0, answered);
    m_previousSource.remove(responseItem);
    return update;
}

QString QwenTranscriptState::joined(const QStringList& ids) const {
    QStringList texts;
    texts.reserve(ids.size());
    for (const QString& id : ids) {
        if (const auto text = m_sourceText.constFind(id); text != m_sourceText.constEnd())
            texts.append(*text);
    }
    return texts.join(u' ');
}
