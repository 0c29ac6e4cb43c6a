#include "MainWindow/CardButton.h"

#include <QLayout>

CardButton::CardButton(QWidget* parent)
    : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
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
