#pragma once

#include "EngineCheck.h"
#include "config/ServerConfig.h"

#include <cstdio>

// "orvanta-server check [--lane gemini|qwen]": tries each configured lane with the operator's keys and
// prints, lane by lane, how far it got and a hint for the usual failures.
class CheckCommand {
public:
    // The exit status: 0 only when every checked lane passed, 2 when no lane matched.
    static int run(const ServerConfig& config, const QString& onlyLane, FILE* out);

    // One lane's block of lines.
    static QString report(const EngineCheck::Result& result);
    // What to do about a failed lane, in one line; empty when it passed.
    static QString hintFor(const EngineCheck::Result& result);
};
