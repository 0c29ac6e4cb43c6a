#include "subtitles/SubtitleWindowController.h"

#include "subtitles/SubtitlePanel.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString repeated(const QString& unit, int count) {
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(unit.arg(i));
    return parts.join(QString());
}

bool fitsInLines(const QString& text, const QFont& font, int lines) {
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, SubtitleWindowController::kTextWidth, 1 << 20),
                                              Qt::TextWordWrap, text);
    return bounds.height() <= lines * metrics.lineSpacing() + 1 &&
           bounds.width() <= SubtitleWindowController::kTextWidth;
}

QFont pixelFont(int size) {
    QFont font;
    font.setPixelSize(size);
    return font;
}

class SubtitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::remove(u"subtitle_origin"_s);
        Settings::remove(u"overlay_locked"_s);
        UILang::setCurrent(UILang::en);
    }

    static QLabel* field(SubtitleWindowController& subtitles, const QString& name) {
        return subtitles.panel()->findChild<QLabel*>(name);
    }
    static QWidget* part(SubtitleWindowController& subtitles, const QString& name) {
        return subtitles.panel()->findChild<QWidget*>(name);
    }
    static QStringList previousTargets(SubtitleWindowController& subtitles, const QString& side) {
        QStringList shown;
        for (int i = 0; i < 2; ++i) {
            QWidget* row = part(subtitles, side + u"Previous"_s + QString::number(i));
            if (!row->isHidden())
                shown.append(row->findChildren<QLabel*>().front()->text());
        }
        return shown;
    }
};

TEST_F(SubtitleTest, VisibleTailKeepsTheNewestWordsAtACharacterBoundary) {
    struct Case {
        const char* name;
        QString text;
        int pixelSize;
        int lines;
    };
    const Case cases[] = {
        {"english", repeated(u"word%1 "_s, 300), 20, 2},
        {"one line", repeated(u"w%1 "_s, 200), 10, 1},
        {"chinese", repeated(u"这是第%1句话，"_s, 120), 20, 2},
        {"combining accents", repeated(u"e\u0301a\u0300%1 "_s, 200), 16, 2},
        {"flags and families", repeated(u"🇯🇵👨‍👩‍👧%1 "_s, 150), 20, 2},
        {"no spaces", QString(800, u'x'), 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = pixelFont(c.pixelSize);
        const QString tail = SubtitleWindowController::visibleTail(c.text, font, c.lines);
        ASSERT_FALSE(tail.isEmpty());
        ASSERT_LT(tail.size(), c.text.size());
        EXPECT_TRUE(c.text.endsWith(tail));
        EXPECT_TRUE(fitsInLines(tail, font, c.lines));
        // Smallest cut: one more character in front would no longer fit.
        const qsizetype start = c.text.size() - tail.size();
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, c.text);
        boundaries.setPosition(start);
        EXPECT_TRUE(boundaries.isAtBoundary());
        const qsizetype previous = boundaries.toPreviousBoundary();
        EXPECT_FALSE(fitsInLines(c.text.mid(previous), font, c.lines));
    }
    const QFont font = pixelFont(20);
    EXPECT_EQ(SubtitleWindowController::visibleTail(QString(), font, 2), QString());
    EXPECT_EQ(SubtitleWindowController::visibleTail(u"short line"_s, font, 2), u"short line"_s);
}

TEST_F(SubtitleTest, PreviousRowsNeverRepeatTheCurrentCaption) {
    SubtitleWindowController subtitles;
    subtitles.show(false);
    subtitles.update(true, u"s3"_s, u"t3"_s);
    for (int i = 1; i <= 3; ++i)
        subtitles.finish(true, u"s"_s + QString::number(i), u"t"_s + QString::number(i));
    EXPECT_EQ(previousTargets(subtitles, u"inbound"_s), (QStringList{u"t1"_s, u"t2"_s}));
    EXPECT_EQ(field(subtitles, u"inboundTarget"_s)->text(), u"t3"_s);

    // A fourth caption pushes the oldest out; at most two rows are shown.
    subtitles.finish(true, u"s4"_s, u"t4"_s);
    EXPECT_EQ(previousTargets(subtitles, u"inbound"_s), (QStringList{u"t3"_s, u"t4"_s}));

    // A blank translation is not a caption.
    subtitles.finish(true, u"s5"_s, u"  \n"_s);
    EXPECT_EQ(previousTargets(subtitles, u"inbound"_s), (QStringList{u"t3"_s, u"t4"_s}));

    subtitles.clear();
    EXPECT_TRUE(previousTargets(subtitles, u"inbound"_s).isEmpty());
    EXPECT_TRUE(field(subtitles, u"inboundTarget"_s)->text().isEmpty());
    EXPECT_FALSE(subtitles.panel()->isVisible());
}

