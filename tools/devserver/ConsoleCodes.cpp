#include "devserver/ConsoleCodes.h"

#include <cstdio>

void ConsoleCodes::deliver(const QString& email, const QString& code, const QString&) {
    std::printf("code for %s: %s\n", qPrintable(email), qPrintable(code));
    std::fflush(stdout);
}
