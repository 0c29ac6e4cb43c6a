#include "services/EngineKeyCheck.h"

#include "services/EmbeddedBackend.h"
#include "support/Localization.h"
#include "support/Log.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QPromise>

#include <memory>

using namespace Qt::StringLiterals;

QString EngineKeyCheck::messageFor(EngineCheck::Problem problem) {
    switch (problem) {
    case EngineCheck::Problem::none:
        return {};
    case EngineCheck::Problem::invalidKey:
        return L(u"own_key_invalid");
    case EngineCheck::Problem::modelNotAllowed:
    case EngineCheck::Problem::tokenServiceNotFound:
        return L(u"own_key_model");
    case EngineCheck::Problem::noTemporaryKeys:
        return L(u"own_key_no_temporary");
    case EngineCheck::Problem::unreachable:
        return L(u"own_key_unreachable");
    case EngineCheck::Problem::regionRefused:
        return L(u"own_key_region_refused");
    case EngineCheck::Problem::rateLimited:
        return L(u"own_key_rate_limited");
    case EngineCheck::Problem::noCredit:
        return L(u"own_key_no_credit");
    case EngineCheck::Problem::unsupportedLanguage:
    case EngineCheck::Problem::connectionRefused:
    case EngineCheck::Problem::setupRefused:
    case EngineCheck::Problem::noTranslation:
        break;
    }
    return L(u"own_key_refused");
}

QCoro::Task<QString> EngineKeyCheck::run(EngineKeys::Keys keys) {
    if (keys.empty())
        co_return L(u"own_key_missing");
    QNetworkAccessManager network;
    for (const ProviderLane& lane : EmbeddedBackend::lanesFor(keys)) {
        const QString source = u"en"_s;
        QString target;
        for (const QString& code : lane.languages) {
            if (code != source) {
                target = code;
                break;
            }
        }
        // No speech: the check ends once the engine accepted the setup.
        EngineCheck check(network, lane, source, target, {});
        auto promise = std::make_shared<QPromise<EngineCheck::Result>>();
        QFuture<EngineCheck::Result> future = promise->future();
        promise->start();
        QObject::connect(&check, &EngineCheck::finished, &check,
                         [promise](const EngineCheck::Result& result) {
                             promise->addResult(result);
                             promise->finish();
                         });
        check.start();
        const EngineCheck::Result result = co_await future;
        // The provider's own words stay out of the log: they may quote the key.
        Log::write(u"engine_key_checked", {{u"lane"_s, result.lane},
                                           {u"minted"_s, result.minted},
                                           {u"opened"_s, result.opened},
                                           {u"accepted"_s, result.accepted}});
        if (const EngineCheck::Problem problem = EngineCheck::problemOf(result);
            problem != EngineCheck::Problem::none)
            co_return messageFor(problem);
    }
    co_return QString();
}
