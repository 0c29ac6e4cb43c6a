#pragma once

#include "devserver/engine/SimulatorDialect.h"

// OpenAI's realtime translation: events with a "type" under the "session." prefix, no turns. Translated
// text and audio stream as deltas; a refused message is answered with an "error" event and the
// connection stays open.
class OpenAiSimulatorDialect final : public SimulatorDialect {
public:
    // `model` and `target` are the minted session's.
    OpenAiSimulatorDialect(QString model, QString target)
        : m_model(std::move(model))
        , m_target(std::move(target)) {}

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
    QJsonObject session(const QJsonObject& audio) const;

    const QString m_model;
    const QString m_target;
};
