#pragma once

#include "common/Glossary.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What is asked for: the lane's languages, from `source` into `target`.
struct MintOrder {
    QString source;
    QString target;
    // A preset voice of the model for the translation; empty takes the model's default.
    QString voice = {};
    // Terms with a fixed translation for this pair, the team's merged with the member's.
    QList<Glossary::Term> glossary = {};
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
        // OpenAI's realtime translation session: continuous output, the target in audio.output.language.
        openaiTranslate,
    };

    // The Gemini 4 Live Translate page: a stable model that starts speaking in about half the wait of
    // gemini-3.5-live-translate-preview (under two seconds).
    static constexpr auto kDefaultGeminiModel = "gemini-4-live-translate";
    static constexpr auto kDefaultQwenModel = "qwen3-livetranslate-flash-realtime";
    // The only model of the realtime translation endpoint (developers.openai.com/api/docs/models/
    // gpt-realtime-translate).
    static constexpr auto kDefaultOpenAiModel = "gpt-realtime-translate";

    // The family of a lane's model, or nothing for a Qwen or OpenAI model whose setup is not documented.
    static std::optional<Family> familyOf(const QString& laneKey, const QString& model);
    static QStringList qwenModels();
    // What one model family does with one of our language codes.
    struct LanguageSupport {
        // The model recognises speech in it (it may be a source).
        bool recognised = false;
        // The model speaks it (it may be a target with translated audio, not text only).
        bool voiced = false;
    };

    // Every language code the backend knows, in the order a picker lists them.
    static QStringList languages();
    // The one per-model language table: what the family's model does with our code.
    static LanguageSupport languageSupport(Family family, const QString& code);
    // Whether the family's model takes our language code at all (a lane may list it).
    static bool supports(Family family, const QString& code) {
        return languageSupport(family, code).recognised;
    }
    // Whether the code may be offered on a lane of the family: every offered language is both a source and
    // a target (two-way), so the model must hear and speak it. A target the model cannot voice would give
    // the meeting silence.
    static bool offers(Family family, const QString& code);
    // The codes of `configured` a lane of the family offers, in their order.
    static QStringList offered(Family family, const QStringList& configured);

    // The preset voices a model takes by name, in the order a picker lists them; empty when it takes none
    // (it then speaks in its own or the speaker's voice).
    static QStringList voices(Family family, const QString& model);
    // Whether `voice` may go into the model's setup: one of voices(), or any name where the model's page
    // documents more presets than it lists.
    static bool takesVoice(Family family, const QString& model, const QString& voice);

    // Whether the family's setup carries a glossary; where not, only the text shown and kept applies it.
    static bool takesGlossary(Family family);

    // {"setup": …} for Gemini, a "session.update" event for Qwen and OpenAI.
    static QJsonObject build(Family family, const QString& model, const MintOrder& order);

    // The English name of a language code ("zh_tw" → "Traditional Chinese"); the code itself when unknown.
    static QString languageName(const QString& code);
    // The BCP-47 tag the translate model takes for our code, or nothing.
    static std::optional<QString> languageTag(const QString& code);

private:
    static QJsonObject gemini(Family family, const QString& model, const MintOrder& order);
    static QJsonObject qwen(Family family, const MintOrder& order);
    static QJsonObject openai(const MintOrder& order);
};
