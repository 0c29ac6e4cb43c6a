#include "translation/EngineDialect.h"

#include "EngineFamily.h"
#include "translation/GeminiDialect.h"
#include "translation/OpenAiDialect.h"
#include "translation/QwenDialect.h"

std::unique_ptr<EngineDialect> EngineDialect::forEngine(const QString& engine, const QString& model) {
    if (EngineFamily::of(engine) == EngineFamily::qwen)
        return std::make_unique<QwenDialect>(model);
    if (engine == u"openai")
        return std::make_unique<OpenAiDialect>();
    return std::make_unique<GeminiDialect>();
}
