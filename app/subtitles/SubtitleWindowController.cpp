/*
 * Builds the subtitle panel's widgets, fills them with captions and keeps the window sized, placed
 * and remembered. Text arrives through update() for the line in progress and finish() for a
 * completed one; both re-render the dimmed rows and then call fitContents(), which hides empty
 * parts, measures the layout and resizes the panel upwards from its bottom edge. Moves made here
 * and moves reported by the panel both end in saveOrigin(), which stores nothing until m_placed is
 * set by placeInitially(). The panel comes on screen only between show() and hide(), and only once
 * there is text to read.
 */
#include "subtitles/SubtitleWindowController.h"

#include "subtitles/SelectionWatch.h"
#include "subtitles/SubtitlePanel.h"
#include "subtitles/X11Desktop.h"
#include "support/Localization.h"
#include "support/Settings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kOriginKey = u"subtitle_origin"_s;

// The saved [left, bottom], when the preference holds exactly two numbers of a desktop's size.
std::optional<QPoint> savedOrigin() {
    const std::optional<QList<double>> values = Settings::numbers(kOriginKey);
    // The bound also keeps the rounded values well inside int, so adding or subtracting a panel
    // height cannot overflow.
    if (!values || values->size() != 2 ||
        std::any_of(values->cbegin(), values->cend(), [](double value) { return std::fabs(value) >= 1e7; }))
        return std::nullopt;
    return QPoint(qRound(values->at(0)), qRound(values->at(1)));
}

