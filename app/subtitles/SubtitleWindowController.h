#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QScreen;
class QSize;
class QWidget;
class SelectionWatch;
class SubtitlePanel;

// The floating subtitles: the other side's current line large with what was said beneath, the user's own
// (two-way only) below, each with up to two previous finished lines dimmed above it. Driven entirely by
// the controller; `inbound` is the other side (meeting audio), outbound the user.
// "subtitle_origin" holds the panel's bottom-left corner [left, bottom] in desktop coordinates, so the
// panel grows upwards from where it was put. Its first place is chosen once, for the tallest it can grow
// to, so growing never brings it over our window's controls. Main thread only.
class SubtitleWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 640;
    static constexpr int kMinimumHeight = 80;
    // The width texts are laid out and measured at.
    static constexpr int kTextWidth = 596;

    explicit SubtitleWindowController(QObject* parent = nullptr);
    ~SubtitleWindowController() override;

    void show(bool outbound);
    void hide();
    void clear();
    void setPositionLocked(bool locked);
    void update(bool inbound, const QString& source, const QString& target);
    void finish(bool inbound, const QString& source, const QString& target);

    // Pulls the panel fully onto a screen.
    void keepOnScreen();
    // Sizes the panel to its content, keeping its bottom-left corner in place.
    void fitContents();
    // The parts of our windows the panel may cover (the transcript, whose newest turn it repeats); the
    // rest of them holds controls and messages.
    void setCoverable(std::function<QList<QRect>()> coverable) { m_coverable = std::move(coverable); }
    // The height the panel reaches with every line of both sides full.
    int tallestHeight() const;

    // The end of `text` that fits in `maxLines` lines of `font` at kTextWidth, cut at a character boundary.
    static QString visibleTail(const QString& text, const QFont& font, int maxLines);
    // Where a panel of `frame` ends up: moved onto the first visible area it touches, else onto `fallback`.
    static QRect keptOnScreen(const QRect& frame, const QList<QRect>& visibleAreas, const QRect& fallback);
    // Where a panel of `size` (the largest it grows to) starts on the screen area `visible`: at the bottom,
    // centred 80 above the edge unless that covers one of `ours` (the application's other windows); then
    // the place along the bottom, or else the top, or inside a `coverable` part of ours, that covers least
    // of what is not coverable, then least of the rest (right before left).
    static QPoint firstPlace(const QRect& visible, const QSize& size, const QList<QRect>& ours,
                             const QList<QRect>& coverable = {});

    SubtitlePanel* panel() const { return m_panel; }
    bool isActive() const { return m_active; }

private:
    struct Caption {
        QString source;
        QString target;
        friend bool operator==(const Caption&, const Caption&) = default;
    };
    struct Field {
        QLabel* label = nullptr;
        int maxLines = 1;
        void show(const QString& text) const;
    };
    struct PreviousRow {
        QWidget* view = nullptr;
        Field source;
        Field target;
    };
    struct Side {
        QLabel* heading = nullptr;
        Field source;
        Field target;
        std::array<PreviousRow, 2> previous;
        QList<Caption> completed;
        std::optional<Caption> current;
    };

    Side& side(bool inbound) { return inbound ? m_inbound : m_outbound; }
    void renderPrevious(bool inbound);
    // A side with nothing to read takes no room: no heading, no empty lines, no divider.
    void showSides();
    bool hasText(const Side& side) const;
    void followScreen(const QScreen* screen);
    void bringToFront();
    void placeAt(const QPoint& topLeft);
    void saveOrigin();
    void placeInitially();
    int fittedHeight() const;
    QList<QRect> ourWindows() const;

    SubtitlePanel* m_panel;
    SelectionWatch* m_compositor;
    QWidget* m_divider;
    Side m_inbound;
    Side m_outbound;
    bool m_active = false;
    bool m_showingOutbound = false;
    bool m_placed = false;
    std::optional<QPoint> m_savedOrigin;
    std::function<QList<QRect>()> m_coverable;
};
