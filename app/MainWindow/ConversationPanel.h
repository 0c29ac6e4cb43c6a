#pragma once

#include <QWidget>

#include <optional>

class AppModel;
class Bubble;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct Turn;

// The bilingual transcript: a bubble per finished turn, the live turns after them, newest in view.
class ConversationPanel : public QWidget {
    Q_OBJECT

public:
    explicit ConversationPanel(AppModel& model, QWidget* parent = nullptr);
    // Header texts and tips.
    void refresh();
    // Brings the bubbles in line with the model's turns, scrolling to the end when something new arrived.
    void sync();
    QList<Bubble*> bubbles() const;
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void syncLive(Bubble*& slot, const std::optional<Turn>& turn);
    void scrollToEnd();

    AppModel& m_model;
    QLabel* m_languages;
    QLabel* m_micHint;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    QVBoxLayout* m_list;
    QList<Bubble*> m_finished;
    Bubble* m_liveInbound = nullptr;
    Bubble* m_liveOutbound = nullptr;
    qsizetype m_shownCount = 0;
    QString m_shownInbound;
    QString m_shownOutbound;
    bool m_followEnd = false;
};
