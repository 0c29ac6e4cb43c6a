#include "MailQueue.h"

#include "ServerLog.h"

using namespace Qt::StringLiterals;

MailQueue::MailQueue(CodeMailer& mailer, QObject* parent)
    : QObject(parent)
    , m_mailer(mailer) {}

void MailQueue::deliver(const QString& email, const QString& code, const QString& language) {
    QMetaObject::invokeMethod(
        this,
        [this, email, code, language] {
            m_mailer.send(email, code, language, [email](bool delivered, const QString& failure) {
                if (!delivered)
                    ServerLog::write(u"cannot mail the sign-in code to %1: %2"_s.arg(email, failure));
            });
        },
        Qt::QueuedConnection);
}
