#pragma once

#include "engines/EngineCheck.h"
#include "server/config/ServerConfig.h"

#include <QList>

#include <cstdio>

class QNetworkAccessManager;

// "orvanta-server check [--lane gemini|qwen] [--all-targets]": tries each configured lane with the
// operator's keys and prints, lane by lane, how far it got and a hint for the usual failures. With
// --all-targets every configured language of a lane is tried as the target, and a table shows which ones
// the model accepts, voices and transcribes: what the providers' pages leave open.
class CheckCommand {
public:
    // The exit status: 0 only when every check passed, 2 when no lane matched.
    static int run(const ServerConfig& config, const QString& onlyLane, FILE* out, bool allTargets = false);

    // One lane's block of lines.
    static QString report(const EngineCheck::Result& result);
    // What to do about a failed lane, in one line; empty when it passed.
    static QString hintFor(const EngineCheck::Result& result);
    // One lane's results for every target: a header and one row per target.
    static QString targetTable(const QList<EngineCheck::Result>& results);

private:
    static EngineCheck::Result check(QNetworkAccessManager& network, const ServerConfig::Lane& lane,
                                     const QString& source, const QString& target, const QByteArray& speech);
};
