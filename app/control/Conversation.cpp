/*
 * Keeps the finished turns and up to one live turn per direction, and presents them as one list:
 * finished rows first, then live inbound, then live outbound. Live updates go through setLive,
 * which turns each new value into an update, insertion or removal of a single row; finish takes
 * the live row away and appends the final text instead. Row numbers come from liveRow and are
 * resolved back by turn, so the two must agree on this order.
 */
#include "control/Conversation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

Conversation::Conversation(QObject* parent)
    : TurnRows(parent) {}

void Conversation::setLiveInbound(const std::optional<Turn>& turn) {
    setLive(true, turn);
}

void Conversation::setLiveOutbound(const std::optional<Turn>& turn) {
    setLive(false, turn);
}

// With 5 finished turns and both directions live, inbound is row 5 and outbound row 6; without a
// live inbound turn, outbound is row 5.
int Conversation::liveRow(bool inbound) const {
    return int(m_turns.size()) + (!inbound && m_liveInbound ? 1 : 0);
}

void Conversation::setLive(bool inbound, const std::optional<Turn>& turn) {
    std::optional<Turn>& shown = inbound ? m_liveInbound : m_liveOutbound;
    const int row = liveRow(inbound);
    // The begin and end calls must bracket the change itself, or views would see a row count that
    // differs from what was announced. Going from empty to empty touches no row, yet `changed` is
    // still emitted.
    if (shown && turn) {
        shown = turn;
        Q_EMIT dataChanged(index(row), index(row));
    } else if (turn) {
        beginInsertRows({}, row, row);
        shown = turn;
        endInsertRows();
    } else if (shown) {
        beginRemoveRows({}, row, row);
        shown.reset();
        endRemoveRows();
    }
    Q_EMIT changed();
}

void Conversation::live(bool inbound, const QString& source, const QString& target) {
    std::optional<Turn> turn;
    if (!source.isEmpty() || !target.isEmpty())
        turn = Turn(inbound, source, target);
    setLive(inbound, turn);
}

void Conversation::finish(bool inbound, const QString& source, const QString& target, const QString& speaker,
                          const QString& detectedLanguage) {
    if (std::optional<Turn>& shown = inbound ? m_liveInbound : m_liveOutbound) {
        const int row = liveRow(inbound);
        beginRemoveRows({}, row, row);
        shown.reset();
        endRemoveRows();
    }
    if (!source.isEmpty() || !target.isEmpty()) {
        Turn turn(inbound, source, target);
        turn.speaker = speaker;
        turn.detectedLanguage = detectedLanguage;
        // The other direction's live turn may still be shown; it sits behind this row and moves
        // down by one.
        const int row = int(m_turns.size());
        beginInsertRows({}, row, row);
        m_turns.append(turn);
        endInsertRows();
        if (m_turns.size() > kMaxTurns) {
            const qsizetype dropped = m_turns.size() - kMaxTurns;
            beginRemoveRows({}, 0, int(dropped) - 1);
            m_turns.remove(0, dropped);
            // At 1001 turns one is dropped, so a meeting start of 400 becomes 399. The floor of 0
            // covers a meeting that has itself lost its oldest turns.
            m_meetingStart = std::max<qsizetype>(0, m_meetingStart - dropped);
            endRemoveRows();
        }
    }
    Q_EMIT changed();
}

void Conversation::clear() {
    beginResetModel();
    m_turns.clear();
    m_meetingStart = 0;
    m_liveInbound.reset();
    m_liveOutbound.reset();
    endResetModel();
    Q_EMIT changed();
}

void Conversation::beginMeeting() {
    m_meetingStart = m_turns.size();
}

QString Conversation::text() const {
    QStringList blocks;
    blocks.reserve(m_turns.size() - m_meetingStart);
    for (const Turn& turn : m_turns.sliced(m_meetingStart))
        blocks.append(turn.text());
    return blocks.join(u"\n\n"_s);
}

QString Conversation::text(QList<int> rows) const {
    // The list is a copy, so the caller's order stays. Rows that turn() can't resolve are skipped,
    // and a repeated row is repeated in the text.
    std::sort(rows.begin(), rows.end());
    QStringList blocks;
    for (const int row : rows) {
        if (const Turn* shown = turn(row))
            blocks.append(shown->text());
    }
    return blocks.join(u"\n\n"_s);
}

int Conversation::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return int(m_turns.size()) + (m_liveInbound ? 1 : 0) + (m_liveOutbound ? 1 : 0);
}

// The pointer leads into the model's own storage, so use it before the next change to the turns.
const Turn* Conversation::turn(int row) const {
    if (row < 0)
        return nullptr;
    if (row < m_turns.size())
        return &m_turns.at(row);
    if (m_liveInbound && row == liveRow(true))
        return &*m_liveInbound;
    if (m_liveOutbound && row == liveRow(false))
        return &*m_liveOutbound;
    return nullptr;
}

bool Conversation::isLive(int row) const {
    return row >= m_turns.size() && row < rowCount();
}

QVariant Conversation::data(const QModelIndex& index, int role) const {
    const Turn* shown = index.isValid() ? turn(index.row()) : nullptr;
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shown->text();
    case Qt::AccessibleTextRole:
        return shown->spokenText();
    case LiveRole:
        return isLive(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags Conversation::flags(const QModelIndex& index) const {
    return TurnRows::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}
