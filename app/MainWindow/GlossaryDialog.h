#pragma once

#include "common/Glossary.h"
#include "control/AppModel.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QTableWidget;

// Edits the user's glossaries for the chosen languages, both ways, and says whether the chosen line's
// model takes them or only the text shown and kept applies them. Main thread only.
class GlossaryDialog final : public QDialog {
    Q_OBJECT

public:
    explicit GlossaryDialog(const AppModel& model, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    QComboBox* pairs() const { return m_pairs; }
    QLabel* problem() const { return m_problem; }
    QLabel* engineNote() const { return m_engineNote; }
    // Checks both pairs and keeps them; shows the problem and keeps the dialog open when there is one.
    void save();

private:
    void addRow(const Glossary::Term& term);
    // The table's rows as terms, blank rows left out.
    QList<Glossary::Term> shownTerms() const;
    void showPair(int pair);
    void stash();

    const AppModel& m_model;
    QComboBox* m_pairs = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_team = nullptr;
    QLabel* m_engineNote = nullptr;
    QLabel* m_problem = nullptr;
    // Per pair index: what is being edited.
    QList<Glossary> m_edited;
    int m_shown = -1;
};
