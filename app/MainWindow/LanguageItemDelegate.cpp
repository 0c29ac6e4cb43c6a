/*
 * Puts the full-name text, where an entry has one, over the base class's display text.
 */
#include "MainWindow/LanguageItemDelegate.h"

void LanguageItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (const QVariant full = index.data(kFullNameRole); full.isValid())
        option->text = full.toString();
}
