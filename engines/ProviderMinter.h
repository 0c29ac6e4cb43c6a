#pragma once

#include "backend/EngineMinter.h"
#include "engines/ProviderLane.h"

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>

#include <functional>

// Mints engine connections from long-term provider keys (GeminiMinter, QwenMinter, OpenAiMinter) on the
// thread that made it, which runs the event loop the provider calls need. mint() may be called from any
// thread; `done` runs on this object's thread. The lanes are set before the first mint and not changed after.
// At most kCallsPerProvider mints wait on one lane's provider (as many as the network keeps connections to
// one host, so none queues behind the others into its timeout); more are answered busy at once.
class ProviderMinter final : public QObject, public EngineMinter {
    Q_OBJECT
public:
    // Told when a lane hands out the long-term key (the operator allowed it).
    using Warn = std::function<void(const QString&)>;

    static constexpr int kCallsPerProvider = 6;

    ProviderMinter(QList<ProviderLane> lanes, Warn warn, QObject* parent = nullptr);

    void mint(const Order& order, Done done) override;

private:
    const QList<ProviderLane> m_lanes;
    const Warn m_warn;
    QNetworkAccessManager m_network;
    // Calls waiting on each lane's provider (this object's thread only).
    QHash<QString, int> m_calls;
};
