#pragma once

#include <QStringList>

// One translation line of the catalogue. Prices are in tenths of a VP per charging unit and direction.
struct LaneInfo {
    qint64 tenthsPerUnit = 0;
    qint64 normalTenthsPerUnit = 0;
    bool isPromo = false;
    QStringList languages;

    friend bool operator==(const LaneInfo&, const LaneInfo&) = default;
};
