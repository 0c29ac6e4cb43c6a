#include "MainWindow/Bubble.h"

#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "support/Localization.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Bubble::Bubble(const Turn& turn, bool live, QWidget* parent)
    : QWidget(parent)
    , m_turn(turn)
    , m_live(live) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* frame = new QFrame;
    frame->setObjectName(u"bubble"_s);
    const Palette::Role fill = turn.inbound ? Palette::Role::theirs : Palette::Role::mine;
    const Palette::Role border = turn.inbound ? Palette::Role::secondary : Palette::Role::primary;
    frame->setStyleSheet(u"#bubble { background: %1; border: 1px solid %2; border-radius: 16px; }"_s.arg(
        Palette::css(fill), Palette::css(border, 0.25)));
    if (live) {
        auto* dim = new QGraphicsOpacityEffect(frame);
        dim->setOpacity(0.7);
        frame->setGraphicsEffect(dim);
    }

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    m_header = ViewKit::label(QString(), 10.5, QFont::DemiBold, Palette::secondaryText());
    column->addWidget(m_header);
    m_target = ViewKit::paragraph(QString(), 15, Palette::text());
    m_target->setFont(ViewKit::font(15, QFont::Medium));
    column->addWidget(m_target);
    m_divider = ViewKit::divider(Qt::Horizontal);
    column->addWidget(m_divider);
    m_source = ViewKit::paragraph(QString(), 12, Palette::secondaryText());
    column->addWidget(m_source);
    // Reachable from the keyboard, so a screen reader reads each turn (and a live turn as it changes).
    for (QLabel* text : {m_target, m_source})
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // At least 80 of free space on the side away from the speaker.
    if (turn.inbound) {
        row->addWidget(frame, 1);
        row->addSpacing(80);
    } else {
        row->addSpacing(80);
        row->addWidget(frame, 1);
    }
    setTurn(turn);
}

void Bubble::setTurn(const Turn& turn) {
    m_turn = turn;
    m_header->setText((turn.inbound ? L(u"them") : L(u"me")) + u" · "_s + turn.clockText());
    setAccessibleName(m_header->text());
    m_target->setVisible(!turn.target.isEmpty());
    m_target->setText(turn.target);
    m_divider->setVisible(!turn.source.isEmpty());
    m_source->setVisible(!turn.source.isEmpty());
    m_source->setText(turn.source);
}
