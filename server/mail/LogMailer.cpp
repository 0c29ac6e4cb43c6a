#include "server/mail/LogMailer.h"

#include "server/ServerLog.h"

using namespace Qt::StringLiterals;

void LogMailer::send(const QString& email, const QString& code, const QString&, Done done) {
    ServerLog::write(u"sign-in code for %1: %2"_s.arg(email, code));
    done(true, {});
}
