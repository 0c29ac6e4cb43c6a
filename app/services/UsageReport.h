#pragma once

#include "services/Api.h"

#include <QList>
#include <QString>

// One queued usage report of the outbox.
struct UsageReport {
    static constexpr qint64 kMaxSeconds = 120;

    // Upper-case UUID; also the receipt id.
    QString id;
    // The bearer token of the user at the time of use.
    QString token;
    QString sessionRef;
    // 1 to kMaxSeconds.
    qint64 seconds = 0;
    QList<Api::LaneUsage> lanes;
    // Sent with a receipt id, retried until final, and saved on disk.
    bool reliable = false;

    friend bool operator==(const UsageReport&, const UsageReport&) = default;
};
