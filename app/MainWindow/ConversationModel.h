#pragma once

#include "MainWindow/TurnRows.h"

#include <QUuid>

class AppModel;
struct Turn;

// The conversation as list rows over the application state's turns, without a copy of them: the finished
// turns oldest first, then the live inbound and the live outbound turn when there are. sync() tells the
// views what changed since the last call. Main thread only.
class ConversationModel : public TurnRows {
    Q_OBJECT

public:
    enum Role { LiveRole = Qt::UserRole + 1 };

    explicit ConversationModel(const AppModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the turn as "Copy all" writes it; accessible text: what a screen reader says; LiveRole.
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows open for editing, which shows their texts for selecting a part (nothing is ever written back).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The turn of a row, finished or live; nullptr outside the rows.
    const Turn* turn(int row) const override;
    bool isLive(int row) const override;
    // The rows' turns as "Copy all" writes them, in the order of the conversation.
    QString text(QList<int> rows) const;

    // Catches up with the state: turns dropped at the front, turns appended, live turns begun, changed or
    // ended. Returns whether a live turn's text changed (its row may need another height).
    bool sync();

private:
    // Row of the live inbound turn, then of the live outbound one; valid only while shown.
    int liveRow(bool inbound) const;
    bool syncLive(bool inbound);

    const AppModel& m_model;
    // What the views were last told: how many finished turns, the last of them, the live rows.
    int m_finished = 0;
    QUuid m_lastFinished;
    QUuid m_liveInbound;
    QUuid m_liveOutbound;
};
