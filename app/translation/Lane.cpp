#include "translation/Lane.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

void cancel(std::optional<Scheduler::TaskId>& task) {
    if (task)
        Scheduler::instance().cancel(*task);
    task.reset();
}

} // namespace

Lane::Lane(Direction direction)
    : m_direction(direction) {}

QString Lane::rawValue(Direction direction) {
    return direction == Direction::outbound ? u"outbound"_s : u"inbound"_s;
}

double Lane::renewalDelay(const QDateTime& expiresAt) {
    const double left = expiresAt.isValid() ? double(Scheduler::instance().now().msecsTo(expiresAt)) / 1000.0
                                            : std::numeric_limits<double>::quiet_NaN();
    return std::isfinite(left) && left > 90 ? std::max(left - 90, 60.0) : 510.0;
}

bool Lane::isServing() const {
    const std::shared_ptr<TranslationSession> session = live();
    return session && session->isReady();
}

void Lane::setPending(std::shared_ptr<TranslationSession> session, const MintedSession& minted) {
    if (m_pending)
        m_pending->close();
    m_pending = std::move(session);
    m_pendingMint = minted;
}

std::shared_ptr<TranslationSession> Lane::takePending() {
    if (const std::optional<MintedSession> minted = std::exchange(m_pendingMint, std::nullopt))
        adopt(*minted);
    return std::exchange(m_pending, nullptr);
}

void Lane::dropPending() {
    m_pending.reset();
    m_pendingMint.reset();
}

bool Lane::hearsFrom(const TranslationSession* session) const {
    return session && (draining().get() == session || m_stopping.get() == session || isLive(session));
}

bool Lane::playsOutput(const TranslationSession* session) const {
    const std::shared_ptr<TranslationSession> current = live();
    return session && current && (session == current.get() || session == draining().get());
}

void Lane::cutFinishing() {
    if (const auto session = std::exchange(m_stopping, nullptr))
        session->close();
    if (const auto session = m_draining->exchange(nullptr))
        session->close();
}

void Lane::setRenewal(Scheduler::TaskId task) {
    cancel(m_renewal);
    m_renewal = task;
}

void Lane::cancelRenewal() {
    cancel(m_renewal);
}

void Lane::setRetry(Scheduler::TaskId task) {
    cancel(m_retry);
    m_retry = task;
}

void Lane::cancelRetry() {
    cancel(m_retry);
}

std::optional<int> Lane::nextReconnect() const {
    if (m_reconnects >= kMaxReconnects)
        return std::nullopt;
    return m_reconnects + 1;
}

void Lane::served() {
    m_reconnects = 0;
    m_served = true;
}

void Lane::cancelWork() {
    m_connecting = false;
    m_pendingMint.reset();
    cancel(m_retry);
    cancel(m_renewal);
    m_reconnects = 0;
    if (const auto session = std::exchange(m_pending, nullptr))
        session->close();
}

void Lane::adopt(const MintedSession& minted) {
    m_laneRef = minted.laneRef;
    m_engine = minted.engine;
}

bool Lane::takeCharge() {
    const bool serving = isServing();
    const bool served = std::exchange(m_served, serving);
    return m_active && (served || serving);
}

UsageReporter::Lane Lane::usage(const QString& fallbackEngine) const {
    return {.laneRef = m_laneRef.value_or(QString()),
            .engine = m_engine.value_or(fallbackEngine),
            .direction = name()};
}

void Lane::startRun() {
    m_reconnects = 0;
    m_served = false;
    m_laneRef.reset();
    m_engine.reset();
}

void Lane::hearSource(const QString& text, bool isFinal) {
    m_source = isFinal ? text : m_source + text;
}

void Lane::hearTargetSnapshot(const QString& text) {
    m_target = text;
}

void Lane::hearDetection(const QString& language, const QString& speaker) {
    if (!language.isEmpty())
        m_attribution.detectedLanguage = language;
    if (!speaker.isEmpty())
        m_attribution.speaker = speaker;
}

std::optional<Lane::Turn> Lane::hearTarget(const QString& text, bool isFinal) {
    m_target = isFinal ? text : m_target + text;
    if (!isFinal)
        return std::nullopt;
    return takeTurn();
}

std::optional<Lane::Turn> Lane::takeOpenTurn() {
    if (m_source.isEmpty() && m_target.isEmpty()) {
        m_attribution.detectedLanguage.clear();
        return std::nullopt;
    }
    return takeTurn();
}

Lane::Turn Lane::takeTurn() {
    Turn turn{.source = std::exchange(m_source, QString()),
              .target = std::exchange(m_target, QString()),
              .attribution = m_attribution};
    m_attribution.detectedLanguage.clear();
    return turn;
}

void Lane::clearTurn() {
    m_source.clear();
    m_target.clear();
    m_attribution = {};
}
