#include "MainWindow/BubbleDelegate.h"

#include "MainWindow/Bubble.h"
#include "MainWindow/Palette.h"
#include "control/AppModel.h"
#include "control/TurnRows.h"

#include <QAbstractItemView>
#include <QListView>
#include <QScrollBar>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

BubbleDelegate::BubbleDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view) {}

QListView* BubbleDelegate::list(TurnRows* rows) {
    auto* list = new QListView;
    list->setModel(rows);
    list->setItemDelegate(new BubbleDelegate(list));
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->verticalScrollBar()->setSingleStep(24);
    // Heights follow the width.
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list->setStyleSheet(u"QListView { background: transparent; }"_s);
    list->viewport()->setAutoFillBackground(false);
    return list;
}

void BubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const auto* model = static_cast<const TurnRows*>(index.model());
    const Turn* turn = model->turn(index.row());
    if (!turn)
        return;
    Bubble(*turn, model->isLive(index.row()))
        .paint(painter, option.rect, index.row() == 0, option.state & QStyle::State_Selected,
               option.state & QStyle::State_HasFocus);
}

QSize BubbleDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto* model = static_cast<const TurnRows*>(index.model());
    const Turn* turn = model->turn(index.row());
    const int width = m_view->viewport()->width();
    if (!turn)
        return {width, 0};
    const bool live = model->isLive(index.row());
    const bool first = index.row() == 0;
    if (live)
        return {width, Bubble(*turn, true).height(width, first)};
    if (width != m_heightsWidth || m_heights.size() >= 2 * Conversation::kMaxTurns) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    // Kept without the first row's extra margin, so a turn keeps its height when it becomes the first.
    auto found = m_heights.constFind(turn->id);
    if (found == m_heights.constEnd())
        found = m_heights.insert(turn->id, Bubble(*turn, false).height(width, false));
    return {width, *found + (first ? Bubble::kListMargin : 0)};
}

QWidget* BubbleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    const auto* model = static_cast<const TurnRows*>(index.model());
    const Turn* turn = model->turn(index.row());
    if (!turn)
        return nullptr;
    auto* editor = new QTextBrowser(parent);
    editor->setObjectName(u"turnText"_s);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Covers the painted texts with the bubble's own colour.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base,
                     Palette::color(turn->inbound ? Palette::Role::theirs : Palette::Role::mine));
    palette.setColor(QPalette::Highlight, Palette::color(Palette::Role::primary));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    editor->setPalette(palette);
    editor->setAccessibleName(turn->header());
    return editor;
}

void BubbleDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const auto* model = static_cast<const TurnRows*>(index.model());
    if (const Turn* turn = model->turn(index.row()))
        Bubble(*turn, model->isLive(index.row())).fill(static_cast<QTextBrowser*>(editor)->document());
}

void BubbleDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void BubbleDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const auto* model = static_cast<const TurnRows*>(index.model());
    if (const Turn* turn = model->turn(index.row()))
        editor->setGeometry(
            Bubble(*turn, model->isLive(index.row())).textRect(option.rect, index.row() == 0));
}