TEST_F(SubtitleTest, ListenOnlyHidesTheUsersSection) {
    struct Case {
        bool outbound;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.outbound);
        SubtitleWindowController subtitles;
        subtitles.show(c.outbound);
        subtitles.update(true, u"他们说的话"_s, u"what they said"_s);
        subtitles.update(false, u"我说的话"_s, u"what I said"_s);
        subtitles.finish(false, u"上一句"_s, u"earlier"_s);
        subtitles.update(false, u"我说的话"_s, u"what I said"_s);
        for (const QString& name :
             {u"divider"_s, u"outboundHeading"_s, u"outboundTarget"_s, u"outboundSource"_s})
            EXPECT_EQ(part(subtitles, name)->isHidden(), !c.outbound) << name.toStdString();
        EXPECT_EQ(previousTargets(subtitles, u"outbound"_s).size(), c.outbound ? 1 : 0);
        EXPECT_EQ(field(subtitles, u"inboundHeading"_s)->text(), L(u"them"));
        EXPECT_EQ(field(subtitles, u"outboundHeading"_s)->text(), L(u"me"));
    }
}

// Two-way before the user has said anything looks like listen-only: no empty "Me" block makes it taller.
TEST_F(SubtitleTest, ASideWithNothingToReadTakesNoRoom) {
    SubtitleWindowController listenOnly;
    listenOnly.show(false);
    listenOnly.update(true, u"hola"_s, u"hello"_s);
    SubtitleWindowController twoWay;
    twoWay.show(true);
    twoWay.update(true, u"hola"_s, u"hello"_s);
    EXPECT_EQ(twoWay.panel()->height(), listenOnly.panel()->height());
    for (const QString& name : {u"divider"_s, u"outboundHeading"_s, u"outboundTarget"_s, u"outboundSource"_s})
        EXPECT_TRUE(part(twoWay, name)->isHidden()) << name.toStdString();

    // A translation still waiting for its words shows no empty line beneath it either.
    twoWay.update(false, u"ya voy"_s, QString());
    EXPECT_FALSE(part(twoWay, u"outboundHeading"_s)->isHidden());
    EXPECT_FALSE(part(twoWay, u"divider"_s)->isHidden());
    EXPECT_FALSE(part(twoWay, u"outboundSource"_s)->isHidden());
    EXPECT_TRUE(part(twoWay, u"outboundTarget"_s)->isHidden());
    EXPECT_GT(twoWay.panel()->height(), listenOnly.panel()->height());

    // Only the user speaking: the other side's block goes, the user's stays.
    twoWay.clear();
    twoWay.update(false, u"ya voy"_s, u"coming"_s);
    EXPECT_TRUE(part(twoWay, u"inboundHeading"_s)->isHidden());
    EXPECT_TRUE(part(twoWay, u"divider"_s)->isHidden());
    EXPECT_FALSE(part(twoWay, u"outboundTarget"_s)->isHidden());
}

// The first place covers none of the application's windows where the screen leaves room; where it does
// not, it covers the transcript rather than the window's controls, and as little as it can.
TEST_F(SubtitleTest, FirstPlaceStaysClearOfOurWindows) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect visible;
        QList<QRect> ours;
        QPoint expected;
        QSize size = QSize(640, 200);
        QList<QRect> coverable = {};
    };
    const Case cases[] = {
        {"nothing of ours shown: centred, 80 above the bottom", screen, {}, {640, 800}},
        {"window high up", screen, {QRect(440, 40, 1040, 600)}, {640, 800}},
        // A centred window of the first size: the bottom corner beside it covers least, on the transcript's
        // side rather than the Start button's.
        {"centred window", screen, {QRect(440, 180, 1040, 720)}, {1264, 864}},
        {"window on the left", screen, {QRect(0, 100, 1000, 980)}, {1264, 800}},
        {"window on the right", screen, {QRect(920, 100, 1000, 980)}, {16, 800}},
        {"window fills the bottom", screen, {QRect(0, 400, 1920, 680)}, {640, 80}},
        {"screen with a panel at the top", QRect(0, 32, 1366, 736), {}, {363, 488}},
        // A laptop's screen filled by the window: over the transcript, never the controls beside it.
        {"laptop, transcript as wide as the panel",
         QRect(0, 24, 1366, 744),
         {QRect(0, 24, 1366, 744)},
         {563, 294},
         QSize(640, 400),
         {QRect(563, 110, 640, 600)}},
        {"laptop, wide transcript",
         QRect(0, 24, 1366, 744),
         {QRect(0, 24, 1366, 744)},
         {547, 294},
         QSize(640, 400),
         {QRect(403, 110, 800, 600)}},
        {"room beside the window wins over the transcript",
         screen,
         {QRect(440, 40, 1040, 600)},
         {640, 800},
         QSize(640, 200),
         {QRect(840, 120, 640, 500)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubtitleWindowController::firstPlace(c.visible, c.size, c.ours, c.coverable), c.expected);
    }
}