QFont fontOf(qreal pixelSize, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

// Creates a label without a parent; the layout it is added to gives it one. The colour of the
// requested role is dimmed by alpha and stored as WindowText, the role a label draws its text
// with. Plain text keeps markup-like characters in a caption literal, and mouse transparency lets
// a press on the text reach the panel, which handles dragging.
QLabel* textLabel(qreal pixelSize, QFont::Weight weight, QPalette::ColorRole role, qreal alpha, bool wraps) {
    auto* label = new QLabel;
    label->setFont(fontOf(pixelSize, weight));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setFixedWidth(SubtitleWindowController::kTextWidth);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    QColor color = palette.color(role);
    color.setAlphaF(static_cast<float>(alpha));
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Measures against a rectangle of the label's width and practically unlimited height, so the
// height returned is what the wrapped text really needs. One pixel of slack is allowed on the
// height.
bool fits(const QString& text, const QFontMetrics& metrics, int maxLines) {
    const QRect bounds = metrics.boundingRect(QRect(0, 0, SubtitleWindowController::kTextWidth, 1 << 20),
                                              Qt::TextWordWrap, text);
    // A run longer than a line is not wrapped but cut at the right edge, so it does not fit either.
    return bounds.height() <= maxLines * metrics.lineSpacing() + 1 &&
           bounds.width() <= SubtitleWindowController::kTextWidth;
}

} // namespace

// Long text loses its beginning rather than its end, so the newest words stay readable.
void SubtitleWindowController::Field::show(const QString& text) const {
    label->setText(visibleTail(text, label->font(), maxLines));
}

SubtitleWindowController::SubtitleWindowController(QObject* parent)
    : QObject(parent)
    , m_panel(new SubtitlePanel) {
    auto* stack = new QVBoxLayout(m_panel);
    // Side margins of 16 and the fixed text width of 596 add up to 628, which fits the panel's
    // 640. Changing one of these means checking the others.
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(6);
    // The layout must not impose a minimum or fixed size on the window, because fitContents() sets
    // the geometry itself.
    stack->setSizeConstraint(QLayout::SetNoConstraint);

    // Adds one side to the stack from top to bottom: heading, two previous rows, current target,
    // current source. The number beside each label is its line limit, which both visibleTail() and
    // tallestHeight() rely on.
    const auto buildSide = [&](Side& side, const QString& name, qreal targetSize, qreal sourceSize) {
        side.heading = textLabel(10, QFont::DemiBold, QPalette::WindowText, 0.45, false);
        side.heading->setObjectName(name + u"Heading"_s);
        stack->addWidget(side.heading);
        for (std::size_t i = 0; i < side.previous.size(); ++i) {
            PreviousRow& row = side.previous[i];
            row.view = new QWidget;
            row.view->setObjectName(name + u"Previous"_s + QString::number(i));
            auto* rowStack = new QVBoxLayout(row.view);
            rowStack->setContentsMargins(0, 0, 0, 0);
            rowStack->setSpacing(2);
            row.target = {textLabel(13, QFont::Normal, QPalette::WindowText, 0.6, true), 2};
            row.source = {textLabel(10, QFont::Normal, QPalette::WindowText, 0.6, true), 1};
            rowStack->addWidget(row.target.label);
            rowStack->addWidget(row.source.label);
            // Hidden explicitly because hasText() takes a row that is not hidden as a row with
            // text.
            row.view->hide();
            stack->addWidget(row.view);
        }
        side.target = {textLabel(targetSize, QFont::Medium, QPalette::WindowText, 1.0, true), 2};
        side.target.label->setObjectName(name + u"Target"_s);
        side.source = {textLabel(sourceSize, QFont::Normal, QPalette::WindowText, 0.65, true), 2};
        side.source.label->setObjectName(name + u"Source"_s);
        stack->addWidget(side.target.label);
        stack->addWidget(side.source.label);
    };
    buildSide(m_inbound, u"inbound"_s, 20, 12);
    m_divider = new QWidget;
    m_divider->setObjectName(u"divider"_s);
    m_divider->setFixedSize(kTextWidth, 1);
    m_divider->setAutoFillBackground(true);
    QPalette dividerPalette = m_divider->palette();
    QColor line = dividerPalette.color(QPalette::WindowText);
    line.setAlphaF(0.15f);
    dividerPalette.setColor(QPalette::Window, line);
    m_divider->setPalette(dividerPalette);
    stack->addWidget(m_divider);
    buildSide(m_outbound, u"outbound"_s, 16, 11);
    showSides();

    // A move carried out by the window manager never reaches the panel's own drag code, so it is
    // reported through moved() alone.
    connect(m_panel, &SubtitlePanel::moved, this, &SubtitleWindowController::saveOrigin);
    connect(m_panel, &SubtitlePanel::dragged, this, &SubtitleWindowController::saveOrigin);
    // Off X11 (Wayland) a compositor always runs; on X11 one may start or stop at any time.
    m_compositor = new SelectionWatch(X11Desktop::screenSelection("_NET_WM_CM_S"), this);
    const auto followCompositor = [this] {
        m_panel->setComposited(!X11Desktop::isActive() || m_compositor->isOwned());
    };
    connect(m_compositor, &SelectionWatch::ownedChanged, this, followCompositor);
    followCompositor();
    // A provisional height, replaced by the first fitContents().
    m_panel->resize(kPanelWidth, 200);
    // Without a place of the user's the first place is chosen at the first show, once the main window is
    // on screen and the panel has its size.
    if (savedOrigin())
        placeInitially();
    // A display unplugged, added or resized (a panel bar appearing) must not leave the subtitles off screen.
    for (const QScreen* screen : QGuiApplication::screens())
        followScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](const QScreen* screen) {
        followScreen(screen);
        keepOnScreen();
    });
    // Queued, so the check runs from the event loop after the removal signal has been delivered,
    // not in the middle of it.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SubtitleWindowController::keepOnScreen,
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &SubtitleWindowController::keepOnScreen);
    // Click-through until the controller applies the user's choice.
    setPositionLocked(true);
}

// The panel is a top-level widget without a parent, so it is deleted by hand and takes its labels
// and layout with it. The compositor watch is a child of this object and goes with it.
SubtitleWindowController::~SubtitleWindowController() {
    delete m_panel;
}

