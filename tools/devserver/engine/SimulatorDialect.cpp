#include "SimulatorDialect.h"

#include "GeminiSimulatorDialect.h"
#include "QwenSimulatorDialect.h"
#include "SetupPayload.h"

using namespace Qt::StringLiterals;

std::unique_ptr<SimulatorDialect> SimulatorDialect::forEngine(const QString& engine,
                                                              const EngineGrants::Grant& grant) {
    if (engine == u"qwen")
        return std::make_unique<QwenSimulatorDialect>(grant.model);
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