// The first place is chosen for the tallest panel, so it must be a bound on every panel's height.
TEST_F(SubtitleTest, TallestHeightBoundsAFullTwoWayPanel) {
    SubtitleWindowController subtitles;
    subtitles.show(true);
    const QString longText = repeated(u"a rather long translated word%1 "_s, 40);
    for (const bool inbound : {true, false}) {
        for (int i = 0; i < 3; ++i)
            subtitles.finish(inbound, longText + QString::number(i), longText + QString::number(i));
        subtitles.update(inbound, longText, longText);
    }
    const int full = subtitles.panel()->height();
    EXPECT_LE(full, subtitles.tallestHeight());
    EXPECT_GE(full + 64, subtitles.tallestHeight());
}

TEST_F(SubtitleTest, ShowsOnlyOnceThereIsSomethingToRead) {
    SubtitleWindowController subtitles;
    subtitles.show(true);
    EXPECT_FALSE(subtitles.panel()->isVisible());
    subtitles.update(true, QString(), QString());
    EXPECT_FALSE(subtitles.panel()->isVisible());
    subtitles.update(true, u"hola"_s, QString());
    EXPECT_TRUE(subtitles.panel()->isVisible());
    subtitles.hide();
    EXPECT_FALSE(subtitles.panel()->isVisible());
    // Inactive: updates change the texts but do not bring the panel back.
    subtitles.update(true, u"hola"_s, u"hello"_s);
    EXPECT_FALSE(subtitles.panel()->isVisible());
    EXPECT_EQ(field(subtitles, u"inboundTarget"_s)->text(), u"hello"_s);
}

// The choice is the model's to keep; the panel only follows it.
TEST_F(SubtitleTest, LockMakesThePanelClickThrough) {
    SubtitleWindowController subtitles;
    EXPECT_TRUE(subtitles.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    subtitles.update(true, u"x"_s, u"y"_s);
    subtitles.show(false);
    for (const bool locked : {false, true, false}) {
        subtitles.setPositionLocked(locked);
        EXPECT_EQ(subtitles.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput), locked);
        EXPECT_TRUE(subtitles.panel()->isVisible());
    }
    EXPECT_FALSE(Settings::contains(u"overlay_locked"_s));
    const SubtitleWindowController reopened;
    EXPECT_TRUE(reopened.panel()->isLocked());
}

TEST_F(SubtitleTest, DefaultPlacementAndGrowingKeepTheBottomLeftCorner) {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    SubtitleWindowController subtitles;
    subtitles.show(true);
    subtitles.update(true, u"a"_s, u"b"_s);
    QRect frame = subtitles.panel()->geometry();
    EXPECT_EQ(frame.width(), SubtitleWindowController::kPanelWidth);
    EXPECT_EQ(frame.x() + frame.width() / 2, visible.x() + visible.width() / 2);
    EXPECT_EQ(frame.y() + frame.height(), visible.y() + visible.height() - 80);

    const int bottom = frame.y() + frame.height();
    const int shortHeight = frame.height();
    subtitles.update(true, repeated(u"word%1 "_s, 40), repeated(u"longer translation %1 "_s, 40));
    subtitles.finish(true, u"earlier"_s, u"before"_s);
    frame = subtitles.panel()->geometry();
    EXPECT_GT(frame.height(), shortHeight);
    EXPECT_EQ(frame.y() + frame.height(), bottom);
    EXPECT_EQ(Settings::value(u"subtitle_origin"_s), (QVariantList{frame.x(), bottom}));
}

