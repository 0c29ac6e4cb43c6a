#include "MainWindow/ConversationPanel.h"

#include "MainWindow/Bubble.h"
#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AppModel.h"
#include "support/Localization.h"

#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ConversationPanel::ConversationPanel(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 12, 18, 12);
    m_languages = ViewKit::label(QString(), 13, QFont::DemiBold, Palette::text());
    m_languages->setObjectName(u"conversationLanguages"_s);
    header->addWidget(m_languages);
    header->addStretch();
    auto* copy = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"copy_all"), 12));
    copy->setObjectName(u"copyButton"_s);
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_model.conversationText()); });
    auto* clear = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"clear"), 12));
    clear->setObjectName(u"clearButton"_s);
    connect(clear, &QPushButton::clicked, this, [this] { m_model.clearConversation(); });
    header->addWidget(copy);
    header->addWidget(clear);
    column->addLayout(header);

    auto* tips = new QWidget;
    tips->setObjectName(u"tipBar"_s);
    tips->setAttribute(Qt::WA_StyledBackground);
    tips->setStyleSheet(u"#tipBar { background: %1; }"_s.arg(Palette::css(Palette::Role::card)));
    // The two hints are stacked and wrap, so each stays whole in every language at any window width.
    auto* tipRow = new QHBoxLayout(tips);
    tipRow->setContentsMargins(18, 6, 18, 6);
    tipRow->setSpacing(6);
    tipRow->addWidget(ViewKit::symbol(u"headphones"_s, Palette::secondaryText(), 13), 0, Qt::AlignTop);
    auto* tipColumn = new QVBoxLayout;
    tipColumn->setSpacing(2);
    QLabel* headsetTip = ViewKit::label(L(u"headset_tip"), 12, QFont::Normal, Palette::secondaryText());
    headsetTip->setObjectName(u"headsetTip"_s);
    headsetTip->setWordWrap(true);
    tipColumn->addWidget(headsetTip);
    m_micHint = ViewKit::label(L(u"mic_hint"), 11, QFont::Normal, Palette::secondaryText());
    m_micHint->setObjectName(u"micHint"_s);
    m_micHint->setWordWrap(true);
    tipColumn->addWidget(m_micHint);
    tipRow->addLayout(tipColumn, 1);
    column->addWidget(tips);

    m_pages = new QStackedWidget;
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(u"orvanta"_s, 84, devicePixelRatioF()));
    icon->setFixedSize(84, 84);
    auto* faded = new QGraphicsOpacityEffect(icon);
    faded->setOpacity(0.9);
    icon->setGraphicsEffect(faded);
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* emptyText = ViewKit::label(L(u"empty_conv"), 13, QFont::Normal, Palette::secondaryText());
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    m_pages->addWidget(empty);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"conversationScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    auto* content = new QWidget;
    content->setObjectName(u"conversationContent"_s);
    content->setStyleSheet(u"#conversationContent { background: transparent; }"_s);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(12, 12, 12, 12);
    m_list->setSpacing(12);
    m_list->addStretch();
    // The bottom marker the list scrolls to.
    auto* marker = new QWidget;
    marker->setFixedHeight(1);
    m_list->addWidget(marker);
    m_scroll->setWidget(content);
    m_pages->addWidget(m_scroll);
    column->addWidget(m_pages, 1);

    // The content grows after the layout runs; follow the end once the new range is known.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_followEnd)
            m_scroll->verticalScrollBar()->setValue(maximum);
        m_followEnd = false;
    });
    sync();
}

void ConversationPanel::refresh() {
    m_languages->setText(languageName(m_model.mine()) + u"  ⇄  "_s + languageName(m_model.theirs()));
    m_micHint->setVisible(m_model.duplex());
}

QList<Bubble*> ConversationPanel::bubbles() const {
    QList<Bubble*> all = m_finished;
    for (Bubble* live : {m_liveInbound, m_liveOutbound}) {
        if (live)
            all.append(live);
    }
    return all;
}

void ConversationPanel::sync() {
    const QList<Turn>& turns = m_model.turns();
    // The transcript only grows at the end and loses entries at the front, so what stays is a prefix.
    QSet<QUuid> ids;
    for (const Turn& turn : turns)
        ids.insert(turn.id);
    for (auto it = m_finished.begin(); it != m_finished.end();) {
        if (ids.contains((*it)->turn().id)) {
            ++it;
        } else {
            delete *it;
            it = m_finished.erase(it);
        }
    }
    // Finished bubbles sit after the leading stretch and before the live bubbles and the marker.
    for (qsizetype i = m_finished.size(); i < turns.size(); ++i) {
        auto* bubble = new Bubble(turns[i], false);
        m_list->insertWidget(static_cast<int>(1 + i), bubble);
        m_finished.append(bubble);
    }
    syncLive(m_liveInbound, m_model.liveInbound());
    syncLive(m_liveOutbound, m_model.liveOutbound());

    const bool empty = turns.isEmpty() && !m_model.liveInbound() && !m_model.liveOutbound();
    m_pages->setCurrentIndex(empty ? 0 : 1);

    const QString inbound = m_model.liveInbound() ? m_model.liveInbound()->target : QString();
    const QString outbound = m_model.liveOutbound() ? m_model.liveOutbound()->target : QString();
    if (turns.size() != m_shownCount || inbound != m_shownInbound || outbound != m_shownOutbound)
        scrollToEnd();
    m_shownCount = turns.size();
    m_shownInbound = inbound;
    m_shownOutbound = outbound;
}

void ConversationPanel::syncLive(Bubble*& slot, const std::optional<Turn>& turn) {
    if (!turn) {
        delete slot;
        slot = nullptr;
        return;
    }
    if (slot) {
        slot->setTurn(*turn);
        return;
    }
    slot = new Bubble(*turn, true);
    // Live bubbles go just before the marker, the inbound one first.
    const int markerIndex = m_list->count() - 1;
    const bool inbound = &slot == &m_liveInbound;
    m_list->insertWidget(inbound && m_liveOutbound ? markerIndex - 1 : markerIndex, slot);
}

void ConversationPanel::scrollToEnd() {
    m_followEnd = true;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}
