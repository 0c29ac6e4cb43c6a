#pragma once

#include <QWidget>

class AccessSetup;
class FilledButton;
class MonthlyLimitField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The first panel's own-key side: password fields for a Gemini, a DashScope and an OpenAI key, the DashScope
// region, a monthly limit, the translation's voice per provider, and Test / Save / Forget. A saved key is
// never shown again: empty fields keep the stored keys.
class OwnKeyForm : public QWidget {
    Q_OBJECT
public:
    explicit OwnKeyForm(AccessSetup& access, QWidget* parent = nullptr);
    void refresh();
    // Pasting the key is the first thing to do.
    void focusFirstField();

private:
    void submit(bool save);

    AccessSetup& m_access;
    QLineEdit* m_gemini;
    QLineEdit* m_dashscope;
    QComboBox* m_region;
    QLineEdit* m_openai;
    MonthlyLimitField* m_limit;
    QPushButton* m_test;
    FilledButton* m_save;
    QPushButton* m_forget;
    QLabel* m_message;
};