// At start-up the subtitles are built before the main window shows: their first place is chosen when they
// first show, away from the window shown meanwhile and with room to grow there; dragged by the user, they
// grow from where they were dropped.
TEST_F(SubtitleTest, OurPlaceKeepsClearOfTheWindowUntilTheUserMovesIt) {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    SubtitleWindowController subtitles;
    QWidget window;
    // Room beneath for the short panel where it starts, and for the grown one only at the very bottom.
    window.setGeometry(visible.x(), visible.y(), visible.width(), visible.height() * 7 / 10);
    window.show();
    subtitles.show(false);
    subtitles.update(true, u"hola"_s, u"hello"_s);
    QRect frame = subtitles.panel()->geometry();
    EXPECT_FALSE(frame.intersects(window.geometry())) << frame.y() << " " << frame.height();
    EXPECT_EQ(Settings::value(u"subtitle_origin"_s), (QVariantList{frame.x(), frame.y() + frame.height()}));

    const int shortHeight = frame.height();
    const auto grow = [&] {
        subtitles.update(true, repeated(u"word%1 "_s, 40), repeated(u"longer translation %1 "_s, 40));
        subtitles.finish(true, u"earlier"_s, u"before"_s);
        subtitles.finish(true, u"earlier still"_s, u"before that"_s);
        subtitles.update(true, repeated(u"word%1 "_s, 40), repeated(u"longer translation %1 "_s, 40));
    };
    grow();
    frame = subtitles.panel()->geometry();
    ASSERT_GT(frame.height(), shortHeight);
    EXPECT_FALSE(frame.intersects(window.geometry())) << frame.y() << " " << frame.height();

    // Dragged by the user: growing keeps the bottom-left corner wherever that is.
    subtitles.clear();
    subtitles.show(false);
    subtitles.update(true, u"hola"_s, u"hello"_s);
    const QPoint dropped(visible.x() + 20, visible.y() + visible.height() / 2 + 40);
    subtitles.panel()->move(dropped.x(), dropped.y() - subtitles.panel()->height());
    Q_EMIT subtitles.panel()->dragged();
    grow();
    frame = subtitles.panel()->geometry();
    EXPECT_EQ(QPoint(frame.x(), frame.y() + frame.height()), dropped);
}

TEST_F(SubtitleTest, KeptOnScreen) {
    const QRect left(0, 0, 1920, 1040);
    const QRect right(1920, 0, 1280, 760);
    struct Case {
        const char* name;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", {100, 500, 640, 120}, {100, 500, 640, 120}},
        {"past the right edge", {1800, 500, 640, 120}, {1280, 500, 640, 120}},
        {"below the bottom", {100, 1000, 640, 120}, {100, 920, 640, 120}},
        {"above the top", {100, -50, 640, 120}, {100, 0, 640, 120}},
        {"on the second screen", {2500, 700, 640, 120}, {2500, 640, 640, 120}},
        {"vanished screen", {5000, 3000, 640, 120}, {1280, 920, 640, 120}},
        {"taller than the screen", {100, 100, 640, 1200}, {100, -160, 640, 1200}},
        {"wider than the screen", {300, 100, 2000, 120}, {0, 100, 2000, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubtitleWindowController::keptOnScreen(c.frame, {left, right}, left), c.expected);
    }
}

TEST_F(SubtitleTest, ASavedOriginOffEveryScreenIsPulledBack) {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QVariant saved;
        bool usesSaved;
        bool centred;
    };
    const Case cases[] = {
        {"on screen", QVariantList{40, 300}, true, false},
        {"vanished display", QVariantList{9000, 7000}, false, false},
        {"three numbers", QVariantList{1, 2, 3}, false, true},
        {"text", QVariantList{u"1"_s, u"2"_s}, false, true},
        {"not a list", u"40,300"_s, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::set(u"subtitle_origin"_s, c.saved);
        SubtitleWindowController subtitles;
        subtitles.show(false);
        const QRect frame = subtitles.panel()->geometry();
        EXPECT_TRUE(visible.contains(frame)) << frame.x() << "," << frame.y();
        if (c.usesSaved) {
            EXPECT_EQ(QPoint(frame.x(), frame.y() + frame.height()), QPoint(40, 300));
        }
        if (c.centred) {
            EXPECT_EQ(frame.x() + frame.width() / 2, visible.x() + visible.width() / 2);
        }
    }
}

} // namespace

TEST_F(SubtitleTest, WithoutACompositorThePanelIsOpaque) {
    SubtitleWindowController subtitles;
    subtitles.show(false);
    subtitles.update(true, u"hola"_s, u"hello"_s);
    SubtitlePanel* panel = subtitles.panel();
    // Off X11 a compositor is taken for granted.
    EXPECT_TRUE(panel->isComposited());
    struct Case {
        bool composited;
        int cornerAlpha;
        int middleAlpha;
    };
    for (const Case c : {Case{true, 0, 219}, Case{false, 255, 255}}) {
        SCOPED_TRACE(c.composited ? "composited" : "no compositor");
        panel->setComposited(c.composited);
        const QImage image = panel->grab().toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), c.cornerAlpha);
        EXPECT_NEAR(qAlpha(image.pixel(image.width() / 2, image.height() - 3)), c.middleAlpha, 1);
        // An opaque panel is the theme's window colour, not black.
        if (!c.composited) {
            EXPECT_EQ(QColor(image.pixel(4, image.height() / 2)).rgb(),
                      panel->palette().color(QPalette::Window).rgb());
        }
    }
}
