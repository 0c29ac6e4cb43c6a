/*
 * Stamps a turn with its id and time when it is constructed, and formats it for the copied
 * transcript, the bubble's header and a screen reader. spokenText builds on header and puts the
 * texts beneath it.
 */
#include "control/Turn.h"

#include "support/ClockText.h"
#include "support/Localization.h"
#include "support/Scheduler.h"
#include "support/TurnText.h"

using namespace Qt::StringLiterals;

Turn::Turn(bool inbound, QString source, QString target)
    : id(QUuid::createUuid())
    , inbound(inbound)
    , source(std::move(source))
    , target(std::move(target))
    , time(Scheduler::instance().now()) {}

QString Turn::clockText() const {
    return ClockText::of(time);
}

QString Turn::text() const {
    return TurnText::block(inbound, clockText(), QString(), target, source);
}

QString Turn::header() const {
    // What the engine told about the turn (its speaker, the language it heard) sits between side and time.
    QStringList parts{inbound ? L(u"them") : L(u"me")};
    if (!speaker.isEmpty())
        parts.append(L(u"speaker_label", speaker));
    if (!detectedLanguage.isEmpty())
        parts.append(detectedLanguage);
    parts.append(clockText());
    return parts.join(u" · "_s);
}

QString Turn::spokenText() const {
    QStringList parts{header()};
    // Empty texts are left out so that no blank line appears; with only a source, the result is
    // the header and that source.
    for (const QString& text : {target, source}) {
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(u'\n');
}
