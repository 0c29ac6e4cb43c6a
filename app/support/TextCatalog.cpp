#include "support/TextCatalog.h"

#include <QTranslator>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Translators = std::array<std::unique_ptr<QTranslator>, std::tuple_size_v<decltype(UILang::allCases())>>;

const Translators& translators() {
    static const Translators loaded = [] {
        Translators all;
        for (const UILang lang : UILang::allCases()) {
            auto translator = std::make_unique<QTranslator>();
            // A missing file leaves the language empty, so its lookups fall back to English.
            if (translator->load(u":/texts/orvanta_"_s + TextCatalog::fileCode(lang) + u".qm"_s))
                all[lang] = std::move(translator);
        }
        return all;
    }();
    return loaded;
}

} // namespace

QString TextCatalog::fileCode(UILang lang) {
    return lang == UILang::zh_tw ? u"zh_TW"_s : lang.rawValue();
}

QString TextCatalog::find(QStringView id, UILang lang) {
    const auto& translator = translators()[lang];
    if (!translator)
        return {};
    // An id-based catalogue has no context and keeps the id where the source text would be.
    const QString text = translator->translate(nullptr, id.toUtf8().constData());
    return text.isEmpty() ? QString() : text;
}