void SubtitleWindowController::followScreen(const QScreen* screen) {
    connect(screen, &QScreen::availableGeometryChanged, this, &SubtitleWindowController::keepOnScreen);
}

// Without a primary screen m_placed stays false, so the next show() tries again.
void SubtitleWindowController::placeInitially() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    // Set before the first placeAt(), since saveOrigin() ignores moves until then.
    m_placed = true;
    const int height = m_panel->height();
    if (const auto origin = savedOrigin()) {
        // The stored point is the bottom edge: with [100, 900] and a height of 200 the top goes to
        // 700.
        placeAt(QPoint(origin->x(), origin->y() - height));
    } else {
        // The place is chosen for the tallest panel, then the present one is set at the bottom of
        // that rectangle. With a tallest height of 400, a present height of 80 and a chosen top of
        // 600, the panel starts at 920 and can grow back up to 600.
        const int tallest = std::max(height, tallestHeight());
        const QPoint top = firstPlace(primary->availableGeometry(), QSize(kPanelWidth, tallest), ourWindows(),
                                      m_coverable ? m_coverable() : QList<QRect>());
        placeAt(QPoint(top.x(), top.y() + tallest - height));
    }
    keepOnScreen();
}

// Frame geometry includes the window manager's decorations, so title bars count as covered too.
// The panel is left out, or it would compete with itself for room.
QList<QRect> SubtitleWindowController::ourWindows() const {
    QList<QRect> ours;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != m_panel && window->isVisible() && !window->isMinimized())
            ours.append(window->frameGeometry());
    }
    return ours;
}

QPoint SubtitleWindowController::firstPlace(const QRect& visible, const QSize& size, const QList<QRect>& ours,
                                            const QList<QRect>& coverable) {
    constexpr int kAboveBottom = 80;
    constexpr int kMargin = 16;
    // On a 1920 by 1040 area at 0,0 with a 640 by 400 panel: centred is 640, left 16, right 1264,
    // raised 560, low 624 and top 80.
    const int centred = visible.x() + (visible.width() - size.width()) / 2;
    const int left = visible.x() + kMargin;
    const int right = visible.x() + visible.width() - kMargin - size.width();
    const int raised = visible.y() + visible.height() - kAboveBottom - size.height();
    const int low = visible.y() + visible.height() - kMargin - size.height();
    const int top = visible.y() + kAboveBottom;
    // In order of preference; the first that covers least wins. Right before left: beside a centred main
    // window the right corner covers the transcript, whose newest turn the subtitles repeat, and the left
    // one its Start/Stop button.
    QList<QPoint> candidates = {{centred, raised}, {right, raised}, {left, raised},
                                {centred, low},    {right, low},    {left, low},
                                {centred, top},    {right, top},    {left, top}};
    // Where the screen leaves no room beside our windows: over the transcript, at its bottom, then its top.
    for (const QRect& area : coverable) {
        const int inRight = area.x() + area.width() - kMargin - size.width();
        const int inCentred = area.x() + (area.width() - size.width()) / 2;
        const int inBottom = area.y() + area.height() - kMargin - size.height();
        const int inTop = area.y() + kMargin;
        candidates.append({{inRight, inBottom}, {inCentred, inBottom}, {inRight, inTop}, {inCentred, inTop}});
    }
    const auto overlap = [](const QRect& a, const QRect& b) {
        // Disjoint rectangles intersect to an empty one of width and height 0, so their overlap is
        // 0.
        const QRect shared = a & b;
        return qint64(shared.width()) * shared.height();
    };
    // What a place hides: first of our windows' controls and messages, then of the transcript.
    const auto covered = [&](const QPoint& topLeft) {
        const QRect panel(topLeft, size);
        qint64 windows = 0;
        for (const QRect& window : ours)
            windows += overlap(window, panel);
        qint64 transcript = 0;
        for (const QRect& area : coverable)
            transcript += overlap(area, panel);
        // Pairs compare by their first member, so transcript area only decides between places that
        // hide equally much of the rest. The transcript lies inside our windows and was counted
        // there, hence the subtraction: 256000 pixels over a window, 200000 of them transcript,
        // give {56000, 200000}. The floor at 0 covers areas that overlap each other or reach
        // outside the windows.
        return std::pair{std::max<qint64>(0, windows - transcript), transcript};
    };
    const auto onScreen = [&](const QPoint& topLeft) { return visible.contains(QRect(topLeft, size)); };
    // The first candidate is the starting point without an on-screen test, so there is a result
    // even when no place fits the screen; placeInitially() then pulls the panel in with
    // keepOnScreen().
    QPoint best = candidates[0];
    auto least = covered(best);
    for (const QPoint& candidate : std::as_const(candidates)) {
        if (least == std::pair<qint64, qint64>{0, 0})
            break;
        if (!onScreen(candidate))
            continue;
        // Strictly less, so on a tie the earlier, preferred candidate stays.
        if (const auto area = covered(candidate); area < least) {
            best = candidate;
            least = area;
        }
    }
    return best;
}

