/*
 * Builds the column of settings in a scroll area, with the start area fixed below it. The controls
 * write straight to the AppModel and do not update one another; refresh() reads the model and
 * brings the widgets in line with it. The panel itself connects refresh() only to the audio
 * settings' signal, so after other changes it has to be called from outside.
 */
#include "MainWindow/SetupPanel.h"

#include "MainWindow/AudioControls.h"
#include "MainWindow/CheckRow.h"
#include "MainWindow/FolderNotice.h"
#include "MainWindow/GeneralSection.h"
#include "MainWindow/GlossaryDialog.h"
#include "MainWindow/Icons.h"
#include "MainWindow/LaneCard.h"
#include "MainWindow/LanguagePicker.h"
#include "MainWindow/ModeCard.h"
#include "MainWindow/Palette.h"
#include "MainWindow/StartArea.h"
#include "MainWindow/ViewKit.h"
#include "MainWindow/WheelGuard.h"
#include "common/EngineFamily.h"
#include "control/AppActions.h"
#include "control/AppModel.h"
#include "records/MeetingRecord.h"
#include "support/DesktopReveal.h"
#include "support/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The button has no text, so the tooltip doubles as its accessible name. The icon is tinted once,
// with the text colour and pixel ratio at the time of making.
QToolButton* symbolButton(const QString& icon, const QString& tooltip, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(QIcon(Icons::tinted(icon, Palette::text(), 16, button->devicePixelRatioF())));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

SetupPanel::SetupPanel(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(u"setupPanel"_s);
    // A plain QWidget subclass does not paint a style sheet's background without this attribute.
    // The rule names the object, so it does not spread to the widgets inside.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(360);
    setStyleSheet(u"#setupPanel { background: %1; }"_s.arg(Palette::css(Palette::Role::card)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content has to fit the width: of the panel's 360, the column's margins take 18 on each
    // side, which leaves at most 324. With no horizontal scrolling, anything wider would be cut
    // off, which is why the longer notes below wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(u"setupContent"_s);
    content->setStyleSheet(u"#setupContent { background: transparent; }"_s);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);

    // Lines.
    auto* lanes = new QVBoxLayout;
    lanes->setSpacing(8);
    lanes->addWidget(ViewKit::sectionTitle(L(u"lane_title")));
    // The same name identifies the line to its card and to laneTitle(), so both take it from
    // EngineFamily and cannot drift apart.
    const QString fast = EngineFamily(EngineFamily::qwen).name();
    const QString expressive = EngineFamily(EngineFamily::gemini).name();
    const QString openai = EngineFamily(EngineFamily::openai).name();
    m_lanes = {new LaneCard(model, fast, u"bolt.fill"_s, AppModel::laneTitle(fast), L(u"lane_fast_sub")),
               new LaneCard(model, expressive, u"waveform"_s, AppModel::laneTitle(expressive),
                            L(u"lane_expressive_sub")),
               new LaneCard(model, openai, u"character.bubble"_s, AppModel::laneTitle(openai),
                            L(u"lane_openai_sub"), LaneCard::Listed::whenOffered)};
    for (LaneCard* card : m_lanes)
        lanes->addWidget(card);
    column->addLayout(lanes);

    // Languages, one picker above the other with the swap beside both: side by side, the column left each
    // picker too narrow for names such as "Chinese (Traditional)" or "Tiếng Tây Ban Nha".
    auto* languages = new QGridLayout;
    languages->setHorizontalSpacing(8);
    languages->setVerticalSpacing(10);
    // The pickers' column takes all the spare width, and the swap button keeps its own size.
    languages->setColumnStretch(0, 1);
    m_mine = new LanguagePicker(L(u"my_lang"), Palette::color(Palette::Role::primary),
                                [this](const QString& code) { m_model.setMine(code); });
    m_mine->setObjectName(u"minePicker"_s);
    m_theirs = new LanguagePicker(L(u"their_lang"), Palette::color(Palette::Role::secondary),
                                  [this](const QString& code) { m_model.setTheirs(code); });
    m_theirs->setObjectName(u"theirsPicker"_s);
    QToolButton* swap = symbolButton(u"arrow.up.arrow.down"_s, L(u"swap"), u"swapButton"_s);
    connect(swap, &QToolButton::clicked, this, [this] { m_model.swapLanguages(); });
    languages->addWidget(m_mine, 0, 0);
    languages->addWidget(m_theirs, 1, 0);
    // Row 0, column 1, two rows high: centred, the button stands level with the gap between the
    // two pickers.
    languages->addWidget(swap, 0, 1, 2, 1, Qt::AlignVCenter);
    column->addLayout(languages);
    auto* glossary = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"glossary_button"), 12));
    glossary->setObjectName(u"glossaryButton"_s);
    connect(glossary, &QPushButton::clicked, this, [this] {
        // open() returns at once, so the dialog must outlive this function; it lives on the heap
        // and deletes itself when closed.
        auto* dialog = new GlossaryDialog(m_model, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    column->addWidget(glossary, 0, Qt::AlignLeft);
    WheelGuard::install(m_mine->comboBox());
    WheelGuard::install(m_theirs->comboBox());
    // The swap button was made after both pickers, so by default Tab would reach it last; these
    // two calls put it between them. They come after the layout has been added to the column,
    // since setTabOrder() needs both widgets in the same window.
    setTabOrder(m_mine->comboBox(), swap);
    setTabOrder(swap, m_theirs->comboBox());

    // Mode.
    auto* modes = new QVBoxLayout;
    modes->setSpacing(8);
    modes->addWidget(ViewKit::sectionTitle(L(u"mode_title")));
    // The cards only tell the model which mode was chosen; the marks move when refresh() calls
    // setState() on both, so the two cannot both appear selected.
    m_listen = new ModeCard(u"listen"_s, u"ear"_s, L(u"mode_listen"), [this] { m_model.setTwoWay(false); });
    m_twoWay = new ModeCard(u"duplex"_s, u"person.2.wave.2"_s, L(u"mode_duplex"),
                            [this] { m_model.setTwoWay(true); });
    modes->addWidget(m_listen);
    modes->addWidget(m_twoWay);
    column->addLayout(modes);

    // Source and subtitles.
    auto* source = new QVBoxLayout;
    source->setSpacing(8);
    source->addWidget(ViewKit::sectionTitle(L(u"source_title")));
    auto* sourceRow = new QHBoxLayout;
    m_source = new QComboBox;
    m_source->setObjectName(u"sourcePicker"_s);
    // Keeps a long source name from widening the box beyond the panel.
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_source->setAccessibleName(L(u"source_title"));
    WheelGuard::install(m_source);
    // activated comes only from a user's choice, unlike currentIndexChanged, so filling the box in
    // refreshSources() is never taken for one. The item's data holds the source's id, its text is
    // for display.
    connect(m_source, &QComboBox::activated, this,
            [this](int index) { m_model.setCaptureTarget(m_source->itemData(index).toString()); });
    sourceRow->addWidget(m_source, 1);
    QToolButton* refresh = symbolButton(u"arrow.clockwise"_s, L(u"refresh"), u"refreshSourcesButton"_s);
    connect(refresh, &QToolButton::clicked, this, [this] {
        // The model may have no actions attached, and then the button does nothing.
        if (m_model.actions())
            m_model.actions()->appRefreshSources();
    });
    sourceRow->addWidget(refresh);
    source->addLayout(sourceRow);
    m_overlay = new CheckRow(L(u"overlay"), u"overlayCheck"_s);
    connect(m_overlay->box(), &QCheckBox::toggled, this, [this](bool on) { m_model.setOverlay(on); });
    source->addWidget(m_overlay);
    m_overlayLocked = new CheckRow(L(u"overlay_locked"), u"overlayLockedCheck"_s);
    m_overlayLocked->setHint(L(u"overlay_locked_hint"));
    connect(m_overlayLocked->box(), &QCheckBox::toggled, this,
            [this](bool on) { m_model.setOverlayLocked(on); });
    source->addWidget(m_overlayLocked);
    column->addLayout(source);

    // Listening.
    auto* listening = new QVBoxLayout;
    listening->setSpacing(8);
    listening->addWidget(ViewKit::sectionTitle(L(u"listen_title")));
    listening->addWidget(new AudioControls(model));
    m_muteOriginal = new CheckRow(L(u"mute_original"), u"muteOriginalCheck"_s);
    connect(m_muteOriginal->box(), &QCheckBox::toggled, this,
            [this](bool on) { m_model.audio().setMuteOriginal(on); });
    listening->addWidget(m_muteOriginal);
    QLabel* muteNote = ViewKit::label(L(u"mute_original_sub"), 11, QFont::Normal, Palette::secondaryText());
    muteNote->setWordWrap(true);
    listening->addWidget(muteNote);
    column->addLayout(listening);

    // Records.
    auto* records = new QVBoxLayout;
    records->setSpacing(6);
    m_saveRecords = new CheckRow(L(u"save_record"), u"saveRecordsCheck"_s);
    connect(m_saveRecords->box(), &QCheckBox::toggled, this, [this](bool on) { m_model.setSaveRecords(on); });
    records->addWidget(m_saveRecords);
    QLabel* recordNote = ViewKit::label(L(u"record_note"), 11, QFont::Normal, Palette::secondaryText());
    recordNote->setWordWrap(true);
    records->addWidget(recordNote);
    auto* openRecords = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"open_records"), 12));
    openRecords->setObjectName(u"openRecordsButton"_s);
    connect(openRecords, &QPushButton::clicked, this, [this] {
        // The QPointer turns null with the panel, so a late callback passes no window rather than
        // a deleted one.
        MeetingRecord::revealFolder([self = QPointer<SetupPanel>(this)](const QString& folder) {
            FolderNotice::show(self ? self->window() : nullptr, folder);
        });
    });
    records->addWidget(openRecords, 0, Qt::AlignLeft);
    auto* meetings = static_cast<QPushButton*>(ViewKit::borderlessButton(L(u"meetings_menu"), 12));
    meetings->setObjectName(u"meetingsButton"_s);
    connect(meetings, &QPushButton::clicked, this, &SetupPanel::meetingsRequested);
    records->addWidget(meetings, 0, Qt::AlignLeft);
    column->addLayout(records);
    m_general = new GeneralSection(model);
    column->addWidget(m_general);
    column->addStretch();

    // Made last so that the keyboard reaches it after the settings above it.
    outer->addWidget(ViewKit::divider(Qt::Horizontal));
    m_startArea = new StartArea(model);
    outer->addWidget(m_startArea);
    // Audio settings have a signal of their own, and any change there refreshes the whole panel,
    // not just the listening part.
    connect(&m_model.audio(), &AudioSettings::changed, this, &SetupPanel::refresh);
}

