#pragma once

#include "control/Turn.h"

#include <QRect>

class QPainter;
class QTextDocument;

// One turn of the conversation as drawn in the list: the other side's at the leading edge, the user's at
// the trailing edge, each leaving 80 free on the other side; a header (speaker and time), the translation,
// a divider and what was said. A live (unfinished) turn is drawn dimmed. Holds nothing between uses:
// the texts are laid out again on every measure and paint, so only the visible turns cost more than their
// text. Main thread only.
class Bubble {
public:
    // The list's inner margin, also the space between two turns: the first row is this much taller.
    static constexpr int kListMargin = 12;

    Bubble(const Turn& turn, bool live)
        : m_turn(turn)
        , m_live(live) {}

    // The height the turn needs in a row `width` wide, the row's own margins included.
    int height(int width, bool first) const;
    // Draws the turn into a row; `selected` and `focused` mark the turn the user chose.
    void paint(QPainter* painter, const QRect& row, bool first, bool selected, bool focused) const;
    // Where the bubble sits in its row.
    QRect rect(const QRect& row, bool first) const;
    // Where the translation and what was said are drawn: the bubble without its margins and header.
    QRect textRect(const QRect& row, bool first) const;
    // The translation and what was said as a document laid out as the bubble draws them, for selecting a
    // part of them; `document` is emptied first.
    void fill(QTextDocument* document) const;

private:
    const Turn& m_turn;
    bool m_live;
};
