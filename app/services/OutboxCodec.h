#pragma once

#include "services/UsageReport.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The outbox file's plain content: a JSON array of reports with the members "id", "token", "sessionRef",
// "seconds" (1 to 120), "lanes" ([{"laneRef", "engine", "direction"}]) and "reliable", all required.
class OutboxCodec {
public:
    static QByteArray encode(const QList<UsageReport>& reports);
    // Nothing when the text is not such an array.
    static std::optional<QList<UsageReport>> decode(const QByteArray& content);
};
