#pragma once

#include "control/Turn.h"

#include <QWidget>

class QLabel;

// One turn of the conversation: the other side's at the leading edge, the user's at the trailing edge.
// A live (unfinished) turn is drawn dimmed.
class Bubble : public QWidget {
    Q_OBJECT

public:
    Bubble(const Turn& turn, bool live, QWidget* parent = nullptr);
    void setTurn(const Turn& turn);
    const Turn& turn() const { return m_turn; }
    bool isLive() const { return m_live; }

private:
    Turn m_turn;
    bool m_live;
    QLabel* m_header;
    QLabel* m_target;
    QWidget* m_divider;
    QLabel* m_source;
};
