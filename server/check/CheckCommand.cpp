#include "CheckCommand.h"

#include "SpeechSynthesizer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// A few seconds of ordinary meeting speech.
const QString kPhrase =
    u"Good morning, everyone. Thank you for joining today's meeting. Let us begin with the "
    "first topic on the agenda."_s;

QString mark(bool ok) {
    return ok ? u"✓"_s : u"✗"_s;
}

// The HTTP status a minter's failure names ("gemini token service: 404 …"), or 0.
int statusOf(const QString& failure) {
    static const QRegularExpression status(u"service: (\\d+)"_s);
    const QRegularExpressionMatch match = status.match(failure);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
} // namespace

int CheckCommand::run(const ServerConfig& config, const QString& onlyLane, FILE* out) {
    QNetworkAccessManager network;
    const QByteArray speech = SpeechSynthesizer::speak(kPhrase, u"en"_s, 16000);
    bool checked = false;
    bool allPassed = true;
    for (const ServerConfig::Lane& lane : config.lanes) {
        if (!onlyLane.isEmpty() && lane.key != onlyLane)
            continue;
        checked = true;
        const QString source = lane.languages.contains(u"en"_s) ? u"en"_s : lane.languages.first();
        QString target;
        for (const QString& code : lane.languages) {
            if (code != source) {
                target = code;
                break;
            }
        }
        EngineCheck check(network, lane, source, target, speech);
        QEventLoop loop;
        EngineCheck::Result result;
        QObject::connect(&check, &EngineCheck::finished, &loop, [&](const EngineCheck::Result& done) {
            result = done;
            loop.quit();
        });
        check.start();
        loop.exec();
        std::fputs(qPrintable(report(result)), out);
        std::fflush(out);
        allPassed = allPassed && result.passed();
    }
    if (!checked) {
        std::fprintf(out, "no lane \"%s\" in the configuration\n", qPrintable(onlyLane));
        return 2;
    }
    return allPassed ? 0 : 1;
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
    if (r.passed())
        return {};
    const QString failure = r.failure;
    if (failure.contains(u"does not take") || failure.contains(u"language", Qt::CaseInsensitive))
        return u"unsupported language: this model does not take %1 → %2; list only languages it takes"_s.arg(
            r.source, r.target);
    if (!r.minted) {
        const int status = statusOf(failure);
        if (status == 400 || status == 401 || status == 403)
            return u"invalid key: the provider refused this lane's api_key (check api_key or api_key_env, "
                   u"and "
                   "that the key belongs to this region)"_s;
        if (status == 404 && r.lane == u"qwen")
            return u"no temporary keys here: this region's endpoint offers none; choose a region that does "
                   "(api_base and realtime_url)"_s;
        if (status == 404)
            return u"not found: ephemeral tokens exist on v1alpha only; check api_base (…/v1alpha) and the "
                   "model"_s;
        return u"cannot reach the provider: check api_base and this machine's network"_s;
    }
    if (!r.opened)
        return u"the engine refused the connection: check realtime_url (qwen3.8 needs the workspace host)"_s;
    if (!r.accepted) {
        if (failure.contains(u"model", Qt::CaseInsensitive))
            return u"model not found: check the lane's model name (and that the region serves it)"_s;
        return u"the engine refused the setup: see the message above"_s;
    }
    return u"no translation came back for the test speech: try again, or another language pair"_s;
}
