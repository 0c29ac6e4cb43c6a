#pragma once

#include <QAbstractListModel>

struct Turn;

// Rows of turns as the bubbles draw them (BubbleDelegate): the live conversation, or a kept meeting's.
// Main thread only.
class TurnRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The turn of a row; nullptr outside the rows.
    virtual const Turn* turn(int row) const = 0;
    // Whether the row's turn is still being spoken (drawn dimmed).
    virtual bool isLive(int row) const = 0;
};
