#include "support/TextCatalog.h"

#include <QTranslator>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString fileStem(UILang lang) {
    switch (lang) {
    case UILang::zh:
        return u"zh"_s;
    case UILang::zh_tw:
        return u"zh_TW"_s;
    case UILang::ja:
        return u"ja"_s;
    case UILang::en:
        return u"en"_s;
    case UILang::ko:
        return u"ko"_s;
    case UILang::vi:
        return u"vi"_s;
    }
    return u"en"_s;
}

using Translators = std::array<std::unique_ptr<QTranslator>, std::tuple_size_v<decltype(UILang::allCases())>>;

const Translators& translators() {
    static const Translators loaded = [] {
        Translators all;
        for (const UILang lang : UILang::allCases()) {
            auto translator = std::make_unique<QTranslator>();
            // A missing file leaves the language empty, so its lookups fall back to English.
            if (translator->load(u":/texts/orvanta_"_s + fileStem(lang) + u".qm"_s))
                all[lang] = std::move(translator);
        }
        return all;
    }();
    return loaded;
}

} // namespace

QString TextCatalog::find(QStringView id, UILang lang) {
    const auto& translator = translators()[lang];
    if (!translator)
        return {};
    // An id-based catalogue has no context and keeps the id where the source text would be.
    const QString text = translator->translate(nullptr, id.toUtf8().constData());
    return text.isEmpty() ? QString() : text;
}
