#pragma once

#include "backend/CodeSender.h"
#include "server/mail/CodeMailer.h"

#include <QList>
#include <QMutex>
#include <QObject>

// Hands sign-in codes to the mailer on the thread that made the queue (it runs the event loop), so a request
// never waits for the mail server: a known and an unknown address answer alike and as fast. A failed
// delivery is logged. deliver() may be called from any thread; finish() on the queue's thread.
class MailQueue final : public QObject, public CodeSender {
    Q_OBJECT
public:
    explicit MailQueue(CodeMailer& mailer, QObject* parent = nullptr);

    void deliver(const QString& email, const QString& code, const QString& language) override;
    // Hands the mailer what is still queued, for a stop after the event loop ended: a code whose request
    // was answered is not dropped.
    void finish();

private:
    struct Mail {
        QString email;
        QString code;
        QString language;
    };

    void sendQueued();

    CodeMailer& m_mailer;
    QMutex m_lock;
    QList<Mail> m_queued;
};
