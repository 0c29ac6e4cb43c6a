#include "server/check/CheckCommand.h"

#include "common/EngineFamily.h"
#include "common/speech/SpeechSynthesizer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace {
// A few seconds of ordinary meeting speech.
const QString kPhrase =
    u"Good morning, everyone. Thank you for joining today's meeting. Let us begin with the "
    "first topic on the agenda."_s;

QString mark(bool ok) {
    return ok ? u"✓"_s : u"✗"_s;
}
} // namespace

int CheckCommand::run(const ServerConfig& config, const QString& onlyLane, FILE* out, bool allTargets) {
    QNetworkAccessManager network;
    bool checked = false;
    bool allPassed = true;
    for (const ServerConfig::Lane& lane : config.lanes) {
        if (!onlyLane.isEmpty() && lane.key != onlyLane)
            continue;
        checked = true;
        const QString source = lane.languages.contains(u"en"_s) ? u"en"_s : lane.languages.first();
        const QByteArray speech =
            SpeechSynthesizer::speak(kPhrase, u"en"_s, EngineFamily::of(lane.key).inputRateHz());
        QStringList targets;
        for (const QString& code : lane.languages) {
            if (code != source && (allTargets || targets.isEmpty()))
                targets.append(code);
        }
        QList<EngineCheck::Result> results;
        for (const QString& target : targets) {
            results.append(check(network, lane, source, target, speech));
            allPassed = allPassed && results.back().passed();
            if (!allTargets)
                std::fputs(qPrintable(report(results.back())), out);
        }
        if (allTargets)
            std::fputs(qPrintable(targetTable(results)), out);
        std::fflush(out);
    }
    if (!checked) {
        std::fprintf(out, "no lane \"%s\" in the configuration\n", qPrintable(onlyLane));
        return 2;
    }
    return allPassed ? 0 : 1;
}

EngineCheck::Result CheckCommand::check(QNetworkAccessManager& network, const ServerConfig::Lane& lane,
                                        const QString& source, const QString& target,
                                        const QByteArray& speech) {
    EngineCheck check(network, lane, source, target, speech);
    QEventLoop loop;
    EngineCheck::Result result;
    QObject::connect(&check, &EngineCheck::finished, &loop, [&](const EngineCheck::Result& done) {
        result = done;
        loop.quit();
    });
    check.start();
    loop.exec();
    return result;
}

QString CheckCommand::targetTable(const QList<EngineCheck::Result>& results) {
    if (results.isEmpty())
        return {};
    const EngineCheck::Result& first = results.first();
    QString text = u"%1  %2  from %3, every target\n"_s.arg(first.lane, first.model, first.source);
    text += u"  %1 %2 %3 %4\n"_s.arg(u"target"_s, -8)
                .arg(u"setup accepted"_s, -16)
                .arg(u"translated audio"_s, -18)
                .arg(u"transcript"_s);
    for (const EngineCheck::Result& r : results) {
        text += u"  %1 %2 %3 %4\n"_s.arg(r.target, -8)
                    .arg(mark(r.accepted), -16)
                    .arg(mark(r.firstAudioMs.has_value()), -18)
                    .arg(mark(r.transcriptSeen));
    }
    return text;
}

QString CheckCommand::report(const EngineCheck::Result& r) {
    QString text = u"%1  %2  %3 → %4\n"_s.arg(r.lane, r.model, r.source, r.target);
    const auto line = [&text](const QString& what, const QString& value) {
        text += u"  %1 %2\n"_s.arg(what, -17).arg(value);
    };
    line(u"mint"_s, r.minted ? mark(true) : mark(false) + u" "_s + r.failure);
    if (r.minted)
        line(u"socket"_s, r.opened ? mark(true) : mark(false) + u" "_s + r.failure);
    if (r.opened)
        line(u"setup accepted"_s, r.accepted ? mark(true) : mark(false) + u" "_s + r.failure);
    if (r.accepted) {
        line(u"translated audio"_s,
             r.firstAudioMs ? mark(true) + u" first after %1 ms"_s.arg(*r.firstAudioMs) : mark(false));
        line(u"transcript seen"_s, mark(r.transcriptSeen));
        if (!r.passed() && !r.failure.isEmpty())
            line(u"failure"_s, r.failure);
    }
    if (const QString hint = hintFor(r); !hint.isEmpty())
        text += u"  hint: "_s + hint + u"\n"_s;
    text += r.passed() ? u"  passed\n\n"_s : u"  FAILED\n\n"_s;
    return text;
}

QString CheckCommand::hintFor(const EngineCheck::Result& r) {
    switch (EngineCheck::problemOf(r)) {
    case EngineCheck::Problem::none:
        return {};
    case EngineCheck::Problem::unsupportedLanguage:
        return u"unsupported language: this model does not take %1 → %2; list only languages it takes"_s.arg(
            r.source, r.target);
    case EngineCheck::Problem::invalidKey:
        return u"invalid key: the provider refused this lane's api_key (check api_key or api_key_env, and "
               "that the key belongs to this region)"_s;
    case EngineCheck::Problem::regionRefused:
        return u"refused: the provider serves no one from this server's country or region, or the key's "
               "organisation may not use this model"_s;
    case EngineCheck::Problem::rateLimited:
        return u"rate limited: the key's rate limit is used up; try again later, or raise the "
               "limit with the provider"_s;
    case EngineCheck::Problem::noTemporaryKeys:
        return u"no temporary keys here: this region's endpoint offers none; choose a region that does "
               "(api_base and realtime_url)"_s;
    case EngineCheck::Problem::tokenServiceNotFound:
        if (EngineFamily::of(r.lane) == EngineFamily::openai)
            return u"not found: check api_base (…/v1) and the model"_s;
        return u"not found: ephemeral tokens exist on v1alpha only; check api_base (…/v1alpha) and the model"_s;
    case EngineCheck::Problem::unreachable:
        return u"cannot reach the provider: check api_base and this machine's network"_s;
    case EngineCheck::Problem::connectionRefused:
        return u"the engine refused the connection: check realtime_url (qwen3.8 needs the workspace host)"_s;
    case EngineCheck::Problem::modelNotAllowed:
        return u"model not found: check the lane's model name (and that the region serves it)"_s;
    case EngineCheck::Problem::setupRefused:
        return u"the engine refused the setup: see the message above"_s;
    case EngineCheck::Problem::noCredit:
        return u"no credit: the key's account has no credit left or reached its budget; see its billing"_s;
    case EngineCheck::Problem::noTranslation:
        break;
    }
    return u"no translation came back for the test speech: try again, or another language pair"_s;
}
