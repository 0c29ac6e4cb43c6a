/*
 * Keeps the voice preference in Settings and checks it against SetupPayload's list of voices both
 * when it is stored and when it is read back.
 */
#include "services/OwnKeyVoices.h"

#include "backend/SetupPayload.h"
#include "support/Settings.h"

using namespace Qt::StringLiterals;

QString OwnKeyVoices::modelOf(const QString& laneKey) {
    // Any key other than "qwen" gets the Gemini default.
    return QString::fromLatin1(laneKey == u"qwen" ? SetupPayload::kDefaultQwenModel
                                                  : SetupPayload::kDefaultGeminiModel);
}

QStringList OwnKeyVoices::offered(const QString& laneKey) {
    const QString model = modelOf(laneKey);
    const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(laneKey, model);
    return family ? SetupPayload::voices(*family, model) : QStringList{};
}

QString OwnKeyVoices::chosen(const QString& laneKey, const QString& model) {
    const QString voice = Settings::string(settingKey(laneKey, model)).value_or(QString());
    const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(laneKey, model);
    // Checked again on reading, since the list may have changed after the voice was stored; the
    // stored value itself is left in place.
    if (voice.isEmpty() || !family || !SetupPayload::voices(*family, model).contains(voice))
        return {};
    return voice;
}

void OwnKeyVoices::choose(const QString& laneKey, const QString& model, const QString& voice) {
    const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(laneKey, model);
    // A voice the model does not list also clears the earlier choice.
    if (voice.isEmpty() || !family || !SetupPayload::voices(*family, model).contains(voice))
        Settings::remove(settingKey(laneKey, model));
    else
        Settings::set(settingKey(laneKey, model), voice);
}

QString OwnKeyVoices::settingKey(const QString& laneKey, const QString& model) {
    // One arg call fills both places in a single pass, so a "%2" inside the lane key would not be
    // replaced.
    return u"orvanta.ownKey.voice.%1.%2"_s.arg(laneKey, model);
}
