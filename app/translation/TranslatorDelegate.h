#pragma once

#include "translation/Translator.h"

// Receiver of the translator's reports; every call on the main thread.
class TranslatorDelegate {
public:
    virtual ~TranslatorDelegate() = default;
    virtual void translatorDidUpdateStatus(Translator* translator, const QString& status) = 0;
    // The whole current texts of a direction's open turn; both empty clears the display.
    virtual void translatorDidUpdateTurn(Translator* translator, Translator::Direction direction,
                                         const QString& source, const QString& target) = 0;
    virtual void translatorDidFinishTurn(Translator* translator, Translator::Direction direction,
                                         const QString& source, const QString& target,
                                         const Translator::Attribution& attribution) = 0;
    virtual void translatorDidFail(Translator* translator, const QString& reason) = 0;
    // The points or own-key mode's monthly time ran out and translation stopped: trying again cannot help
    // until the user acts. Unless told apart, a failure like the others.
    virtual void translatorRanOut(Translator* translator, const QString& reason) {
        translatorDidFail(translator, reason);
    }
    virtual void translatorDidCharge(Translator* translator, qint64 vpCharged, qint64 balance) = 0;
    // The sessions of a stop or pause have finished (or were cut): no more turns of that run follow.
    virtual void translatorDidEndDrain(Translator* translator) = 0;
};
