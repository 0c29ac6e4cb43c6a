#include "server/mail/MailQueue.h"

#include "server/ServerLog.h"

using namespace Qt::StringLiterals;

MailQueue::MailQueue(CodeMailer& mailer, QObject* parent)
    : QObject(parent)
    , m_mailer(mailer) {}

void MailQueue::deliver(const QString& email, const QString& code, const QString& language) {
    {
        const QMutexLocker locked(&m_lock);
        m_queued.append({email, code, language});
    }
    QMetaObject::invokeMethod(this, &MailQueue::sendQueued, Qt::QueuedConnection);
}

void MailQueue::finish() {
    sendQueued();
}

void MailQueue::sendQueued() {
    QList<Mail> mails;
    {
        const QMutexLocker locked(&m_lock);
        mails.swap(m_queued);
    }
    for (const Mail& mail : mails) {
        m_mailer.send(mail.email, mail.code, mail.language,
                      [email = mail.email](bool delivered, const QString& failure) {
                          if (!delivered)
                              ServerLog::write(
                                  u"cannot mail the sign-in code to %1: %2"_s.arg(email, failure));
                      });
    }
}