QString SubtitleWindowController::visibleTail(const QString& text, const QFont& font, int maxLines) {
    if (text.isEmpty())
        return text;
    const QFontMetrics metrics(font);
    if (fits(text, metrics, maxLines))
        return text;
    // Start positions at user-perceived character boundaries, so no character is cut in half.
    QList<qsizetype> starts;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() returns -1 when there are no more boundaries, which ends the loop.
    for (qsizetype position = 0; position >= 0 && position < text.size();
         position = boundaries.toNextBoundary())
        starts.append(position);
    // The end of the text stands for the empty tail, the result when not even the last character
    // fits.
    starts.append(text.size());
    qsizetype low = 0;
    qsizetype high = starts.size() - 1;
    // Binary search for the earliest start whose tail fits, taking it that a shorter tail fits
    // wherever a longer one does. With starts 0 to 10 and 7 the first that fits: 5 fails, 8 fits,
    // 7 fits, 6 fails, and low ends at 7.
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (fits(text.mid(starts[middle]), metrics, maxLines))
            high = middle;
        else
            low = middle + 1;
    }
    return text.mid(starts[low]);
}

// The caption is stored before renderPrevious(), which compares it with the last completed one.
// Labels are filled even while inactive, so a later show() has the text ready; the panel is raised
// only when active and given some text.
void SubtitleWindowController::update(bool inbound, const QString& source, const QString& target) {
    Side& current = side(inbound);
    current.current = Caption{source, target};
    current.target.show(target);
    current.source.show(source);
    renderPrevious(inbound);
    fitContents();
    if (m_active && (!source.isEmpty() || !target.isEmpty()))
        bringToFront();
}

// A line whose target is blank is not kept. The large fields are left alone and go on showing the
// finished caption until the next update().
void SubtitleWindowController::finish(bool inbound, const QString& source, const QString& target) {
    if (target.trimmed().isEmpty())
        return;
    QList<Caption>& completed = side(inbound).completed;
    completed.append(Caption{source, target});
    // Three are kept for two rows, because the newest may equal the current caption and be dropped
    // in renderPrevious().
    if (completed.size() > 3)
        completed.remove(0, completed.size() - 3);
    renderPrevious(inbound);
    fitContents();
}

// The outbound flag is set first, since both the previous rows and showSides() depend on it.
void SubtitleWindowController::show(bool outbound) {
    m_showingOutbound = outbound;
    m_inbound.heading->setText(L(u"them"));
    m_outbound.heading->setText(L(u"me"));
    renderPrevious(true);
    renderPrevious(false);
    m_active = true;
    // The panel gets its real height before its place is chosen. This resize is not remembered, as
    // m_placed is still false.
    if (!m_placed) {
        showSides();
        m_panel->resize(kPanelWidth, fittedHeight());
        placeInitially();
    }
    fitContents();
    const bool inboundText =
        !m_inbound.source.label->text().isEmpty() || !m_inbound.target.label->text().isEmpty();
    const bool outboundText = outbound && (!m_outbound.source.label->text().isEmpty() ||
                                           !m_outbound.target.label->text().isEmpty());
    // With no current text the panel stays hidden, and the first update() that brings some shows
    // it.
    if (inboundText || outboundText)
        bringToFront();
}

