#include "subtitles/SubtitlePanel.h"

#include "subtitles/X11Desktop.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

// A plain window rather than a tool window: window managers hide tool windows while their application is
// inactive, which is exactly when the user works in the meeting.
SubtitlePanel::SubtitlePanel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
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

void SubtitlePanel::setComposited(bool composited) {
    if (composited == m_composited)
        return;
    m_composited = composited;
    update();
}

void SubtitlePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A card in the theme's window colour, so the scheme's text colour reads on it. Without a compositor
    // the X server shows alpha as black, so the whole rectangle is painted opaque and square.
    QColor fill = palette().color(QPalette::Window);
    QPainterPath shape;
    if (m_composited) {
        fill.setAlphaF(0.86f);
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, fill);
    } else {
        painter.fillRect(rect(), fill);
        shape.addRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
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
        Q_EMIT dragged();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SubtitlePanel::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, the only moment its desktop and states can be set directly.
    if (!event->spontaneous())
        X11Desktop::markAsOverlay(windowHandle());
    QWidget::showEvent(event);
}

void SubtitlePanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Q_EMIT moved();
}
