#pragma once

#include "backend/BackendApi.h"
#include "backend/CodeSender.h"
#include "common/ApiReply.h"
#include "engines/ProviderCall.h"
#include "engines/ProviderLane.h"
#include "engines/ProviderMinter.h"
#include "services/EngineKeys.h"
#include "services/OwnKeyStore.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// The backend core run inside the application for its one person, minting engine credentials from the
// user's own keys exactly as orvanta-server does (ProviderMinter). It has no socket: Api hands it its calls
// in-process, so no other local user can reach it, and the bearer token it accepts is made for this run and
// never stored. No e-mail codes: the application signs its person in with sessionToken(). Usage is counted
// in OwnKeyStore; the voice is the one OwnKeyVoices holds. Main thread only (the minter's provider calls run
// on its event loop).
class EmbeddedBackend final : private CodeSender, private EngineMinter {
public:
    // Where engines are reached unless ORVANTA_PROVIDER_URL names one base for every provider (https, or
    // http on loopback: a local stand-in of the providers' wire).
    static QList<ProviderLane> lanesFor(const EngineKeys::Keys& keys);

    EmbeddedBackend(const EngineKeys::Keys& keys, const QString& storePath);
    ~EmbeddedBackend() override;

    const QString& sessionToken() const { return m_token; }
    OwnKeyStore& store() { return m_store; }
    const QList<ProviderLane>& lanes() const { return m_lanes; }

    // One API call by its path ("/api/…", "/desktop-api/…"). The profile also carries the time translated.
    QCoro::Task<ApiReply> call(QString path, QJsonObject body, QString bearer);

private:
    // The minter with the voice the user chose for the lane (OwnKeyVoices), read at each mint.
    void mint(const Order& order, Done done) override;
    void deliver(const QString& email, const QString& code, const QString& language) override;

    const QList<ProviderLane> m_lanes;
    OwnKeyStore m_store;
    ProviderMinter m_minter;
    std::unique_ptr<BackendApi> m_api;
    const QString m_token;
};