// The captions are kept, so a later show() can bring them back.
void SubtitleWindowController::hide() {
    m_active = false;
    m_panel->hide();
}

// Both caption stores are emptied before renderPrevious(), which reads them to hide the rows. The
// active flag is untouched, so after a clear() the next text shows the panel again, and that
// update() also refits its height.
void SubtitleWindowController::clear() {
    m_panel->hide();
    for (Side* each : {&m_inbound, &m_outbound}) {
        each->completed.clear();
        each->current.reset();
    }
    renderPrevious(true);
    renderPrevious(false);
    for (Side* each : {&m_inbound, &m_outbound}) {
        each->target.label->clear();
        each->source.label->clear();
    }
}

void SubtitleWindowController::setPositionLocked(bool locked) {
    m_panel->setLocked(locked);
}

void SubtitleWindowController::renderPrevious(bool inbound) {
    Side& current = side(inbound);
    QList<Caption> shown = current.completed;
    // The caption in the large fields is not repeated above them.
    if (!shown.isEmpty() && current.current && shown.last() == *current.current)
        shown.removeLast();
    if (shown.size() > 2)
        shown = shown.mid(shown.size() - 2);
    for (qsizetype i = 0; i < qsizetype(current.previous.size()); ++i) {
        const PreviousRow& row = current.previous[std::size_t(i)];
        // Rows fill from the top, oldest first, so a single caption takes the upper row. Outbound
        // rows stay hidden unless that side is being shown.
        const bool visible = i < shown.size() && (inbound || m_showingOutbound);
        if (visible) {
            row.target.show(shown[i].target);
            row.source.show(shown[i].source);
        }
        row.view->setVisible(visible);
    }
}

bool SubtitleWindowController::hasText(const Side& each) const {
    if (!each.target.label->text().isEmpty() || !each.source.label->text().isEmpty())
        return true;
    // isHidden() reports the row's own state, whereas isVisible() would be false for any row while
    // the panel itself is hidden.
    return std::any_of(each.previous.cbegin(), each.previous.cend(),
                       [](const PreviousRow& row) { return !row.view->isHidden(); });
}

void SubtitleWindowController::showSides() {
    const bool outbound = m_showingOutbound && hasText(m_outbound);
    // Before anything is said the other side's heading stays, so the panel is never empty.
    const bool inbound = hasText(m_inbound) || !outbound;
    for (const auto& [each, shown] : {std::pair{&m_inbound, inbound}, std::pair{&m_outbound, outbound}}) {
        each->heading->setVisible(shown);
        for (const Field* field : {&each->target, &each->source})
            field->label->setVisible(shown && !field->label->text().isEmpty());
    }
    // The line separates two sides, so it goes when just one is shown.
    m_divider->setVisible(inbound && outbound);
}

int SubtitleWindowController::fittedHeight() const {
    QLayout* stack = m_panel->layout();
    // Texts and visibility have just changed, so cached size hints are dropped and the layout is
    // recalculated before measuring. Wrapped labels make the height depend on the width, hence the
    // query at kPanelWidth.
    stack->invalidate();
    stack->activate();
    const int content = stack->hasHeightForWidth() ? stack->totalHeightForWidth(kPanelWidth)
                                                   : stack->totalSizeHint().height();
    return qMax(kMinimumHeight, content);
}

