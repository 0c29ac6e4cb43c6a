#include "engines/ProviderMinter.h"

#include "common/EngineFamily.h"
#include "engines/GeminiMinter.h"
#include "engines/OpenAiMinter.h"
#include "engines/QwenMinter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ProviderMinter::ProviderMinter(QList<ProviderLane> lanes, Warn warn, QObject* parent)
    : QObject(parent)
    , m_lanes(std::move(lanes))
    , m_warn(std::move(warn)) {}

void ProviderMinter::mint(const Order& order, Done done) {
    QMetaObject::invokeMethod(
        this,
        [this, order, done = std::move(done)] {
            const auto found =
                std::find_if(m_lanes.begin(), m_lanes.end(),
                             [&order](const ProviderLane& lane) { return lane.key == order.engine; });
            if (found == m_lanes.end())
                return done(std::nullopt, {u"no such lane"_s});
            int& calls = m_calls[order.engine];
            if (calls >= kCallsPerProvider)
                return done(std::nullopt, {u"provider busy"_s, true});
            ++calls;
            const EngineFamily family = EngineFamily::of(order.engine);
            auto finish = [this, done, engine = order.engine, family](std::optional<MintedEngine> minted,
                                                                      const QString& failure) {
                --m_calls[engine];
                if (!minted)
                    return done(std::nullopt, {failure});
                done(Minted{minted->wsUrl,
                            minted->accessToken,
                            minted->setupPayload,
                            double(family.inputRateHz()),
                            double(family.outputRateHz()),
                            minted->expiresAtMs,
                            {}},
                     {});
            };
            const ProviderLane* lane = &*found;
            const MintOrder wanted{order.source, order.target,
                                   order.voice.isEmpty() ? lane->voice : order.voice, order.glossary};
            switch (family.value()) {
            case EngineFamily::qwen:
                QwenMinter::mint(m_network, *lane, wanted, order.nowMs, m_warn, std::move(finish));
                break;
            case EngineFamily::openai:
                OpenAiMinter::mint(m_network, *lane, wanted, order.nowMs, std::move(finish));
                break;
            case EngineFamily::gemini:
                GeminiMinter::mint(m_network, *lane, wanted, order.nowMs, std::move(finish));
                break;
            }
        },
        Qt::QueuedConnection);
}
