#include "MainWindow/ViewKit.h"

#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ViewKit {

QFont font(qreal pixelSize, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

void setTextColor(QLabel* label, const QColor& color) {
    restyle(label, u"color: %1; background: transparent;"_s.arg(Palette::css(color)));
}

void restyle(QWidget* widget, const QString& styleSheet) {
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color,
              QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setFont(font(pixelSize, weight));
    setTextColor(result, color);
    return result;
}

QLabel* paragraph(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent) {
    QLabel* result = label(text, pixelSize, QFont::Normal, color, parent);
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return result;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    return label(text, 12, QFont::DemiBold, Palette::text(), parent);
}

QFrame* divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    QColor color = Palette::text();
    color.setAlphaF(0.12f);
    line->setStyleSheet(u"background: %1; border: none;"_s.arg(Palette::css(color)));
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

void setSymbol(QLabel* label, const QString& name, const QColor& color, int size) {
    // The symbol shown is remembered on the label, so showing it again draws nothing.
    const QString shown =
        u"%1 %2 %3 %4"_s.arg(name, color.name(QColor::HexArgb)).arg(size).arg(label->devicePixelRatioF());
    if (label->property("symbol").toString() == shown)
        return;
    label->setProperty("symbol", shown);
    label->setPixmap(Icons::tinted(name, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
}

QLabel* symbol(const QString& name, const QColor& color, int size, QWidget* parent) {
    auto* result = new QLabel(parent);
    result->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSymbol(result, name, color, size);
    return result;
}

QWidget* borderlessButton(const QString& text, qreal pixelSize, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font(pixelSize));
    // The keyboard's focus shows as a thin ring (the style's own focus box is not drawn without a frame).
    button->setStyleSheet(u"QPushButton { color: %1; border: 1px solid transparent; border-radius: 4px; "
                          u"background: transparent;"
                          u" padding: 1px 3px; outline: none; }"
                          u"QPushButton:hover { color: %2; }"
                          u"QPushButton:focus { border-color: %2; }"
                          u"QPushButton:disabled { color: %3; }"_s.arg(
                              Palette::css(Palette::Role::secondary), Palette::css(Palette::Role::primary),
                              Palette::css(Palette::Role::secondary, 0.45)));
    return button;
}

QString withShortcut(const QString& text, const QKeySequence& keys) {
    return u"%1 (%2)"_s.arg(text, keys.toString(QKeySequence::NativeText));
}

} // namespace ViewKit
