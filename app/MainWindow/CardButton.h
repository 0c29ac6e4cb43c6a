#pragma once

#include <QPushButton>

// A button whose face is a layout of labels: it takes its size from that layout, wrapping text included.
// It is a choice among cards: checked when chosen (so assistive technology says so), operated by Space,
// Enter or Return, and outlined while it has the keyboard focus.
class CardButton : public QPushButton {
    Q_OBJECT

public:
    explicit CardButton(QWidget* parent = nullptr);

    // Chosen state and the card's style sheet: `fill` and `border` (CSS) plus the focus outline.
    void setChosen(bool chosen, const QString& fill, const QString& border, int radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;
};
