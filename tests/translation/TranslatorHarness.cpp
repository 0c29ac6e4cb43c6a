#include "TranslatorHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::string side(Translator::Direction direction) {
    return Lane::rawValue(direction).toStdString();
}

} // namespace

void TranslatorHarness::FakeSession::send(const QByteArray& pcm) {
    EXPECT_FALSE(isClosed()) << "audio sent to a closed session";
    sent.push_back(pcm);
    if (whileSending)
        whileSending();
}

void TranslatorHarness::FakeSession::endFinish() {
    close();
    if (const auto done = std::exchange(m_finished, {}))
        done();
}

void TranslatorHarness::FakeSession::becomeReady() {
    EXPECT_FALSE(isClosed()) << "a closed session cannot become ready";
    setReady(true);
    if (const auto target = delegate())
        target->sessionDidBecomeReady(this);
}

void TranslatorHarness::FakeSession::failWith(const QString& reason) {
    // A failed session has closed itself before the translator hears of it.
    close();
    if (const auto target = delegate())
        target->sessionDidFail(this, reason);
}

void TranslatorHarness::FakeSession::announceGoAway(std::optional<double> secondsLeft) {
    if (const auto target = delegate())
        target->sessionWillGoAway(this, secondsLeft);
}

TranslatorHarness::TranslatorHarness(double heartbeatInterval) {
    Translator::Parts parts{
        .minter = minter,
        .usage = usage,
        .capture = capture,
        .headphones = monitor,
        .microphone = microphone,
        .meeting = meeting,
        .makeSession =
            [this](const QString& direction, const MintedSession& minted) {
                sessions.push_back(std::make_shared<FakeSession>(direction, minted));
                return sessions.back();
            },
    };
    translator = std::make_shared<Translator>(std::move(parts), heartbeatInterval, 1.5);
    translator->setDelegate(this);
}

TranslatorHarness::~TranslatorHarness() {
    if (translator)
        translator->setDelegate(nullptr);
    translator.reset();
}

void TranslatorHarness::start(bool outbound, bool inbound) {
    setup.outbound = outbound;
    setup.inbound = inbound;
    translator->start(setup);
    clock.runDue();
}

TranslatorHarness::FakeSession* TranslatorHarness::mint(std::optional<double> expiresInSeconds,
                                                        const QString& laneRef) {
    const std::size_t before = sessions.size();
    const SessionMinter::Request& request = minter.requests.at(m_answered);
    MintedSession minted{
        .engine = request.engine,
        .accessToken = u"engine-token"_s,
        .wsUrl = QUrl(u"wss://engine.example/"_s),
        .model = u"model-1"_s,
        .setupPayload = {},
        .inputSampleRate = mintedInputRateHz,
        .outputSampleRate = mintedOutputRateHz,
        .expiresAt = expiresInSeconds ? clock.now().addMSecs(qint64(*expiresInSeconds * 1000)) : QDateTime(),
        .laneRef = laneRef,
    };
    minter.completions.at(m_answered++)({.minted = minted, .failure = {}});
    clock.runDue();
    return sessions.size() > before ? sessions.back().get() : nullptr;
}

void TranslatorHarness::failMint(const QString& reason) {
    minter.completions.at(m_answered++)({.minted = std::nullopt, .failure = reason});
    clock.runDue();
}

TranslatorHarness::FakeSession* TranslatorHarness::live(Translator::Direction direction) const {
    return static_cast<FakeSession*>(translator->liveSession(direction).get());
}

void TranslatorHarness::translatorDidUpdateStatus(Translator*, const QString& status) {
    events.push_back("status " + status.toStdString());
}

void TranslatorHarness::translatorDidUpdateTurn(Translator*, Translator::Direction direction,
                                                const QString& source, const QString& target) {
    events.push_back("turn " + side(direction) + " " + source.toStdString() + "|" + target.toStdString());
}

void TranslatorHarness::translatorDidFinishTurn(Translator*, Translator::Direction direction,
                                                const QString& source, const QString& target,
                                                const Translator::Attribution& attribution) {
    std::string line =
        "finished " + side(direction) + " " + source.toStdString() + "|" + target.toStdString();
    if (!attribution.speaker.isEmpty() || !attribution.detectedLanguage.isEmpty())
        line +=
            " [" + attribution.speaker.toStdString() + "|" + attribution.detectedLanguage.toStdString() + "]";
    events.push_back(line);
}

void TranslatorHarness::translatorDidFail(Translator*, const QString& reason) {
    events.push_back("fail " + reason.toStdString());
}

void TranslatorHarness::translatorDidCharge(Translator*, qint64 vpCharged, qint64 balance) {
    events.push_back("charge " + std::to_string(vpCharged) + " " + std::to_string(balance));
}

void TranslatorHarness::translatorDidEndDrain(Translator*) {
    ++drains;
}
