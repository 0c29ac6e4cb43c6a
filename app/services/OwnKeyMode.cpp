/*
 * Turns the embedded backend on and off by handing it to Api or taking it away, and announces
 * changes through activeChanged. Saving or forgetting keys leaves a running backend as it is; new
 * keys reach it through start().
 */
#include "services/OwnKeyMode.h"

#include "services/Api.h"
#include "services/EmbeddedBackend.h"
#include "services/OwnKeyStore.h"
#include "support/Log.h"
#include "support/Paths.h"

using namespace Qt::StringLiterals;

OwnKeyMode::OwnKeyMode(Api& api, const QString& storePath, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_storePath(storePath)
    , m_stored(EngineKeys::load()) {}

OwnKeyMode::~OwnKeyMode() {
    // Detaches the backend from Api, which must therefore outlive this object.
    stop();
}

QString OwnKeyMode::defaultStorePath() {
    return Paths::dataFolder() + u"/own-key-usage.json"_s;
}

EngineKeys::Kept OwnKeyMode::save(const EngineKeys::Keys& keys) {
    m_stored = keys;
    return EngineKeys::save(keys);
}

bool OwnKeyMode::forget() {
    m_stored.reset();
    return EngineKeys::forget();
}

void OwnKeyMode::start(const EngineKeys::Keys& keys) {
    // Read before m_backend is replaced, so a restart with new keys does not announce activation
    // again.
    const bool wasActive = active();
    m_backend = std::make_shared<EmbeddedBackend>(keys, m_storePath);
    m_api.setEmbedded(m_backend);
    Log::write(u"own_key_started", {{u"lanes"_s, m_backend->lanes().size()}});
    if (!wasActive)
        Q_EMIT activeChanged(true);
}

void OwnKeyMode::stop() {
    if (!m_backend)
        return;
    // Api lets go first, so listeners to activeChanged find it already detached.
    m_api.setEmbedded(nullptr);
    m_backend.reset();
    Q_EMIT activeChanged(false);
}

QString OwnKeyMode::sessionToken() const {
    return m_backend ? m_backend->sessionToken() : QString();
}

std::optional<qint64> OwnKeyMode::monthlyLimitMinutes() const {
    return m_backend ? m_backend->store().monthlyLimitMinutes()
                     : OwnKeyStore(m_storePath).monthlyLimitMinutes();
}

bool OwnKeyMode::setMonthlyLimitMinutes(std::optional<qint64> minutes) {
    // A running backend's own store takes the change; otherwise a temporary store on the same path
    // does.
    if (m_backend)
        return m_backend->store().setMonthlyLimitMinutes(minutes);
    return OwnKeyStore(m_storePath).setMonthlyLimitMinutes(minutes);
}
