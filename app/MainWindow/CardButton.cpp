#include "MainWindow/CardButton.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"

#include <QKeyEvent>
#include <QLayout>

using namespace Qt::StringLiterals;

CardButton::CardButton(QWidget* parent)
    : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize CardButton::sizeHint() const {
    return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint();
}

QSize CardButton::minimumSizeHint() const {
    return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
}

bool CardButton::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int CardButton::heightForWidth(int width) const {
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
}

void CardButton::setChosen(bool chosen, const QString& fill, const QString& border, int radius) {
    setChecked(chosen);
    ViewKit::restyle(this, u"#%1 { background: %2; border: %3; border-radius: %4px; text-align: left; }"
                           u"#%1:focus { border: 2px solid %5; }"_s.arg(objectName(), fill, border)
                               .arg(radius)
                               .arg(Palette::css(Palette::Role::secondary)));
}

void CardButton::keyPressEvent(QKeyEvent* event) {
    if (!event->modifiers() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CardButton::nextCheckState() {
    // The model decides what is chosen; a click only asks, and the refresh that follows sets the state.
}
