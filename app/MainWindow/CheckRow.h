#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// A check box whose text wraps to the width it is given: a box without text beside a wrapping label;
// clicking the label toggles the box as clicking a check box's own text does. Main thread only.
class CheckRow : public QWidget {
    Q_OBJECT

public:
    // `name` is the object name of the box, which holds the state and takes the keyboard focus.
    CheckRow(const QString& text, const QString& name, QWidget* parent = nullptr);

    QCheckBox* box() const { return m_box; }
    // Shows the state without announcing it as the user's choice.
    void showChecked(bool checked);
    void setHint(const QString& tooltip);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCheckBox* m_box;
    QLabel* m_label;
};
