/*
 * Keeps a copy of the meeting's turns and, apart from it, the indices of those that match the
 * search. A new meeting or search text rebuilds the indices inside a model reset, and row lookups
 * go through them, so a row is a position in the filtered list, not in the meeting.
 */
#include "MainWindow/MeetingTurnsModel.h"

#include "MainWindow/Bubble.h"
#include "control/AppModel.h"
#include "records/Meeting.h"

MeetingTurnsModel::MeetingTurnsModel(QObject* parent)
    : TurnRows(parent) {}

void MeetingTurnsModel::setMeeting(const Meeting& meeting) {
    beginResetModel();
    m_turns.clear();
    for (const MeetingTurn& kept : meeting.turns) {
        Turn turn(kept.inbound, kept.source, kept.target);
        turn.time = kept.started;
        turn.speaker = kept.speaker;
        turn.detectedLanguage = kept.language;
        m_turns.append(turn);
    }
    select();
    endResetModel();
}

void MeetingTurnsModel::setSearch(const QString& text) {
    // Only the trimmed text counts: a space typed after a word changes nothing, and the view is
    // spared a reset, which would drop its current row.
    if (text.trimmed() == m_search)
        return;
    beginResetModel();
    m_search = text.trimmed();
    select();
    endResetModel();
}

void MeetingTurnsModel::select() {
    m_shown.clear();
    for (int i = 0; i < m_turns.size(); ++i) {
        const Turn& turn = m_turns[i];
        if (m_search.isEmpty() || turn.source.contains(m_search, Qt::CaseInsensitive) ||
            turn.target.contains(m_search, Qt::CaseInsensitive) ||
            turn.speaker.contains(m_search, Qt::CaseInsensitive))
            m_shown.append(i);
    }
}

int MeetingTurnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

// The pointer leads into m_turns and holds until the next setMeeting(); a row outside the filtered
// list gives null.
const Turn* MeetingTurnsModel::turn(int row) const {
    return row >= 0 && row < m_shown.size() ? &m_turns[m_shown[row]] : nullptr;
}

QVariant MeetingTurnsModel::data(const QModelIndex& index, int role) const {
    const Turn* shown = index.isValid() ? turn(index.row()) : nullptr;
    if (!shown)
        return {};
    if (role == Qt::DisplayRole)
        return shown->text();
    if (role == Qt::AccessibleTextRole)
        return shown->spokenText();
    return {};
}

Qt::ItemFlags MeetingTurnsModel::flags(const QModelIndex& index) const {
    return TurnRows::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}
