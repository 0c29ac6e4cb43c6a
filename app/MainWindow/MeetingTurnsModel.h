#pragma once

#include "control/Turn.h"
#include "control/TurnRows.h"

#include <QList>

struct Meeting;

// A kept meeting's turns as rows for the bubbles, read-only, narrowed to the turns whose texts or speaker
// contain the search text. Main thread only.
class MeetingTurnsModel : public TurnRows {
    Q_OBJECT

public:
    explicit MeetingTurnsModel(QObject* parent = nullptr);

    void setMeeting(const Meeting& meeting);
    // Case-insensitive; empty shows every turn.
    void setSearch(const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the turn as "Copy all" writes it; accessible text: what a screen reader says.
    QVariant data(const QModelIndex& index, int role) const override;
    // Open for editing, which shows the texts for selecting a part (nothing is written back).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    const Turn* turn(int row) const override;
    bool isLive(int) const override { return false; }

private:
    void select();

    QList<Turn> m_turns;
    QString m_search;
    // Indices into m_turns of the rows shown.
    QList<int> m_shown;
};
