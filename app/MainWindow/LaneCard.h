#pragma once

#include "MainWindow/CardButton.h"
#include "common/EngineFamily.h"

class AppModel;
class QLabel;

// One translation line to choose: its name, price and whether it supports the chosen languages.
class LaneCard : public CardButton {
    Q_OBJECT

public:
    // Whether the card stands in the list when the backend offers no such line (and no own key could
    // open it): the first lines always do, a newer one only where it can be used.
    enum class Listed { always, whenOffered };

    LaneCard(AppModel& model, const QString& engine, const QString& icon, const QString& title,
             const QString& subtitle, Listed listed = Listed::always, QWidget* parent = nullptr);
    void refresh();
    const QString& engine() const { return m_engine; }

private:
    // The provider's name for the key a family's line needs.
    static QString keyName(EngineFamily family);

    AppModel& m_model;
    QString m_engine;
    Listed m_listed;
    QString m_icon;
    QString m_subtitle;
    QLabel* m_iconLabel;
    QLabel* m_unsupported;
    QWidget* m_priceRow;
    QLabel* m_price;
    QLabel* m_normalPrice;
    QLabel* m_promo;
    QLabel* m_mark;
};
