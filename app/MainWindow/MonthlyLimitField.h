#pragma once

#include <QSpinBox>

#include <optional>

// The own-key monthly limit in whole minutes, 0 shown as "No limit". The first panel and the signed-in
// window's settings use the same field. Main thread only.
class MonthlyLimitField : public QSpinBox {
    Q_OBJECT
public:
    explicit MonthlyLimitField(QWidget* parent = nullptr);
    std::optional<qint64> limit() const;
    // Shows `minutes` unless the user is editing the field.
    void showLimit(std::optional<qint64> minutes);
};
