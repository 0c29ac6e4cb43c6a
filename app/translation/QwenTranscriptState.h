#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What one Qwen event changed in the transcript.
struct QwenTextUpdate {
    // Source text of all pending source items, or of the items a finished response answered.
    std::optional<QString> sourceSnapshot{};
    // Whole translated text of the response in progress ("text" + "stash").
    std::optional<QString> targetSnapshot{};
    // An increment of translated text.
    std::optional<QString> targetDelta{};
    // The finished translated text of a response.
    std::optional<QString> targetFinal{};

    friend bool operator==(const QwenTextUpdate&, const QwenTextUpdate&) = default;
};

// Follows the Qwen dialect's item-based events: source speech items stay pending until a finished
// response consumes them, up to the item the response's own item was created after.
// Used on one thread, one event at a time.
class QwenTranscriptState {
public:
    // Item id of source events that carry none; it is consumed like any item but never settled, so
    // id-less speech can always start again.
    static constexpr QStringView anonymous = u"_legacy_source";

    QwenTextUpdate accept(const QJsonObject& event);

private:
    QwenTextUpdate acceptSource(QStringView type, const QJsonObject& event);
    QwenTextUpdate acceptDone(const QJsonObject& event);
    QString joined(const QStringList& ids) const;

    // Invariant: m_sourceOrder holds exactly the keys of m_sourceText, each once.
    QHash<QString, QString> m_sourceText;
    // Pending source items in order of first text.
    QStringList m_sourceOrder;
    // Items already consumed by a finished response; grows for the life of the session.
    QSet<QString> m_settledSources;
    // For each assistant item, the item created before it.
    QHash<QString, QString> m_previousSource;
};
