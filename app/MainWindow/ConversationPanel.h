#pragma once

#include "support/Scheduler.h"

#include <QWidget>

class AppModel;
class Conversation;
class QLabel;
class QListView;
class QStackedWidget;

// The bilingual transcript: a list of bubbles, the finished turns and then the live ones, newest in view.
// Only the visible bubbles are drawn; a turn costs its texts and its remembered height.
class ConversationPanel : public QWidget {
    Q_OBJECT

public:
    explicit ConversationPanel(AppModel& model, QWidget* parent = nullptr);
    ~ConversationPanel() override;
    // Header texts and tips.
    void refresh();
    QListView* list() const { return m_list; }
    // Where the turns are shown, in desktop coordinates: the subtitles repeat the newest, so they may cover
    // it.
    QRect transcriptArea() const;
    Conversation* conversation() const { return m_conversation; }

private:
    // Shows the list or the empty page, scrolling to the end when something new arrived.
    void sync();

    AppModel& m_model;
    QLabel* m_languages;
    QLabel* m_headsetTip;
    QLabel* m_micHint;
    QStackedWidget* m_pages;
    QListView* m_list;
    Conversation* m_conversation;
    qsizetype m_shownCount = 0;
    QString m_shownInbound;
    QString m_shownOutbound;
    // Puts the copy button's own title back after it said "Copied".
    Scheduler::TaskId m_copiedTask = 0;
};
