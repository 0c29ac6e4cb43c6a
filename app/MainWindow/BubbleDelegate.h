#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

class QAbstractItemView;
class QListView;
class TurnRows;

// Paints the rows of a TurnRows model as bubbles (see Bubble) in the full width of the view's viewport. A
// turn opened for editing (double-click, F2) shows its texts in a read-only text box over the bubble, where a
// part of them can be selected and copied. The heights of finished turns are kept per turn, since a finished
// turn's texts never change and the list asks for every row's height whenever a row comes or goes; a
// different width forgets them, and so does reaching twice the transcript's cap, which bounds them. Main
// thread only.
class BubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit BubbleDelegate(QAbstractItemView* view);
    // A list of bubbles over `rows`: no frame, scrolled by pixel, heights following the width, turns
    // chosen with the mouse or keyboard and opened for selecting their text.
    static QListView* list(TurnRows* rows);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // The texts are read-only: nothing goes back.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QAbstractItemView* m_view;
    mutable QHash<QUuid, int> m_heights;
    mutable int m_heightsWidth = -1;
};
