#include "main/TranslatorReports.h"

#include "control/AppModel.h"
#include "main/TurnFanOut.h"
#include "services/Account.h"
#include "services/OwnKeyMode.h"

TranslatorReports::TranslatorReports(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts) {
    m_parts.translator.setDelegate(this);
}

TranslatorReports::~TranslatorReports() {
    m_parts.translator.setDelegate(nullptr);
}

void TranslatorReports::translatorDidUpdateStatus(Translator*, const QString& status) {
    m_parts.model.setStatus(status);
}

void TranslatorReports::translatorDidUpdateTurn(Translator*, Translator::Direction direction,
                                                const QString& said, const QString& translated) {
    Q_EMIT turnArrived();
    m_parts.turns.update(direction, said, translated);
}

void TranslatorReports::translatorDidFinishTurn(Translator*, Translator::Direction direction,
                                                const QString& said, const QString& translated,
                                                const Translator::Attribution& attribution) {
    m_parts.turns.finish(direction, said, translated, attribution);
}

void TranslatorReports::translatorDidFail(Translator*, const QString& message) {
    Q_EMIT failed(message, false);
}

void TranslatorReports::translatorRanOut(Translator*, const QString& message) {
    Q_EMIT failed(message, true);
}

void TranslatorReports::translatorDidCharge(Translator*, qint64, qint64 balance) {
    // Own key: the usage shown comes with the profile; the balance is only the time left.
    if (m_parts.ownKey.active())
        m_parts.account.refreshProfile();
    else
        m_parts.model.setVelkPoints(balance);
}

void TranslatorReports::translatorDidEndDrain(Translator*) {
    m_parts.turns.drainEnded();
    Q_EMIT drainEnded();
}
