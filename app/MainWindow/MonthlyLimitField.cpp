/*
 * A spin box whose lowest value, 0, means no limit and is turned into an empty optional and back.
 */
#include "MainWindow/MonthlyLimitField.h"

#include "support/Localization.h"

using namespace Qt::StringLiterals;

MonthlyLimitField::MonthlyLimitField(QWidget* parent)
    : QSpinBox(parent) {
    setObjectName(u"monthlyLimitField"_s);
    setAccessibleName(L(u"own_key_limit"));
    // The special text is shown only at the minimum, so the range must start at 0.
    setRange(0, 100'000);
    setSpecialValueText(L(u"own_key_no_limit"));
}

std::optional<qint64> MonthlyLimitField::limit() const {
    return value() > 0 ? std::optional<qint64>(value()) : std::nullopt;
}

void MonthlyLimitField::showLimit(std::optional<qint64> minutes) {
    if (!hasFocus())
        setValue(static_cast<int>(minutes.value_or(0)));
}
