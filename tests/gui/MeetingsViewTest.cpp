/*
 * Checks the meetings view against records written by MeetingRecord into its folder. Records reach
 * the view through reload(), choosing a row fills the list of turns, and the search field narrows
 * that list. The manual clock supplies the passing time, so lengths come out exact without
 * waiting.
 */
#include "MainWindow/MeetingsView.h"

#include "ManualScheduler.h"
#include "records/MeetingRecord.h"
#include "support/Localization.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class MeetingsViewTest : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, so the view already exists when the folder is
    // emptied; tests call reload() to bring it up to date.
    void SetUp() override {
        QDir(MeetingRecord::folder()).removeRecursively();
        UILang::setCurrent(UILang::en);
    }
    QPushButton* button(const char* name) const {
        return m_view.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Counts rows in the list's model, so a search has to change the model's rows to be seen here.
    int shownTurns() const { return m_view.turns()->model()->rowCount(); }

    ManualScheduler m_clock;
    MeetingsView m_view;
};

} // namespace

TEST_F(MeetingsViewTest, ListsOpensAndSearchesAMeeting) {
    m_view.reload();
    EXPECT_EQ(m_view.meetings()->count(), 0);
    EXPECT_EQ(m_view.findChild<QLabel*>(u"meetingsPick"_s)->text(), L(u"meetings_none"));

    MeetingRecord record;
    record.begin(u"en"_s, u"ja"_s, u"Fast Live Translation"_s);
    // 3 s here and 62 s before the second turn make 65 s, shown as 1:05 in the older meeting's
    // line.
    m_clock.advance(3s);
    record.append(true, u"予算の話です。"_s, u"About the budget."_s, u"Speaker 2"_s);
    m_clock.advance(62s);
    record.append(false, u"Thanks."_s, u"ありがとう。"_s);
    record.end();
    // The gap puts the second meeting clearly later, so the newest-first order is certain.
    m_clock.advance(10min);
    record.begin(u"zh"_s, u"en"_s, u"x"_s);
    record.append(true, u"Later"_s, u"稍后"_s);
    record.end();

    m_view.reload();
    ASSERT_EQ(m_view.meetings()->count(), 2);
    // Newest first, with date, length, languages, line and turns.
    EXPECT_TRUE(m_view.meetings()->item(0)->text().contains(u"中文"_s));
    const QString older = m_view.meetings()->item(1)->text();
    EXPECT_TRUE(older.contains(u" · 1:05 · English ⇄ 日本語 · Fast Live Translation · 2 turns"_s))
        << older.toStdString();

    m_view.meetings()->setCurrentRow(1);
    EXPECT_EQ(shownTurns(), 2);
    auto* search = m_view.findChild<QLineEdit*>(u"meetingSearch"_s);
    // The searches cover a translation in another letter case, the speaker label, the translation
    // of the other turn, a miss, and clearing the field, which brings both turns back.
    for (const auto& [text, rows] :
         {std::pair{u"BUDGET"_s, 1}, std::pair{u"speaker 2"_s, 1}, std::pair{u"ありがとう"_s, 1},
          std::pair{u"nothing"_s, 0}, std::pair{QString(), 2}}) {
        search->setText(text);
        EXPECT_EQ(shownTurns(), rows) << text.toStdString();
    }
    EXPECT_TRUE(button("meetingRenameButton")->isEnabled());
    EXPECT_TRUE(button("meetingDeleteButton")->isEnabled());
}

TEST_F(MeetingsViewTest, AMeetingBeingRecordedCannotBeRenamedOrTrashed) {
    MeetingRecord record;
    // end() is not called, so the meeting is still being recorded when the view loads it. It is
    // the only one in the emptied folder, hence row 0.
    record.begin(u"en"_s, u"ja"_s, u"x"_s);
    record.append(true, u"a"_s, u"b"_s);
    m_view.reload();
    m_view.meetings()->setCurrentRow(0);
    for (const char* name : {"meetingRenameButton", "meetingDeleteButton"}) {
        EXPECT_FALSE(button(name)->isEnabled()) << name;
        // The tooltip has to give the reason why the button is disabled.
        EXPECT_EQ(button(name)->toolTip(), L(u"meetings_recording"));
    }
    EXPECT_TRUE(button("meetingExportButton")->isEnabled());
}
