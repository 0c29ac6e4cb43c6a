#pragma once

#include "MainWindow/CardButton.h"

#include <functional>

class QLabel;

// One listening mode to choose; a disabled card explains why in its subtitle.
class ModeCard : public CardButton {
    Q_OBJECT

public:
    ModeCard(const QString& name, const QString& icon, const QString& title, std::function<void()> action,
             QWidget* parent = nullptr);
    void setState(bool selected, bool enabled, const QString& subtitle);
    bool isSelected() const { return m_selected; }
    QString subtitle() const;

private:
    std::function<void()> m_action;
    QLabel* m_subtitle;
    QLabel* m_mark;
    bool m_selected = false;
};
