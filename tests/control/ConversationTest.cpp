/*
 * Drives one Conversation through live, finished and cleared turns and reads it back as a list
 * model. The steps build on each other: the signal spies count from the first change on, so the
 * expected totals include every step before the comparison.
 */
#include "control/Conversation.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every change is told to the views as the rows it changes, in order (Qt's model tester checks each signal
// against the rows before and after), so a view never shows a turn where another one is.
TEST(ConversationTest, TheRowsFollowEveryChange) {
    Conversation conversation;
    QAbstractItemModelTester tester(&conversation, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&conversation, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&conversation, &QAbstractItemModel::rowsRemoved);
    QSignalSpy edited(&conversation, &QAbstractItemModel::dataChanged);
    // Shows each row as the second line of its display text, the translation, with an ellipsis
    // while the turn is live.
    const auto rows = [&] {
        QStringList shown;
        for (int row = 0; row < conversation.rowCount(); ++row)
            shown.append(
                conversation.data(conversation.index(row), Qt::DisplayRole).toString().section(u'\n', 1, 1) +
                (conversation.isLive(row) ? u"…"_s : QString()));
        return shown;
    };

    conversation.live(false, u"hola"_s, u"hi"_s);
    conversation.live(true, u"bonjour"_s, u"hello"_s);
    EXPECT_EQ(rows(), (QStringList{u"hello…"_s, u"hi…"_s}));
    conversation.live(true, u"bonjour toi"_s, u"hello you"_s);
    EXPECT_EQ(edited.size(), 1) << "a live turn's new text is the same row";
    conversation.finish(true, u"bonjour toi"_s, u"hello you"_s);
    EXPECT_EQ(rows(), (QStringList{u"hello you"_s, u"hi…"_s}));
    // Finishing with empty texts drops the live row and adds none. Hence three inserts, two live
    // rows and one finished, and two removals, one for each live row.
    conversation.finish(false, QString(), QString());
    EXPECT_EQ(rows(), QStringList{u"hello you"_s});
    EXPECT_EQ(inserted.size(), 3);
    EXPECT_EQ(removed.size(), 2);

    conversation.beginMeeting();
    for (int i = 0; i < Conversation::kMaxTurns; ++i)
        conversation.finish(i % 2 == 0, u"dicho"_s, QString::number(i));
    EXPECT_EQ(conversation.rowCount(), Conversation::kMaxTurns);
    EXPECT_EQ(rows().first(), u"0"_s) << "the oldest turn went first";
    EXPECT_EQ(conversation.text().count(u"\n\n"_s), Conversation::kMaxTurns - 1);

    // Clearing has to take the still open turn along with the finished ones.
    conversation.live(true, u"x"_s, u"y"_s);
    conversation.clear();
    EXPECT_EQ(conversation.rowCount(), 0);
    EXPECT_TRUE(conversation.text().isEmpty());
}
