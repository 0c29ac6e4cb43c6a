#include "translation/OutboxUsageReporter.h"

#include "services/UsageOutbox.h"

OutboxUsageReporter::OutboxUsageReporter(UsageOutbox& outbox)
    : m_outbox(outbox) {}

void OutboxUsageReporter::enqueue(const QString& token, const QString& sessionRef, qint64 seconds,
                                  const QList<Lane>& lanes, std::function<void(const Outcome&)> completion) {
    QList<Api::LaneUsage> usage;
    usage.reserve(lanes.size());
    for (const Lane& lane : lanes)
        usage.append({.laneRef = lane.laneRef, .engine = lane.engine, .direction = lane.direction});
    m_outbox.enqueue(token, sessionRef, seconds, usage,
                     [completion = std::move(completion)](const UsageOutbox::Outcome& result) {
                         Outcome outcome;
                         if (const auto* beat = std::get_if<Api::Heartbeat>(&result))
                             outcome.charge =
                                 Charge{.vpCharged = beat->vpCharged, .velkPoints = beat->velkPoints};
                         else
                             outcome.errorCode = std::get<ApiError>(result).code().value_or(QString());
                         completion(outcome);
                     });
}
