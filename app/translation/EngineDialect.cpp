#include "translation/EngineDialect.h"

#include "common/EngineFamily.h"
#include "translation/GeminiDialect.h"
#include "translation/OpenAiDialect.h"
#include "translation/QwenDialect.h"

std::unique_ptr<EngineDialect> EngineDialect::forEngine(const QString& engine, const QString& model) {
    switch (EngineFamily::of(engine).value()) {
    case EngineFamily::qwen:
        return std::make_unique<QwenDialect>(model);
    case EngineFamily::openai:
        return std::make_unique<OpenAiDialect>();
    case EngineFamily::gemini:
        break;
    }
    return std::make_unique<GeminiDialect>();
}
