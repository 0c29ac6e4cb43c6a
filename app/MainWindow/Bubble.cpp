#include "MainWindow/Bubble.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "support/Localization.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// Free space on the side away from the speaker.
constexpr int kSideRoom = 80;
constexpr int kPaddingX = 14;
constexpr int kPaddingY = 10;
constexpr int kGap = 6;
constexpr qreal kRadius = 16;

QFont headerFont() {
    return ViewKit::font(10.5, QFont::DemiBold);
}
QFont targetFont() {
    return ViewKit::font(15, QFont::Medium);
}
QFont sourceFont() {
    return ViewKit::font(12);
}

// Lines at most `width` wide, broken between words, or inside a word longer than a line (scripts without
// spaces, long links); returns the height.
int layOut(QTextLayout& layout, int width) {
    QTextOption option(Qt::AlignLeading | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return qCeil(y);
}

int textHeight(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    return layOut(layout, width);
}

// Draws `text` from `top` and returns the height it took.
int drawText(QPainter* painter, const QString& text, const QFont& font, const QColor& color, int left,
             int top, int width) {
    QTextLayout layout(text, font);
    const int height = layOut(layout, width);
    painter->setPen(color);
    layout.draw(painter, QPointF(left, top));
    return height;
}

} // namespace

QRect Bubble::rect(const QRect& row, bool first) const {
    QRect area = row.adjusted(kListMargin, first ? kListMargin : 0, -kListMargin, -kListMargin);
    if (m_turn.inbound)
        area.setRight(area.right() - kSideRoom);
    else
        area.setLeft(area.left() + kSideRoom);
    return area;
}

QRect Bubble::textRect(const QRect& row, bool first) const {
    const QRect area = rect(row, first);
    return area.adjusted(kPaddingX, kPaddingY + QFontMetrics(headerFont()).height() + kGap, -kPaddingX,
                         -kPaddingY);
}

void Bubble::fill(QTextDocument* document) const {
    document->clear();
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    QTextCursor cursor(document);
    const auto add = [&cursor](const QString& text, const QFont& font, const QColor& color, int above) {
        QTextBlockFormat block;
        block.setTopMargin(above);
        QTextCharFormat characters;
        characters.setFont(font);
        characters.setForeground(color);
        if (cursor.position() == 0)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        cursor.insertText(text, characters);
    };
    if (!m_turn.target.isEmpty())
        add(m_turn.target, targetFont(), Palette::text(), 0);
    if (!m_turn.source.isEmpty())
        add(m_turn.source, sourceFont(), Palette::secondaryText(),
            m_turn.target.isEmpty() ? kGap + 1 : 2 * kGap + 1);
}

int Bubble::height(int width, bool first) const {
    const int textWidth = qMax(1, width - 2 * kListMargin - kSideRoom - 2 * kPaddingX);
    int height = 2 * kPaddingY + QFontMetrics(headerFont()).height();
    if (!m_turn.target.isEmpty())
        height += kGap + textHeight(m_turn.target, targetFont(), textWidth);
    if (!m_turn.source.isEmpty())
        height += 2 * kGap + 1 + textHeight(m_turn.source, sourceFont(), textWidth);
    return height + (first ? kListMargin : 0) + kListMargin;
}

void Bubble::paint(QPainter* painter, const QRect& row, bool first, bool selected, bool focused) const {
    const QRect area = rect(row, first);
    const QColor fill = Palette::color(m_turn.inbound ? Palette::Role::theirs : Palette::Role::mine);
    const QColor accent = Palette::color(m_turn.inbound ? Palette::Role::secondary : Palette::Role::primary);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_live)
        painter->setOpacity(0.7);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->fillPath(shape, fill);
    QColor border = accent;
    qreal borderWidth = 1;
    if (selected) {
        QColor tint = accent;
        tint.setAlphaF(0.14f);
        painter->fillPath(shape, tint);
    }
    if (selected || focused)
        borderWidth = 2;
    else
        border.setAlphaF(0.25f);
    painter->strokePath(shape, QPen(border, borderWidth));

    const int left = area.left() + kPaddingX;
    const int width = qMax(1, area.width() - 2 * kPaddingX);
    int top = area.top() + kPaddingY;
    const QFont header = headerFont();
    const QFontMetrics headerMetrics(header);
    painter->setFont(header);
    painter->setPen(Palette::secondaryText());
    painter->drawText(QRect(left, top, width, headerMetrics.height()), Qt::AlignLeading | Qt::AlignVCenter,
                      headerMetrics.elidedText(m_turn.header(), Qt::ElideRight, width));
    top += headerMetrics.height();
    if (!m_turn.target.isEmpty())
        top +=
            kGap + drawText(painter, m_turn.target, targetFont(), Palette::text(), left, top + kGap, width);
    if (!m_turn.source.isEmpty()) {
        QColor line = Palette::text();
        line.setAlphaF(0.12f);
        painter->fillRect(QRect(left, top + kGap, width, 1), line);
        top += 2 * kGap + 1;
        drawText(painter, m_turn.source, sourceFont(), Palette::secondaryText(), left, top, width);
    }
    painter->restore();
}
