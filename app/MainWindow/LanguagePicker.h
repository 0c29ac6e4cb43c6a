#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

// A titled picker over the translation languages, with a short accent bar beside the title. Each language
// is named in the interface language, sorted by that name, and in its list also in its own; no selection
// shows a prompt. Main thread only.
class LanguagePicker : public QWidget {
    Q_OBJECT

public:
    LanguagePicker(const QString& title, const QColor& accent, std::function<void(const QString&)> select,
                   QWidget* parent = nullptr);
    void setSelection(const QString& code);
    QComboBox* comboBox() const { return m_combo; }
    // The language codes in the order shown, and how one is named in the list.
    static QStringList sortedCodes();
    static QString label(const QString& code);

private:
    QComboBox* m_combo;
};
