/*
 * Edits two glossaries, one per direction, in a single table. The dialog works on copies in
 * m_edited: stash() writes the table back into the pair on show, and showPair() fills the table
 * from another one. Switching pairs therefore always stashes before it shows. The glossary book is
 * written in save() alone, after both pairs have passed the check, so cancelling leaves it as it
 * was.
 */
#include "MainWindow/GlossaryDialog.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/GlossarySpelling.h"
#include "support/GlossaryBook.h"
#include "support/Localization.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GlossaryDialog::GlossaryDialog(const AppModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model) {
    setWindowTitle(L(u"glossary_title"));
    setObjectName(u"glossaryDialog"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ViewKit::paragraph(L(u"glossary_intro"), 12, Palette::secondaryText()));

    // The inbound pair first: what the meeting says, into the user's language.
    m_edited = {GlossaryBook::own(model.theirs(), model.mine()),
                GlossaryBook::own(model.mine(), model.theirs())};
    m_pairs = new QComboBox;
    m_pairs->setObjectName(u"glossaryPairs"_s);
    for (const Glossary& pair : m_edited)
        m_pairs->addItem(L(u"glossary_pair", languageName(pair.source), languageName(pair.target)));
    layout->addWidget(m_pairs);

    m_table = new QTableWidget(0, 2);
    m_table->setObjectName(u"glossaryTable"_s);
    m_table->setHorizontalHeaderLabels({L(u"glossary_term"), L(u"glossary_translation")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setMinimumSize(420, 220);
    layout->addWidget(m_table, 1);

    auto* rowButtons = new QHBoxLayout;
    auto* add = new QPushButton(L(u"glossary_add"));
    add->setObjectName(u"glossaryAdd"_s);
    // addRow() appends, so the new row is the last one. Its term cell is opened at once and the
    // user can type without another click.
    connect(add, &QPushButton::clicked, this, [this] {
        addRow({});
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
    });
    auto* remove = new QPushButton(L(u"glossary_remove"));
    connect(remove, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no cell is current, and then there is nothing to remove.
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);

    m_team = ViewKit::paragraph({}, 11, Palette::secondaryText());
    layout->addWidget(m_team);
    // Beside the terms, whether the engine gets them: the translate model takes no instruction.
    const bool sent = GlossarySpelling::sentWithSetup(model);
    m_engineNote = ViewKit::paragraph(L(sent ? u"glossary_sent" : u"glossary_text_only"), 11,
                                      sent ? Palette::secondaryText() : Palette::color(Palette::Role::error));
    m_engineNote->setObjectName(u"glossaryEngineNote"_s);
    layout->addWidget(m_engineNote);
    m_problem = ViewKit::paragraph({}, 12, Palette::color(Palette::Role::error));
    m_problem->setObjectName(u"glossaryProblem"_s);
    m_problem->hide();
    layout->addWidget(m_problem);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Save)->setText(L(u"glossary_save"));
    buttons->button(QDialogButtonBox::Cancel)->setText(L(u"cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GlossaryDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected after the pairs were added, because a combo box makes its first item current and
    // would signal that. In the handler m_shown still names the pair being left, so stash() has to
    // come before showPair() moves it on.
    connect(m_pairs, &QComboBox::currentIndexChanged, this, [this](int pair) {
        stash();
        showPair(pair);
    });
    // Fills the table for the first time; the combo box already stands at index 0 and sends no
    // signal for it.
    showPair(0);
}

void GlossaryDialog::addRow(const Glossary::Term& term) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(term.term));
    m_table->setItem(row, 1, new QTableWidgetItem(term.translation));
}

QList<Glossary::Term> GlossaryDialog::shownTerms() const {
    QList<Glossary::Term> terms;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // A cell can have no item at all, which counts as empty text. Spaces around the text are
        // dropped, so a row of blanks is left out too.
        const QString term = m_table->item(row, 0) ? m_table->item(row, 0)->text().trimmed() : QString();
        const QString translation =
            m_table->item(row, 1) ? m_table->item(row, 1)->text().trimmed() : QString();
        // A row with one side filled in is kept, so that the check in save() gets to see it and
        // the user's typing is not lost on switching pairs.
        if (!term.isEmpty() || !translation.isEmpty())
            terms.append({term, translation});
    }
    return terms;
}

void GlossaryDialog::stash() {
    // m_shown is -1 until the first showPair(), when the table does not belong to any pair yet.
    if (m_shown >= 0)
        m_edited[m_shown].terms = shownTerms();
}

void GlossaryDialog::showPair(int pair) {
    m_shown = pair;
    // Clears the previous pair's rows, which is why they must have been stashed before.
    m_table->setRowCount(0);
    for (const Glossary::Term& term : m_edited.at(pair).terms)
        addRow(term);
    const Glossary& edited = m_edited.at(pair);
    // Asked with a glossary that has no terms of the user's own, so the number that comes back is
    // the team's share for this direction.
    const qsizetype teamTerms = m_model.config().glossaryFor({edited.source, edited.target, {}}).terms.size();
    m_team->setText(teamTerms > 0 ? L(u"glossary_team", teamTerms) : QString());
    m_team->setVisible(teamTerms > 0);
}

void GlossaryDialog::save() {
    // The pair on show may have edits that are not in m_edited yet; the other one was stashed when
    // it was left.
    stash();
    for (int pair = 0; pair < m_edited.size(); ++pair) {
        // Held to the limits the backend holds the request to, the team's terms counted.
        const Glossary merged = m_model.config().glossaryFor(m_edited.at(pair));
        QStringView problem;
        switch (merged.problem()) {
        case Glossary::Problem::none:
            // Goes on to the next pair: continue applies to the loop around the switch.
            continue;
        case Glossary::Problem::invalid:
            problem = u"err_glossary_invalid";
            break;
        case Glossary::Problem::tooMany:
            problem = u"err_glossary_too_many";
            break;
        case Glossary::Problem::tooLong:
            problem = u"err_glossary_too_long";
            break;
        }
        // Brings the faulty pair into view. If pair 1 fails while pair 0 is shown, the change of
        // index runs the handler above, which stashes pair 0 again and fills the table with pair
        // 1. If the pair is already on show, no signal comes and the table stays.
        m_pairs->setCurrentIndex(pair);
        m_problem->setText(L(problem));
        m_problem->show();
        return;
    }
    // Reached when neither pair had a problem, so the two directions are stored together or not at
    // all.
    for (const Glossary& pair : m_edited)
        GlossaryBook::store(pair);
    accept();
}
