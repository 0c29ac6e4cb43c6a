#pragma once

#include <QPushButton>

// A button whose face is a layout of labels: it takes its size from that layout, wrapping text included.
class CardButton : public QPushButton {
    Q_OBJECT

public:
    explicit CardButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};
