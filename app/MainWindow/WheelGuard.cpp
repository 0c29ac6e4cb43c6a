#include "MainWindow/WheelGuard.h"

#include <QEvent>
#include <QWidget>

void WheelGuard::install(QWidget* control) {
    // With the wheel focus a control would take the focus first and then the wheel.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // An ignored wheel event goes on to the parents, the scroll area among them.
        if (widget && !widget->hasFocus()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
