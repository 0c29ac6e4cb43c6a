#pragma once

#include "control/Turn.h"
#include "control/TurnRows.h"

#include <QList>

#include <optional>

// The conversation, and the list rows the transcript shows of it: the finished turns oldest first (at most
// kMaxTurns kept), then the live inbound and the live outbound turn when there are. Every change is told
// to the views as it happens, then `changed`. Main thread only.
class Conversation : public TurnRows {
    Q_OBJECT

public:
    enum Role { LiveRole = Qt::UserRole + 1 };
    static constexpr qsizetype kMaxTurns = 1000;

    explicit Conversation(QObject* parent = nullptr);

    const QList<Turn>& turns() const { return m_turns; }
    const std::optional<Turn>& liveInbound() const { return m_liveInbound; }
    const std::optional<Turn>& liveOutbound() const { return m_liveOutbound; }
    void setLiveInbound(const std::optional<Turn>& turn);
    void setLiveOutbound(const std::optional<Turn>& turn);
    // Replaces the in-progress turn of one direction; both texts empty removes it.
    void live(bool inbound, const QString& source, const QString& target);
    // Closes the turn of one direction and appends it to the transcript.
    void finish(bool inbound, const QString& source, const QString& target, const QString& speaker = {},
                const QString& detectedLanguage = {});
    void clear();
    // A meeting starts: the turns from here on are the current meeting's.
    void beginMeeting();
    // The current meeting's transcript as plain text, the turns' own texts an empty line apart.
    QString text() const;
    // The rows' turns as text(), in the order of the conversation.
    QString text(QList<int> rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the turn's text; accessible text: what a screen reader says; LiveRole.
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows open for editing, which shows their texts for selecting a part (nothing is ever written back).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    const Turn* turn(int row) const override;
    bool isLive(int row) const override;

Q_SIGNALS:
    void changed();

private:
    // Row of the live turn of a direction, shown or about to be.
    int liveRow(bool inbound) const;
    void setLive(bool inbound, const std::optional<Turn>& turn);

    QList<Turn> m_turns;
    // Where the current meeting's turns begin in m_turns.
    qsizetype m_meetingStart = 0;
    std::optional<Turn> m_liveInbound;
    std::optional<Turn> m_liveOutbound;
};
