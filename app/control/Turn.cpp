#include "control/Turn.h"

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
