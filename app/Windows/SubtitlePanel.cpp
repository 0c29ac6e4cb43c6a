#include "Windows/SubtitlePanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

SubtitlePanel::SubtitlePanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Orvanta Subtitles"));
}

void SubtitlePanel::setLocked(bool locked) {
    m_locked = locked;
    m_dragging = false;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, locked);
    if (QWindow* handle = windowHandle()) {
        // Changing a created widget's flags would hide and re-create it; the platform window takes them live.
        overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    setCursor(locked ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

void SubtitlePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A translucent card in the theme's window colour, so the scheme's text colour reads on it.
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.86f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, fill);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.12f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

void SubtitlePanel::mousePressEvent(QMouseEvent* event) {
    if (m_locked || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window itself where it can (X11, Wayland); else follow the pointer.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_grabOffset = event->globalPosition().toPoint() - pos();
}

void SubtitlePanel::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_grabOffset);
    else
        QWidget::mouseMoveEvent(event);
}

void SubtitlePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        Q_EMIT moved();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SubtitlePanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Q_EMIT moved();
}
