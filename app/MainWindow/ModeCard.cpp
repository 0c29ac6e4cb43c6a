/*
 * Shows a mode as one large button with an icon, a title, a subtitle and a round mark. A click
 * only runs the action given to the constructor; the card does not select itself. Its look changes
 * when setState() is called, so it shows the owner's state and not the last click.
 */
#include "MainWindow/ModeCard.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ModeCard::ModeCard(const QString& name, const QString& icon, const QString& title,
                   std::function<void()> action, QWidget* parent)
    : CardButton(parent)
    , m_action(std::move(action)) {
    setObjectName(u"modeCard_"_s + name);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(ViewKit::symbol(icon, Palette::text(), 14), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(ViewKit::label(title, 13.5, QFont::Bold, Palette::text()));
    setAccessibleName(title);
    m_subtitle = ViewKit::label(QString(), 11.5, QFont::Normal, Palette::secondaryText());
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    m_mark = ViewKit::symbol(u"circle"_s, Palette::secondaryText(), 18);
    row->addWidget(m_mark, 0, Qt::AlignVCenter);
    // Presses on the icon and labels must reach the card itself. This has to follow addLayout():
    // until then the column's labels have no parent, and findChildren() would miss them.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A disabled button never emits clicked, so the action runs only when the card is enabled.
    connect(this, &QPushButton::clicked, this, [this] { m_action(); });
}

void ModeCard::setState(bool selected, bool enabled, const QString& subtitle) {
    m_selected = selected;
    setEnabled(enabled);
    m_subtitle->setText(subtitle);
    // A mode not available yet (two-way before the virtual microphone exists) is a hint, not an error.
    ViewKit::setTextColor(m_subtitle, Palette::secondaryText());
    ViewKit::setSymbol(m_mark, selected ? u"largecircle.fill.circle"_s : u"circle"_s,
                       selected ? Palette::color(Palette::Role::primary) : Palette::secondaryText(), 18);
    // The subtitle is a separate label, so the button needs its own copy for a screen reader to
    // read it with the card.
    setAccessibleDescription(subtitle);
    setChosen(selected, Palette::css(selected ? Palette::Role::theirs : Palette::Role::background),
              selected ? u"1.5px solid "_s + Palette::css(Palette::Role::secondary) : u"none"_s, 10);
}

QString ModeCard::subtitle() const {
    return m_subtitle->text();
}
