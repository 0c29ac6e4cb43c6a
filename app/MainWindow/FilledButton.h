#pragma once

#include <QPushButton>

// A white label on a rounded fill; dimmed while pressed and, as a whole, while disabled.
class FilledButton : public QPushButton {
    Q_OBJECT

public:
    explicit FilledButton(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }

private:
    QColor m_color;
};
