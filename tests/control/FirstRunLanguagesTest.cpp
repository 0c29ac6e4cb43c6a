#include "control/FirstRunLanguages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList split(const char16_t* list) {
    const QString text = QString::fromUtf16(list);
    return text.isEmpty() ? QStringList() : text.split(u',');
}

std::optional<QString> stored(const char16_t* code) {
    return code ? std::optional(QString::fromUtf16(code)) : std::nullopt;
}

} // namespace

// The desktop's lists are written as Qt reads them from LANGUAGE and LANG.
TEST(FirstRunLanguagesTest, DesktopLanguagesChooseBothSides) {
    struct Case {
        const char16_t* preferred;
        const char16_t* storedMine;
        const char16_t* storedTheirs;
        const char16_t* mine;
        const char16_t* theirs;
    };
    const Case cases[] = {
        // LANG=zh_TW.UTF-8
        {u"zh-TW,zh-Hant-TW", nullptr, nullptr, u"zh_tw", u"en"},
        // LANGUAGE=zh_HK:zh
        {u"zh-HK,zh-Hant-HK,zh,zh-Hans-CN,zh-CN", nullptr, nullptr, u"zh_tw", u"en"},
        {u"zh-Hant", nullptr, nullptr, u"zh_tw", u"en"},
        {u"zh-CN,zh-Hans-CN", nullptr, nullptr, u"zh", u"en"},
        {u"ja-JP,ja-Jpan-JP", nullptr, nullptr, u"ja", u"en"},
        {u"ko-KR,ko-Kore-KR", nullptr, nullptr, u"ko", u"en"},
        {u"vi-VN,vi-Latn-VN", nullptr, nullptr, u"vi", u"en"},
        {u"de-DE,de-Latn-DE", nullptr, nullptr, u"de", u"en"},
        // Only the expressive lane offers Nepali.
        {u"ne-NP,ne-Deva-NP", nullptr, nullptr, u"ne", u"en"},
        {u"pt_BR", nullptr, nullptr, u"pt", u"en"},
        // An English speaker meets the next language of the list, English variants passed over.
        {u"en-US,en-Latn-US,en-GB,en-Latn-GB,fr,fr-Latn-FR", nullptr, nullptr, u"en", u"fr"},
        // Nothing beyond English, or nothing usable at all: the other side is left for the user to choose.
        {u"en-US,en-Latn-US", nullptr, nullptr, u"en", u""},
        {u"en-GB,en-Latn-GB", nullptr, nullptr, u"en", u""},
        {u"C", nullptr, nullptr, u"en", u""},
        {u"", nullptr, nullptr, u"en", u""},
        // Languages no lane offers are passed over.
        {u"xx,am-ET,vi", nullptr, nullptr, u"vi", u"en"},
        // A stored choice always wins, and the other side follows it.
        {u"vi-VN", u"fr", u"de", u"fr", u"de"},
        {u"vi-VN", u"en", nullptr, u"en", u"vi"},
        {u"ja-JP", nullptr, u"ko", u"ja", u"ko"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.preferred).toStdString());
        const FirstRunLanguages chosen = FirstRunLanguages::choose(
            split(c.preferred), VoiceConfig::fallback(), stored(c.storedMine), stored(c.storedTheirs));
        EXPECT_EQ(chosen.mine, QString::fromUtf16(c.mine));
        EXPECT_EQ(chosen.theirs, QString::fromUtf16(c.theirs));
    }
}

// A catalogue whose lanes lack English still gives the other side a language they offer.
TEST(FirstRunLanguagesTest, WithoutEnglishTheOtherSideIsOneTheLanesOffer) {
    VoiceConfig config;
    config.lanes.insert(u"qwen"_s, LaneInfo{10, 10, false, {u"ja"_s, u"ko"_s}});
    const FirstRunLanguages chosen = FirstRunLanguages::choose({u"ko-KR"_s}, config, {}, {});
    EXPECT_EQ(chosen.mine, u"ko"_s);
    EXPECT_EQ(chosen.theirs, u"ja"_s);
}
