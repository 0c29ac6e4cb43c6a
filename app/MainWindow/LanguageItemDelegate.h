#pragma once

#include <QStyledItemDelegate>

// Draws a language picker's popup entries with their full name (the `kFullNameRole` data: the name in the
// interface language and in its own), while the closed picker shows the short one. Main thread only.
class LanguageItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kFullNameRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
