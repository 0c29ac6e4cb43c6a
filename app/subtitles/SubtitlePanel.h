#pragma once

#include <QWidget>

// The floating subtitle window: frameless, translucent, above other windows on every desktop, out of the
// taskbar, never focused. Locked, it lets every click through to the window beneath; unlocked, a
// press-and-drag anywhere moves it.
class SubtitlePanel : public QWidget {
    Q_OBJECT

public:
    explicit SubtitlePanel(QWidget* parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // Whether a compositor blends the panel's translucency; without one the panel is drawn opaque.
    void setComposited(bool composited);
    bool isComposited() const { return m_composited; }

Q_SIGNALS:
    // The window's position changed (by a drag, the window manager or the code).
    void moved();
    // The user put the panel somewhere by dragging it.
    void dragged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_locked = false;
    bool m_composited = true;
    bool m_dragging = false;
    QPoint m_grabOffset;
};
