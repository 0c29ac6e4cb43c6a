#pragma once

#include "MintedEngine.h"

#include <QJsonObject>
#include <QString>

// The first message of an engine connection, built on the server so that a credential can be bound to it.
class SetupPayload {
public:
    // Gemini Live: {"setup": {model, audio responses, the translation instruction, input and output
    // transcription}}.
    static QJsonObject gemini(const QString& model, const MintOrder& order);
    // Qwen LiveTranslate realtime: a "session.update" event for the language pair.
    static QJsonObject qwen(const MintOrder& order);
    // The English name of a language code ("zh_tw" → "Traditional Chinese"); the code itself when unknown.
    static QString languageName(const QString& code);
};
