#include "devserver/engine/SimulatorDialect.h"

#include "backend/SetupPayload.h"
#include "common/EngineFamily.h"
#include "devserver/engine/GeminiSimulatorDialect.h"
#include "devserver/engine/OpenAiSimulatorDialect.h"
#include "devserver/engine/QwenSimulatorDialect.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::unique_ptr<SimulatorDialect> SimulatorDialect::forEngine(const QString& engine,
                                                              const EngineGrants::Grant& grant) {
    if (EngineFamily::of(engine) == EngineFamily::qwen)
        return std::make_unique<QwenSimulatorDialect>(grant.model);
    if (EngineFamily::of(engine) == EngineFamily::openai)
        return std::make_unique<OpenAiSimulatorDialect>(grant.model, grant.targetLanguage);
    const std::optional<SetupPayload::Family> family = SetupPayload::familyOf(engine, grant.model);
    const bool translate = family == SetupPayload::Family::geminiTranslate;
    // The simulator "hears" the lane's source language.
    return std::make_unique<GeminiSimulatorDialect>(
        grant.inputSampleRate, translate,
        translate ? SetupPayload::languageTag(grant.sourceLanguage).value_or(grant.sourceLanguage)
                  : QString());
}

QString SimulatorDialect::clipped(const QString& text) {
    return text.size() <= 32 ? text : text.left(32) + u"…"_s;
}

std::optional<QByteArray> SimulatorDialect::strictBase64(const QString& text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QString> SimulatorDialect::unexpected(const QJsonObject& message,
                                                    const QList<EventShape>& shapes,
                                                    const QString& missingType) {
    const QJsonValue type = message.value(u"type"_s);
    if (!type.isString())
        return missingType;
    const auto shape = std::find_if(shapes.cbegin(), shapes.cend(), [&type](const EventShape& candidate) {
        return candidate.type == type.toString();
    });
    if (shape == shapes.cend()) {
        QStringList types;
        for (const EventShape& known : shapes)
            types.append(u"'"_s + known.type + u"'"_s);
        const QString last = types.takeLast();
        return u"Invalid value: '%1'. Supported values are: %2 and %3."_s.arg(clipped(type.toString()),
                                                                              types.join(u", "_s), last);
    }
    for (const QString& name : message.keys()) {
        if (!shape->members.contains(name))
            return u"Unknown parameter: '%1'."_s.arg(clipped(name));
    }
    return std::nullopt;
}