// Adds up line limits and font spacings instead of asking the layout, which leaves hidden rows
// out. Anything added to the stack in the constructor has to be added here as well.
int SubtitleWindowController::tallestHeight() const {
    QLayout* stack = m_panel->layout();
    const QMargins margins = stack->contentsMargins();
    const int spacing = std::max(0, stack->spacing());
    const auto lines = [](const Field& field) {
        return field.maxLines * field.label->fontMetrics().lineSpacing();
    };
    int height = margins.top() + margins.bottom();
    int parts = 0;
    for (const Side* each : {&m_inbound, &m_outbound}) {
        height += each->heading->fontMetrics().lineSpacing() + lines(each->target) + lines(each->source);
        parts += 3;
        for (const PreviousRow& row : each->previous) {
            height += lines(row.target) + lines(row.source) + row.view->layout()->spacing();
            ++parts;
        }
    }
    height += m_divider->height();
    ++parts;
    // Two sides of five parts and the divider make 11 parts, so 10 gaps of 6 add 60.
    return height + (parts - 1) * spacing;
}

void SubtitleWindowController::fitContents() {
    // Runs before measuring, because hidden widgets take no room in the layout.
    showSides();
    const int height = fittedHeight();
    const QRect current = m_panel->geometry();
    // The bottom edge stays put: a panel at y 700 with height 200 that needs 260 moves to y 640,
    // and its bottom remains at 900.
    const QRect fitted(current.x(), current.y() + current.height() - height, kPanelWidth, height);
    // Size and place change at once, so the window never shows the new height at the old top.
    if (fitted != current) {
        m_panel->setGeometry(fitted);
        saveOrigin();
    }
    keepOnScreen();
}

QRect SubtitleWindowController::keptOnScreen(const QRect& frame, const QList<QRect>& visibleAreas,
                                             const QRect& fallback) {
    QRect visible = fallback;
    for (const QRect& area : visibleAreas) {
        // The first area touched wins, even if a later one holds more of the frame.
        if (area.intersects(frame)) {
            visible = area;
            break;
        }
    }
    const int width = frame.width();
    const int height = frame.height();
    // Computed from position and width, as QRect::right() and bottom() lie one pixel short of the
    // true edge.
    const int visibleRight = visible.x() + visible.width();
    const int visibleBottom = visible.y() + visible.height();
    // Too wide: aligned to the left edge; too tall: aligned to the bottom edge.
    const int left = std::min(std::max(frame.x(), visible.x()), std::max(visible.x(), visibleRight - width));
    // In an area of 1920 by 1040 at 0,0, a 640 by 200 frame at 1500,900 gets left 1280 and bottom
    // 1040, so its top is 840. A frame 1200 high also ends at 1040, with its top at -160.
    const int bottom =
        std::max(std::min(frame.y() + height, visibleBottom), std::min(visibleBottom, visible.y() + height));
    return {left, bottom - height, width, height};
}

// Moves the panel without resizing it. A corrected position goes through placeAt() and is
// therefore remembered like any other once the panel has been placed.
void SubtitleWindowController::keepOnScreen() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    placeAt(keptOnScreen(m_panel->geometry(), areas, primary->availableGeometry()).topLeft());
}

void SubtitleWindowController::bringToFront() {
    m_panel->show();
    m_panel->raise();
}

void SubtitleWindowController::placeAt(const QPoint& topLeft) {
    if (m_panel->pos() == topLeft)
        return;
    m_panel->move(topLeft);
    saveOrigin();
}

void SubtitleWindowController::saveOrigin() {
    // Sizing before the first show moves the panel too; that is not a place to remember.
    if (!m_placed)
        return;
    const QRect frame = m_panel->geometry();
    // Left and bottom edge, the same form placeInitially() reads back; the two must change
    // together.
    const QPoint origin(frame.x(), frame.y() + frame.height());
    // Programmatic moves are reported twice (here and by the window); the preference is written once.
    if (origin == m_savedOrigin)
        return;
    // Empty until the first save, so the first position is always written.
    m_savedOrigin = origin;
    Settings::set(kOriginKey, QVariantList{origin.x(), origin.y()});
}
