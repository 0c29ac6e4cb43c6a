#include "ProviderMinter.h"

#include "ServerLog.h"
#include "engines/GeminiMinter.h"
#include "engines/QwenMinter.h"

using namespace Qt::StringLiterals;

ProviderMinter::ProviderMinter(const ServerConfig& config, QObject* parent)
    : QObject(parent)
    , m_config(config) {}

void ProviderMinter::mint(const Order& order, Done done) {
    QMetaObject::invokeMethod(
        this,
        [this, order, done = std::move(done)] {
            const ServerConfig::Lane* lane = m_config.lane(order.engine);
            if (!lane)
                return done(std::nullopt, u"no such lane"_s);
            auto finish = [done](std::optional<MintedEngine> minted, const QString& failure) {
                if (!minted)
                    return done(std::nullopt, failure);
                done(Minted{minted->wsUrl,
                            minted->accessToken,
                            minted->setupPayload,
                            16000,
                            minted->expiresAtMs,
                            {}},
                     {});
            };
            const MintOrder wanted{order.source, order.target};
            if (lane->key == u"qwen")
                QwenMinter::mint(m_network, *lane, wanted, order.nowMs, &ServerLog::write, std::move(finish));
            else
                GeminiMinter::mint(m_network, *lane, wanted, order.nowMs, std::move(finish));
        },
        Qt::QueuedConnection);
}
