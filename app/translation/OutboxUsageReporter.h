#pragma once

#include "translation/UsageReporter.h"

class UsageOutbox;

// Charges usage through the outbox.
class OutboxUsageReporter final : public UsageReporter {
public:
    explicit OutboxUsageReporter(UsageOutbox& outbox);

    void enqueue(const QString& token, const QString& sessionRef, qint64 seconds, const QList<Lane>& lanes,
                 std::function<void(const Outcome&)> completion) override;

private:
    UsageOutbox& m_outbox;
};
