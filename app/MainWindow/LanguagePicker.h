#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

// A titled picker over the translation languages, with a short accent bar beside the title.
class LanguagePicker : public QWidget {
    Q_OBJECT

public:
    LanguagePicker(const QString& title, const QColor& accent, std::function<void(const QString&)> select,
                   QWidget* parent = nullptr);
    void setSelection(const QString& code);
    QComboBox* comboBox() const { return m_combo; }

private:
    QComboBox* m_combo;
};
