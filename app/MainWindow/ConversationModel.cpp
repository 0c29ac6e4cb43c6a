#include "MainWindow/ConversationModel.h"

#include "MainWindow/Bubble.h"
#include "control/AppModel.h"

#include <algorithm>

ConversationModel::ConversationModel(const AppModel& model, QObject* parent)
    : TurnRows(parent)
    , m_model(model) {
    sync();
}

int ConversationModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_finished + (m_liveInbound.isNull() ? 0 : 1) + (m_liveOutbound.isNull() ? 0 : 1);
}

int ConversationModel::liveRow(bool inbound) const {
    return m_finished + (!inbound && !m_liveInbound.isNull() ? 1 : 0);
}

const Turn* ConversationModel::turn(int row) const {
    if (row < 0)
        return nullptr;
    if (row < m_finished)
        return row < m_model.turns().size() ? &m_model.turns().at(row) : nullptr;
    for (const bool inbound : {true, false}) {
        const std::optional<Turn>& live = inbound ? m_model.liveInbound() : m_model.liveOutbound();
        if (!(inbound ? m_liveInbound : m_liveOutbound).isNull() && row == liveRow(inbound) && live)
            return &*live;
    }
    return nullptr;
}

bool ConversationModel::isLive(int row) const {
    return row >= m_finished && row < rowCount();
}

QVariant ConversationModel::data(const QModelIndex& index, int role) const {
    const Turn* shown = index.isValid() ? turn(index.row()) : nullptr;
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shown->text();
    case Qt::AccessibleTextRole:
        return Bubble(*shown, isLive(index.row())).spokenText();
    case LiveRole:
        return isLive(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags ConversationModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

QString ConversationModel::text(QList<int> rows) const {
    std::sort(rows.begin(), rows.end());
    QStringList blocks;
    for (const int row : rows) {
        if (const Turn* shown = turn(row))
            blocks.append(shown->text());
    }
    return blocks.join(u"\n\n");
}

bool ConversationModel::sync() {
    const QList<Turn>& turns = m_model.turns();
    // The transcript grows at the end and loses turns at the front (or is cleared), so the last turn shown
    // tells both: where it is now, and what came after it.
    qsizetype kept = -1;
    if (m_finished > 0) {
        for (qsizetype i = turns.size() - 1; i >= 0; --i) {
            if (turns[i].id == m_lastFinished) {
                kept = i;
                break;
            }
        }
    }
    const int dropped = kept < 0 ? m_finished : m_finished - 1 - static_cast<int>(kept);
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_finished -= dropped;
        endRemoveRows();
    }
    if (turns.size() > m_finished) {
        beginInsertRows({}, m_finished, static_cast<int>(turns.size()) - 1);
        m_finished = static_cast<int>(turns.size());
        endInsertRows();
    }
    m_lastFinished = turns.isEmpty() ? QUuid() : turns.last().id;
    const bool inboundChanged = syncLive(true);
    const bool outboundChanged = syncLive(false);
    return inboundChanged || outboundChanged;
}

bool ConversationModel::syncLive(bool inbound) {
    const std::optional<Turn>& live = inbound ? m_model.liveInbound() : m_model.liveOutbound();
    QUuid& shown = inbound ? m_liveInbound : m_liveOutbound;
    // Every new text of a live turn is a new turn value with a new id.
    const QUuid now = live ? live->id : QUuid();
    if (now == shown)
        return false;
    const int row = liveRow(inbound);
    if (shown.isNull()) {
        beginInsertRows({}, row, row);
        shown = now;
        endInsertRows();
    } else if (now.isNull()) {
        beginRemoveRows({}, row, row);
        shown = QUuid();
        endRemoveRows();
    } else {
        shown = now;
        Q_EMIT dataChanged(index(row), index(row));
    }
    return true;
}
