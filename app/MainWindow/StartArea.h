#pragma once

#include <QWidget>

class AppModel;
class FilledButton;
class QLabel;

// Start or stop, the running system's hints and errors, its status and the price of a minute.
class StartArea : public QWidget {
    Q_OBJECT

public:
    explicit StartArea(AppModel& model, QWidget* parent = nullptr);
    void refresh();
    void focusButton();

private:
    // The start button's symbol, drawn only when it changes.
    void showIcon(const QString& name);

    AppModel& m_model;
    FilledButton* m_button;
    QLabel* m_hint;
    QLabel* m_error;
    QLabel* m_dot;
    QLabel* m_status;
    QLabel* m_cost;
    QString m_iconName;
};
