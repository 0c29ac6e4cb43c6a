// The fake engine provider as a process of its own, for tests that run whole programs against orvanta-server:
// prints the operator keys it takes and where it listens, then serves until it is killed (SIGTERM).
// --answer-every N: an engine answers every N audio messages (a turn about every N × 10 ms of the app's
// audio).
#include "FakeProvider.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption answerEvery(u"answer-every"_s, u"Audio messages per translated turn."_s, u"N"_s,
                                         u"10"_s);
    parser.addOption(answerEvery);
    parser.process(application);
    bool numeric = false;
    const int messages = parser.value(answerEvery).toInt(&numeric);
    if (!numeric || messages < 1) {
        std::fprintf(stderr, "fake provider: --answer-every needs a whole number, 1 or more\n");
        return 2;
    }
    FakeProvider provider;
    provider.setAnswerEvery(messages);
    if (provider.url().port() == 0) {
        std::fprintf(stderr, "fake provider: cannot listen on loopback\n");
        return 1;
    }
    std::printf("gemini key %s\nqwen key %s\nopenai key %s\nlistening on %s\n", FakeProvider::kGeminiKey,
                FakeProvider::kQwenKey, FakeProvider::kOpenAiKey, qPrintable(provider.url().toString()));
    std::fflush(stdout);
    return application.exec();
}
