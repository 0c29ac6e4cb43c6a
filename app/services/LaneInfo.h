#pragma once

#include <QStringList>

// One translation line of the catalogue. Prices are in tenths of a VP per charging unit and direction.
struct LaneInfo {
    qint64 tenthsPerUnit = 0;
    qint64 normalTenthsPerUnit = 0;
    bool isPromo = false;
    QStringList languages;
    // The provider's model, when the backend names it.
    QString model;

    friend bool operator==(const LaneInfo&, const LaneInfo&) = default;
};
