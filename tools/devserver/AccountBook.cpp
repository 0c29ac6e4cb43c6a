#include "AccountBook.h"

#include "RandomToken.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kCodeLifetimeSeconds = 5 * 60;
constexpr qint64 kResendPauseSeconds = 60;
constexpr int kMaxWrongAttempts = 5;
} // namespace

AccountBook::AccountBook(qint64 startingBalance, QString statePath)
    : m_startingBalance(startingBalance)
    , m_statePath(std::move(statePath)) {}

QByteArray AccountBook::hashToken(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool AccountBook::load(QString* error) {
    if (m_statePath.isEmpty())
        return true;
    QFile file(m_statePath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = u"the state file is not a JSON object: "_s + parseError.errorString();
        return false;
    }
    const QJsonObject root = document.object();
    m_nextUserId = root.value(u"next_user_id"_s).toInteger(m_nextUserId);
    for (const QJsonValue& value : root.value(u"accounts"_s).toArray()) {
        const QJsonObject entry = value.toObject();
        Account account;
        account.userId = entry.value(u"user_id"_s).toInteger();
        account.email = entry.value(u"email"_s).toString();
        account.balance = entry.value(u"balance"_s).toInteger();
        account.owedScaled = entry.value(u"owed_scaled"_s).toInteger();
        for (const QJsonValue& hash : entry.value(u"token_hashes"_s).toArray())
            account.tokenHashes.insert(hash.toString().toLatin1());
        const QJsonObject receipts = entry.value(u"receipts"_s).toObject();
        for (auto it = receipts.begin(); it != receipts.end(); ++it)
            account.receipts.insert(it.key(), it.value().toInteger());
        if (account.email.isEmpty() || account.userId <= 0)
            continue;
        m_nextUserId = std::max(m_nextUserId, account.userId + 1);
        m_accounts.insert(account.email.toLower(), account);
    }
    return true;
}

void AccountBook::save() const {
    if (m_statePath.isEmpty())
        return;
    QJsonArray accounts;
    for (const Account& account : m_accounts) {
        QJsonArray hashes;
        for (const QByteArray& hash : account.tokenHashes)
            hashes.append(QString::fromLatin1(hash));
        QJsonObject receipts;
        for (auto it = account.receipts.begin(); it != account.receipts.end(); ++it)
            receipts.insert(it.key(), it.value());
        accounts.append(QJsonObject{{u"user_id"_s, account.userId},
                                    {u"email"_s, account.email},
                                    {u"balance"_s, account.balance},
                                    {u"owed_scaled"_s, account.owedScaled},
                                    {u"token_hashes"_s, hashes},
                                    {u"receipts"_s, receipts}});
    }
    QSaveFile file(m_statePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("devserver: cannot write the state file: %s", qPrintable(file.errorString()));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{u"next_user_id"_s, m_nextUserId}, {u"accounts"_s, accounts}})
                   .toJson(QJsonDocument::Indented));
    if (!file.commit())
        qWarning("devserver: cannot write the state file: %s", qPrintable(file.errorString()));
}

std::optional<QString> AccountBook::sendCode(const QString& email, const QString& fixedCode,
                                             const QDateTime& now) {
    const QString key = email.toLower();
    const auto pending = m_codes.constFind(key);
    if (pending != m_codes.constEnd() && pending->sentAt.secsTo(now) < kResendPauseSeconds)
        return std::nullopt;
    const QString code = fixedCode.isEmpty() ? RandomToken::digits(6) : fixedCode;
    m_codes.insert(key, PendingCode{code, now, 0});
    return code;
}

AccountBook::CodeCheck AccountBook::checkCode(const QString& email, const QString& code,
                                              const QDateTime& now) {
    const auto pending = m_codes.find(email.toLower());
    if (pending == m_codes.end())
        return CodeCheck::invalid;
    if (pending->wrongAttempts >= kMaxWrongAttempts)
        return CodeCheck::attemptsExceeded;
    if (pending->sentAt.secsTo(now) >= kCodeLifetimeSeconds)
        return CodeCheck::expired;
    if (pending->code != code) {
        ++pending->wrongAttempts;
        return pending->wrongAttempts >= kMaxWrongAttempts ? CodeCheck::attemptsExceeded : CodeCheck::invalid;
    }
    m_codes.erase(pending);
    return CodeCheck::accepted;
}

AccountBook::Account& AccountBook::signIn(const QString& email) {
    const QString key = email.toLower();
    auto found = m_accounts.find(key);
    if (found == m_accounts.end()) {
        Account account;
        account.userId = m_nextUserId++;
        account.email = email;
        account.balance = m_startingBalance;
        found = m_accounts.insert(key, account);
    }
    return *found;
}

QString AccountBook::issueToken(Account& account) {
    const QString token = RandomToken::make(32);
    account.tokenHashes.insert(hashToken(token));
    save();
    return token;
}

AccountBook::Account* AccountBook::accountForToken(const QString& token) {
    if (token.isEmpty())
        return nullptr;
    const QByteArray hash = hashToken(token);
    for (Account& account : m_accounts) {
        if (account.tokenHashes.contains(hash))
            return &account;
    }
    return nullptr;
}

AccountBook::Account* AccountBook::accountForEmail(const QString& email) {
    const auto found = m_accounts.find(email.toLower());
    return found == m_accounts.end() ? nullptr : &*found;
}

void AccountBook::revokeToken(const QString& token) {
    if (Account* account = accountForToken(token)) {
        account->tokenHashes.remove(hashToken(token));
        save();
    }
}

void AccountBook::revokeAll(Account& account) {
    account.tokenHashes.clear();
    save();
}
