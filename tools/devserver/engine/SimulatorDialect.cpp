#include "SimulatorDialect.h"

#include "EngineFamily.h"
#include "GeminiSimulatorDialect.h"
#include "OpenAiSimulatorDialect.h"
#include "QwenSimulatorDialect.h"

using namespace Qt::StringLiterals;

std::unique_ptr<SimulatorDialect> SimulatorDialect::forEngine(const QString& engine,
                                                              const EngineGrants::Grant& grant) {
    if (EngineFamily::of(engine) == EngineFamily::qwen)
        return std::make_unique<QwenSimulatorDialect>(grant.model);
    if (EngineFamily::of(engine) == EngineFamily::openai)
        return std::make_unique<OpenAiSimulatorDialect>(grant.model, grant.targetLanguage);
    return std::make_unique<GeminiSimulatorDialect>(grant.inputSampleRate,
                                                    grant.model.contains(u"live-translate"));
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
