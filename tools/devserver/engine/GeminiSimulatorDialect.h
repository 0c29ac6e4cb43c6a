#pragma once

#include "devserver/engine/SimulatorDialect.h"

// Gemini Live: messages keyed by their top-level member; a refused message closes the connection (1007).
class GeminiSimulatorDialect final : public SimulatorDialect {
public:
    // Seconds before expiry at which the engine announces the end, at most half the lifetime: about a
    // minute, as the Live API's session management guide has it.
    static constexpr double kGoAwayLeadSeconds = 60;

    // `continuous`: the live-translate model, which streams without turns. `heardLanguage`: the BCP-47 tag
    // a translate model reports having heard; empty for a model that reports none.
    GeminiSimulatorDialect(double inputSampleRate, bool continuous, QString heardLanguage = {})
        : m_inputSampleRate(inputSampleRate)
        , m_continuous(continuous)
        , m_heardLanguage(std::move(heardLanguage)) {}

    Checked check(const QJsonObject& message, bool setupDone) const override;
    void refuse(const QString& reason, const QJsonObject& message, int count, Outlet& out) const override;
    bool greets() const override;
    void greet(Outlet& out) const override;
    void acceptSetup(const QJsonObject& setup, Outlet& out) const override;
    void finished(Outlet& out) const override;
    void acceptControl(const QJsonObject& message, Outlet& out) const override;
    void answer(const QString& source, const QString& target, const QByteArray& speech, int number,
                Outlet& out) const override;
    void sendAudio(const QByteArray& speech, const QString& item, Outlet& out) const override;
    std::optional<double> goAwayLead(double lifetime) const override;
    void goAway(double secondsLeft, Outlet& out) const override;
    void error(const QString& message, Outlet& out) const override;

private:
    const double m_inputSampleRate;
    const bool m_continuous;
    const QString m_heardLanguage;
};
