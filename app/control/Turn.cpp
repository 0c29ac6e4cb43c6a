#include "control/Turn.h"

#include "support/Localization.h"
#include "support/Scheduler.h"
#include "support/TurnText.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

Turn::Turn(bool inbound, QString source, QString target)
    : id(QUuid::createUuid())
    , inbound(inbound)
    , source(std::move(source))
    , target(std::move(target))
    , time(Scheduler::instance().now()) {}

QString Turn::clockText() const {
    // Qt has short (no seconds) and long (with time zone) styles; medium is long without the zone. Some
    // locales bracket the zone ("Bh:mm:ss [t]" in zh_TW) and use the day period "B", which Qt 6.4 prints
    // as a letter: it becomes Qt's AM/PM text.
    const QLocale locale;
    static const QRegularExpression zone(u"\\s*\\[?t+\\]?\\s*"_s);
    static const QRegularExpression dayPeriod(u"B+"_s);
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.replace(zone, u" "_s);
    format.replace(dayPeriod, u"AP"_s);
    return locale.toString(time.toLocalTime().time(), format.trimmed());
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
    for (const QString& text : {target, source}) {
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(u'\n');
}
