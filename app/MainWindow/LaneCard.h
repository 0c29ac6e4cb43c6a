#pragma once

#include "MainWindow/CardButton.h"

class AppModel;
class QLabel;

// One translation line to choose: its name, price and whether it supports the chosen languages.
class LaneCard : public CardButton {
    Q_OBJECT

public:
    LaneCard(AppModel& model, const QString& engine, const QString& icon, const QString& title,
             const QString& subtitle, QWidget* parent = nullptr);
    void refresh();
    const QString& engine() const { return m_engine; }

private:
    AppModel& m_model;
    QString m_engine;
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
