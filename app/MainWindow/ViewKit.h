#pragma once

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// Small builders shared by the window's views. Sizes are logical pixels.
namespace ViewKit {

QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
              QWidget* parent = nullptr);
void setTextColor(QLabel* label, const QColor& color);
// Applies a style sheet unless the widget has it already: every application re-polishes the widget and its
// children, and refreshes run for any change of the model.
void restyle(QWidget* widget, const QString& styleSheet);
// A label that wraps and lets the user select its text.
QLabel* paragraph(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent = nullptr);
QLabel* sectionTitle(const QString& text, QWidget* parent = nullptr);
QFrame* divider(Qt::Orientation orientation, QWidget* parent = nullptr);
// A label showing a symbol filled with `color`.
QLabel* symbol(const QString& name, const QColor& color, int size, QWidget* parent = nullptr);
void setSymbol(QLabel* label, const QString& name, const QColor& color, int size);
// A button drawn as plain text in the secondary or given colour, like a link.
QWidget* borderlessButton(const QString& text, qreal pixelSize, QWidget* parent = nullptr);
// A tooltip naming what a control does and its key: "Stop (Ctrl+Return)".
QString withShortcut(const QString& text, const QKeySequence& keys);

} // namespace ViewKit
