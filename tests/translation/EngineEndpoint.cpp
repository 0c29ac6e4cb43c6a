#include "EngineEndpoint.h"

#include "backend/SetupPayload.h"
#include "common/EngineFamily.h"

#include <QHostAddress>
#include <QJsonArray>

using namespace Qt::StringLiterals;

EngineEndpoint::EngineEndpoint() {
    engine.serve(server);
    m_port = server.listenForEngines(QHostAddress::LocalHost, 0);
}

MintedSession EngineEndpoint::mint(const QString& engineName, double lifetimeSeconds, const QString& source,
                                   const QString& target, const QString& model) {
    const QDateTime expiry = server.backend().now().addMSecs(qint64(lifetimeSeconds * 1000));
    const EngineGrants::Grant grant =
        server.grants().issue(engineName, model, source, target, u"inbound"_s, expiry);
    const bool qwen = engineName == u"qwen";
    MintedSession minted;
    minted.engine = engineName;
    minted.accessToken = grant.token;
    minted.wsUrl = QUrl(EngineGrants::address(u"127.0.0.1"_s, m_port, grant));
    minted.model = grant.model;
    if (EngineFamily::of(engineName) == EngineFamily::openai)
        minted.setupPayload = SetupPayload::build(SetupPayload::Family::openaiTranslate, grant.model,
                                                  MintOrder{source, target});
    else if (model != u"sim-1")
        minted.setupPayload = EngineGrants::setupPayload(grant);
    else
        minted.setupPayload =
            qwen
                ? QJsonObject{{u"type"_s, u"session.update"_s},
                              {u"session"_s, QJsonObject{{u"voice"_s, u"Cherry"_s}, {u"n"_s, 1.5}}}}
                : QJsonObject{{u"setup"_s, QJsonObject{{u"model"_s, u"m"_s},
                                                       {u"generationConfig"_s,
                                                        QJsonObject{{u"list"_s, QJsonArray{1, u"two"_s}}}}}}};
    minted.inputSampleRate = grant.inputSampleRate;
    minted.expiresAt = expiry;
    minted.laneRef = grant.laneRef;
    return minted;
}
