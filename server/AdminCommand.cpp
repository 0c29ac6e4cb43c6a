#include "server/AdminCommand.h"

#include "backend/AccountStore.h"
#include "common/EmailAddress.h"

#include <QDateTime>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
int say(FILE* stream, const QString& text, int status) {
    std::fprintf(stream, "%s\n", qPrintable(text));
    return status;
}
} // namespace

int AdminCommand::run(AccountStore& store, const QStringList& words, const QString& balance) {
    static const QString usage =
        u"usage: orvanta-server [--config FILE] account add EMAIL [--balance N] | "
        u"account set EMAIL --balance N | account show EMAIL | account disable EMAIL | "
        "token revoke EMAIL"_s;
    if (words.size() != 3 || (words.at(0) != u"account" && words.at(0) != u"token"))
        return say(stderr, usage, 2);
    const QString command = words.at(0) + u' ' + words.at(1);
    const QString email = EmailAddress::normalised(words.at(2));
    if (!EmailAddress::plausible(email))
        return say(stderr, u"not an e-mail address: %1"_s.arg(words.at(2)), 2);
    bool numeric = false;
    const qint64 points = balance.toLongLong(&numeric);
    if (!balance.isEmpty() && (!numeric || points < 0))
        return say(stderr, u"--balance needs a whole number of VP, 0 or more"_s, 2);

    AccountStore::Change change = AccountStore::Change::done;
    if (command == u"account add") {
        change = store.putAccount(email, balance.isEmpty() ? 0 : points, false,
                                  QDateTime::currentSecsSinceEpoch());
        if (change == AccountStore::Change::exists)
            return say(stderr, u"%1 already has an account (use account set)"_s.arg(email), 1);
    } else if (command == u"account set") {
        if (balance.isEmpty())
            return say(stderr, usage, 2);
        change = store.setBalance(email, points);
    } else if (command == u"account disable") {
        change = store.disable(email);
    } else if (command == u"token revoke") {
        change = store.revokeTokens(email);
    } else if (command != u"account show") {
        return say(stderr, usage, 2);
    }
    if (change == AccountStore::Change::missing)
        return say(stderr, u"%1 has no account (use account add)"_s.arg(email), 1);
    if (change == AccountStore::Change::failed)
        return say(stderr, u"cannot change the account: "_s + store.lastError(), 1);
    const AccountStore::Lookup found = store.accountForEmail(email);
    if (found.found == AccountStore::Found::failed)
        return say(stderr, u"cannot read the account: "_s + store.lastError(), 1);
    if (found.found == AccountStore::Found::no)
        return say(stderr, u"%1 has no account"_s.arg(email), 1);
    const AccountStore::Account& account = found.account;
    return say(stdout,
               u"%1 user_id=%2 balance=%3%4"_s.arg(account.email)
                   .arg(account.id)
                   .arg(account.balance)
                   .arg(account.disabled ? u" disabled"_s : QString()),
               0);
}