void SetupPanel::refresh() {
    for (LaneCard* card : m_lanes)
        card->refresh();
    m_mine->setSelection(m_model.mine());
    m_theirs->setSelection(m_model.theirs());

    m_listen->setState(!m_model.twoWay(), true, L(u"mode_listen_sub"));
    const bool installed = m_model.virtualMicInstalled();
    // Selected and enabled are independent: if two-way is set in the model while the virtual
    // microphone is missing, the card still shows as chosen, but is disabled and says why.
    m_twoWay->setState(m_model.twoWay(), installed, installed ? L(u"mode_duplex_sub") : L(u"driver_missing"));

    refreshSources();
    m_overlay->showChecked(m_model.overlay());
    m_overlayLocked->showChecked(m_model.overlayLocked());
    // The lock matters only while the overlay is on. Its check mark is updated even when hidden,
    // so it is right as soon as the row appears.
    m_overlayLocked->setVisible(m_model.overlay());
    m_muteOriginal->showChecked(m_model.audio().muteOriginal());
    m_saveRecords->showChecked(m_model.saveRecords());
    m_general->refresh();
    m_startArea->refresh();
}

void SetupPanel::focusStart() {
    m_startArea->focusButton();
}

void SetupPanel::refreshSources() {
    // Clearing and filling the box moves its current index; blocked signals keep those steps from
    // being seen as changes.
    const QSignalBlocker blocker(m_source);
    // The box is rebuilt only when the entries differ from those last shown, so an ordinary
    // refresh does not empty a list the user may have open.
    if (const QList<AppModel::SourceEntry> entries = m_model.sourceEntries(); entries != m_shownSources) {
        m_shownSources = entries;
        m_source->clear();
        for (const AppModel::SourceEntry& entry : entries)
            m_source->addItem(entry.text, entry.id);
    }
    // Outside the condition, because the target can change while the entries stay the same. A
    // target not among the entries gives -1, which leaves the box without a selection and the
    // model's choice untouched.
    m_source->setCurrentIndex(m_source->findData(m_model.captureTarget()));
}
