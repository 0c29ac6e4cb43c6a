#pragma once

#include "devserver/engine/SimulatorDialect.h"

// Qwen LiveTranslate realtime: events with a "type"; a refused message is answered with an "error" event
// and the connection stays open.
class QwenSimulatorDialect final : public SimulatorDialect {
public:
    // `model` picks the translation events the model streams.
    explicit QwenSimulatorDialect(QString model)
        : m_model(std::move(model)) {}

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
    // What the last session.update asked of qwen3.8: speakers told apart.
    void takeSession(const QJsonObject& update) const;

    const QString m_model;
    // Set by the setup and later updates on the connection's thread (the dialect's methods are const).
    mutable bool m_separatesSpeakers = false;
};
