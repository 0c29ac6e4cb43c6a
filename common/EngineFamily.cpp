#include "common/EngineFamily.h"

using namespace Qt::StringLiterals;

std::optional<EngineFamily> EngineFamily::fromName(QStringView name) {
    for (const EngineFamily family : all()) {
        if (name == family.name())
            return family;
    }
    return std::nullopt;
}

QList<EngineFamily> EngineFamily::all() {
    return {gemini, qwen, openai};
}

QString EngineFamily::name() const {
    switch (m_value) {
    case gemini:
        return u"gemini"_s;
    case qwen:
        return u"qwen"_s;
    case openai:
        return u"openai"_s;
    }
    return {};
}
