#include "MainWindow/ConversationPanel.h"

#include "MainWindow/BubbleDelegate.h"
#include "MainWindow/Icons.h"
#include "MainWindow/Palette.h"
#include "MainWindow/ViewKit.h"
#include "control/AppModel.h"
#include "support/Localization.h"
#include "support/Scheduler.h"

#include <QAction>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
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
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        QGuiApplication::clipboard()->setText(m_conversation->text());
        // Copying shows nothing by itself: the button says it was done, for a moment.
        copy->setText(L(u"copied") + u" ✓"_s);
        Scheduler::instance().cancel(m_copiedTask);
        m_copiedTask =
            Scheduler::instance().schedule(std::chrono::milliseconds(1500), [copy = QPointer(copy)] {
                if (copy)
                    copy->setText(L(u"copy_all"));
            });
    });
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
    m_headsetTip = ViewKit::label(L(u"headset_tip"), 12, QFont::Normal, Palette::secondaryText());
    m_headsetTip->setObjectName(u"headsetTip"_s);
    m_headsetTip->setWordWrap(true);
    tipColumn->addWidget(m_headsetTip);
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

    m_conversation = &m_model.conversation();
    m_list = BubbleDelegate::list(m_conversation);
    m_list->setObjectName(u"conversationList"_s);
    // The turns chosen with the mouse or keyboard, all of them with Ctrl+A, go to the clipboard as "Copy all"
    // writes them.
    auto* copySelected = new QAction(m_list);
    copySelected->setShortcut(QKeySequence::Copy);
    copySelected->setShortcutContext(Qt::WidgetShortcut);
    connect(copySelected, &QAction::triggered, this, [this] {
        QList<int> rows;
        for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
            rows.append(index.row());
        if (rows.isEmpty() && m_list->currentIndex().isValid())
            rows.append(m_list->currentIndex().row());
        QGuiApplication::clipboard()->setText(m_conversation->text(rows));
    });
    m_list->addAction(copySelected);
    // A live row keeps its place when its text changes, and the list does not measure it again by itself.
    connect(m_conversation, &QAbstractItemModel::dataChanged, m_list, &QListView::doItemsLayout);
    connect(m_conversation, &Conversation::changed, this, &ConversationPanel::sync);
    m_pages->addWidget(m_list);
    column->addWidget(m_pages, 1);

    connect(&m_model.audio(), &AudioSettings::speakersChosen, this, &ConversationPanel::refresh);
    sync();
}

ConversationPanel::~ConversationPanel() {
    Scheduler::instance().cancel(m_copiedTask);
}

void ConversationPanel::refresh() {
    const QString theirs =
        m_model.theirs().isEmpty() ? L(u"language_choose") : languageName(m_model.theirs());
    m_languages->setText(languageName(m_model.mine()) + u"  ⇄  "_s + theirs);
    m_list->setAccessibleName(m_languages->text());
    m_micHint->setVisible(m_model.twoWay());
    // On speakers the echo is cancelled, so there is nothing to warn of.
    m_headsetTip->setVisible(!m_model.audio().onSpeakers());
}

void ConversationPanel::sync() {
    const qsizetype count = m_conversation->turns().size();
    const QString inbound = m_conversation->liveInbound() ? m_conversation->liveInbound()->target : QString();
    const QString outbound =
        m_conversation->liveOutbound() ? m_conversation->liveOutbound()->target : QString();
    m_pages->setCurrentIndex(m_conversation->rowCount() == 0 ? 0 : 1);
    if (count != m_shownCount || inbound != m_shownInbound || outbound != m_shownOutbound)
        m_list->scrollToBottom();
    m_shownCount = count;
    m_shownInbound = inbound;
    m_shownOutbound = outbound;
}

QRect ConversationPanel::transcriptArea() const {
    if (!m_pages->isVisible())
        return {};
    return {m_pages->mapToGlobal(QPoint(0, 0)), m_pages->size()};
}
