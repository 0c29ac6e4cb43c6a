#include "control/Mode.h"

#include "support/Localization.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ModeTest, RawValuesAndProperties) {
    struct Case {
        Mode mode;
        const char16_t* raw;
        const char16_t* icon;
        bool needsDevice;
        bool runsTranslator;
    };
    const Case cases[] = {
        {Mode::off, u"off", u"mic.slash", false, false},
        {Mode::passthrough, u"passthrough", u"mic", true, false},
        {Mode::tone, u"tone", u"waveform", true, false},
        {Mode::twoWay, u"translate", u"character.bubble", true, true},
        {Mode::listenOnly, u"listenOnly", u"ear", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mode.rawValue(), QStringView(c.raw));
        EXPECT_EQ(Mode::fromRawValue(c.raw), c.mode);
        EXPECT_EQ(c.mode.iconName(), QStringView(c.icon));
        EXPECT_EQ(c.mode.needsVirtualDevice(), c.needsDevice);
        EXPECT_EQ(c.mode.runsTranslator(), c.runsTranslator);
    }
    for (const char16_t* wrong : {u"listenonly", u"Off", u"OFF", u"", u"duplex"})
        EXPECT_FALSE(Mode::fromRawValue(wrong)) << QString::fromUtf16(wrong).toStdString();
}

TEST(ModeTest, TitlesFollowTheInterfaceLanguage) {
    UILang::setCurrent(UILang::en);
    EXPECT_EQ(Mode(Mode::twoWay).title(), u"Two-way"_s);
    EXPECT_EQ(Mode(Mode::listenOnly).title(), u"Listen only"_s);
    UILang::setCurrent(UILang::ja);
    EXPECT_EQ(Mode(Mode::listenOnly).title(), L(u"mode_listen"));
    EXPECT_NE(Mode(Mode::listenOnly).title(), u"Listen only"_s);
}
