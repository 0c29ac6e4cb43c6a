#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// Accounts of the development backend: e-mail sign-in codes, bearer tokens, balances and the receipts
// already charged. Tokens are kept only as SHA-256 hashes, in memory and in the optional state file.
class AccountBook {
public:
    struct Account {
        qint64 userId = 0;
        QString email;
        // Whole points (VP).
        qint64 balance = 0;
        // Usage not yet charged, in tenths of a VP times the unit length (so no rounding is ever lost).
        qint64 owedScaled = 0;
        QSet<QByteArray> tokenHashes;
        // Report id -> points charged for it.
        QHash<QString, qint64> receipts;
    };

    enum class CodeCheck { accepted, invalid, expired, attemptsExceeded };

    AccountBook(qint64 startingBalance, QString statePath);

    // Loads the state file when one is configured; a missing file is an empty book. False on a broken file.
    bool load(QString* error);

    // A new code for `email`, or nothing when one was sent less than 60 s ago.
    std::optional<QString> sendCode(const QString& email, const QString& fixedCode, const QDateTime& now);
    CodeCheck checkCode(const QString& email, const QString& code, const QDateTime& now);
    // The account of `email`, created with the starting balance on first sign-in.
    Account& signIn(const QString& email);
    // A new bearer token for the account.
    QString issueToken(Account& account);
    Account* accountForToken(const QString& token);
    Account* accountForEmail(const QString& email);
    void revokeToken(const QString& token);
    void revokeAll(Account& account);

    // Writes the state file when one is configured.
    void save() const;

private:
    struct PendingCode {
        QString code;
        QDateTime sentAt;
        int wrongAttempts = 0;
    };

    static QByteArray hashToken(const QString& token);

    qint64 m_startingBalance;
    QString m_statePath;
    qint64 m_nextUserId = 1001;
    QHash<QString, Account> m_accounts; // by lower-case e-mail
    QHash<QString, PendingCode> m_codes;
};
