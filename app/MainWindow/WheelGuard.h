#pragma once

#include <QObject>

class QWidget;

// A control in a scrolling column (slider, picker) takes the wheel only while it has the focus; otherwise
// the wheel scrolls the column, so that scrolling past a picker never changes what it picked (the program
// listened to, a language, a device). Main thread.
class WheelGuard : public QObject {
public:
    // Also stops the wheel from giving `control` the focus. The guard is the control's child.
    static void install(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
