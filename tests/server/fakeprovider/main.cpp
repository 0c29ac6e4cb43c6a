// The fake engine provider as a process of its own, for tests that run whole programs against orvanta-server:
// prints the operator keys it takes and where it listens, then serves until it is killed (SIGTERM).
#include "FakeProvider.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    FakeProvider provider;
    if (provider.url().port() == 0) {
        std::fprintf(stderr, "fake provider: cannot listen on loopback\n");
        return 1;
    }
    std::printf("gemini key %s\nqwen key %s\nlistening on %s\n", FakeProvider::kGeminiKey,
                FakeProvider::kQwenKey, qPrintable(provider.url().toString()));
    std::fflush(stdout);
    return application.exec();
}
