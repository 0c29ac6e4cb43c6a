#include "control/Turn.h"

#include "support/ClockText.h"
#include "support/Scheduler.h"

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
