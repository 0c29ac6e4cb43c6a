#include "services/VoiceConfig.h"

#include "backend/SetupPayload.h"
#include "common/EngineFamily.h"
#include "common/JsonRead.h"
#include "support/Localization.h"

using namespace Qt::StringLiterals;

const VoiceConfig& VoiceConfig::fallback() {
    static const VoiceConfig config = [] {
        VoiceConfig built;
        built.unitSeconds = 3;
        built.minVelkPoints = 60;
        // Until the backend answers, the default model's languages from the one table.
        built.lanes.insert(
            EngineFamily(EngineFamily::qwen).name(),
            LaneInfo{10, 20, true,
                     SetupPayload::offered(SetupPayload::Family::qwen3,
                                           {u"en"_s, u"zh"_s, u"ja"_s, u"ko"_s, u"vi"_s, u"id"_s, u"hi"_s,
                                            u"ur"_s, u"th"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s, u"pt"_s,
                                            u"ru"_s, u"tr"_s})});
        QStringList every;
        for (const LanguageName& entry : kLanguageNames)
            every.append(entry.code.toString());
        built.lanes.insert(EngineFamily(EngineFamily::gemini).name(), LaneInfo{20, 50, true, every});
        return built;
    }();
    return config;
}

VoiceConfig VoiceConfig::decode(const QJsonObject& answer) {
    VoiceConfig config = fallback();
    if (const auto unit = JsonRead::integer(answer, u"unit_seconds"); unit && *unit > 0)
        config.unitSeconds = *unit;
    if (const auto minimum = JsonRead::integer(answer, u"min_velk_points"))
        config.minVelkPoints = *minimum;
    // A pair in another shape is skipped: the backend checked the glossary it announces.
    for (const QJsonValue& item : JsonRead::array(answer, u"glossary").value_or(QJsonArray{})) {
        if (std::optional<Glossary> pair = Glossary::fromPairJson(item);
            pair && pair->problem() == Glossary::Problem::none)
            config.teamGlossaries.append(std::move(*pair));
    }

    const auto lanes = JsonRead::object(answer, u"lanes");
    if (!lanes)
        return config;
    // One malformed entry discards the whole "lanes" value.
    for (auto it = lanes->begin(); it != lanes->end(); ++it) {
        if (!it.value().isObject())
            return config;
    }
    for (auto it = lanes->begin(); it != lanes->end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const auto tenths = JsonRead::integer(entry, u"tenths_per_unit");
        if (!tenths)
            continue;
        LaneInfo lane;
        lane.tenthsPerUnit = *tenths;
        lane.normalTenthsPerUnit = JsonRead::integer(entry, u"normal_tenths_per_unit").value_or(*tenths);
        lane.isPromo = JsonRead::boolean(entry, u"is_promo").value_or(false);
        if (const auto languages = JsonRead::stringArray(entry, u"languages"))
            lane.languages = *languages;
        else
            lane.languages = config.lanes.value(it.key()).languages;
        lane.model = JsonRead::stringOrEmpty(entry, u"model");
        config.lanes.insert(it.key(), lane);
    }
    return config;
}

Glossary VoiceConfig::glossaryFor(const Glossary& own) const {
    for (const Glossary& team : teamGlossaries) {
        if (team.source == own.source && team.target == own.target)
            return Glossary::merged(team, own);
    }
    return own;
}
