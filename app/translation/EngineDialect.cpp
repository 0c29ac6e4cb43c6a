#include "translation/EngineDialect.h"

#include "translation/GeminiDialect.h"
#include "translation/OpenAiDialect.h"
#include "translation/QwenDialect.h"

std::unique_ptr<EngineDialect> EngineDialect::forEngine(const QString& engine, const QString& model) {
    if (engine == u"qwen")
        return std::make_unique<QwenDialect>(model);
    if (engine == u"openai")
        return std::make_unique<OpenAiDialect>();
    return std::make_unique<GeminiDialect>();
}
