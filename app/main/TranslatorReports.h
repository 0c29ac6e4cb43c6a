#pragma once

#include "translation/Translator.h"
#include "translation/TranslatorDelegate.h"

#include <QObject>

class Account;
class AppModel;
class OwnKeyMode;
class TurnFanOut;

// The translator's reports: its status line and balance to the model, its turns to the fan-out, and what
// the controller decides on (a failure, time run out, a turn showing translation works, a drain's end) as
// signals. It is the translator's delegate for as long as it lives. Main thread only; its parts outlive it.
class TranslatorReports final : public QObject, public TranslatorDelegate {
    Q_OBJECT

public:
    struct Parts {
        Translator& translator;
        AppModel& model;
        Account& account;
        OwnKeyMode& ownKey;
        TurnFanOut& turns;
    };

    explicit TranslatorReports(Parts parts, QObject* parent = nullptr);
    ~TranslatorReports() override;

    void translatorDidUpdateStatus(Translator* translator, const QString& status) override;
    void translatorDidUpdateTurn(Translator* translator, Translator::Direction direction,
                                 const QString& source, const QString& target) override;
    void translatorDidFinishTurn(Translator* translator, Translator::Direction direction,
                                 const QString& source, const QString& target,
                                 const Translator::Attribution& attribution) override;
    void translatorDidFail(Translator* translator, const QString& reason) override;
    void translatorRanOut(Translator* translator, const QString& reason) override;
    void translatorDidCharge(Translator* translator, qint64 vpCharged, qint64 balance) override;
    void translatorDidEndDrain(Translator* translator) override;

Q_SIGNALS:
    // Translation stopped for `message`; `ranOut` when the points or the month's time ran out.
    void failed(const QString& message, bool ranOut);
    // A turn arrived: translation works.
    void turnArrived();
    // The sessions of a stop or pause have finished: no more turns of that run follow.
    void drainEnded();

private:
    Parts m_parts;
};
