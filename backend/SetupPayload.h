#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What is asked for: the lane's languages, from `source` into `target`.
struct MintOrder {
    QString source;
    QString target;
};

// The first message of an engine connection, built by the backend so that a credential can be bound to it.
// Each documented model family gets the setup its provider documents; a model outside them is refused when
// the configuration is read.
class SetupPayload {
public:
    enum class Family {
        // Gemini's dedicated interpreter: translationConfig, no instruction.
        geminiTranslate,
        // A conversational Gemini Live model told to interpret.
        geminiDialogue,
        qwen3,
        qwen35,
        qwen38,
    };

    static constexpr auto kDefaultGeminiModel = "gemini-3.5-live-translate-preview";
    static constexpr auto kDefaultQwenModel = "qwen3-livetranslate-flash-realtime";

    // The family of a lane's model, or nothing for a Qwen model whose setup is not documented.
    static std::optional<Family> familyOf(const QString& laneKey, const QString& model);
    static QStringList qwenModels();
    // Every language code the backend knows, in the order a picker lists them.
    static QStringList languages();
    // Whether the family's model takes our language code.
    static bool supports(Family family, const QString& code);

    // {"setup": …} for Gemini, a "session.update" event for Qwen.
    static QJsonObject build(Family family, const QString& model, const MintOrder& order);

    // The English name of a language code ("zh_tw" → "Traditional Chinese"); the code itself when unknown.
    static QString languageName(const QString& code);
    // The BCP-47 tag the translate model takes for our code, or nothing.
    static std::optional<QString> languageTag(const QString& code);

private:
    static QJsonObject gemini(Family family, const QString& model, const MintOrder& order);
    static QJsonObject qwen(Family family, const MintOrder& order);
};
