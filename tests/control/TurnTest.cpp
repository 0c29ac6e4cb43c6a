#include "control/Turn.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The time of a turn in each interface language's locale: seconds, no date, no time zone, and no letters
// Qt does not know how to fill.
TEST(TurnTest, ClockTextInEveryLocale) {
    struct Case {
        const char16_t* locale;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"zh_TW", u"下午1:18:43"},        {u"zh_CN", u"13:18:43"}, {u"ja_JP", u"13時18分43秒"},
        {u"ko_KR", u"오후 1시 18분 43초"}, {u"vi_VN", u"13:18:43"}, {u"en_US", u"1:18:43 PM"},
    };
    const QLocale previous;
    Turn turn(true, u"a"_s, u"b"_s);
    turn.time = QDateTime(QDate(2026, 3, 4), QTime(13, 18, 43));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.locale).toStdString());
        QLocale::setDefault(QLocale(QString::fromUtf16(c.locale)));
        EXPECT_EQ(turn.clockText(), QString::fromUtf16(c.expected));
    }
    QLocale::setDefault(previous);
}
