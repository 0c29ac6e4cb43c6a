#include "AdminCommand.h"

#include "EmailAddress.h"
#include "storage/AccountStore.h"

#include <QDateTime>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
int say(FILE* stream, const QString& text, int status) {
    std::fprintf(stream, "%s\n", qPrintable(text));
    return status;
}
} // namespace

int AdminCommand::run(Database& database, const QStringList& words, const QString& balance) {
    static const QString usage = u"usage: orvanta-server [--config FILE] account add EMAIL [--balance N] | "
                                 u"account set EMAIL --balance N | "
                                 "account show EMAIL"_s;
    if (words.size() != 3 || words.at(0) != u"account")
        return say(stderr, usage, 2);
    const QString& action = words.at(1);
    const QString email = words.at(2).trimmed();
    if (!EmailAddress::plausible(email))
        return say(stderr, u"not an e-mail address: %1"_s.arg(email), 2);
    bool numeric = false;
    const qint64 points = balance.toLongLong(&numeric);
    if (!balance.isEmpty() && (!numeric || points < 0))
        return say(stderr, u"--balance needs a whole number of VP, 0 or more"_s, 2);

    AccountStore store(database);
    if (action == u"add") {
        switch (store.addAccount(email, balance.isEmpty() ? 0 : points, QDateTime::currentSecsSinceEpoch())) {
        case AccountStore::Change::done:
            break;
        case AccountStore::Change::exists:
            return say(stderr, u"%1 already has an account (use account set)"_s.arg(email), 1);
        default:
            return say(stderr, u"cannot add the account: "_s + store.lastError(), 1);
        }
    } else if (action == u"set") {
        if (balance.isEmpty())
            return say(stderr, usage, 2);
        switch (store.setBalance(email, points)) {
        case AccountStore::Change::done:
            break;
        case AccountStore::Change::missing:
            return say(stderr, u"%1 has no account (use account add)"_s.arg(email), 1);
        default:
            return say(stderr, u"cannot set the balance: "_s + store.lastError(), 1);
        }
    } else if (action != u"show") {
        return say(stderr, usage, 2);
    }
    const std::optional<AccountStore::Account> account = store.accountForEmail(email);
    if (!account)
        return say(stderr, u"%1 has no account"_s.arg(email), 1);
    return say(stdout,
               u"%1 user_id=%2 balance=%3"_s.arg(account->email).arg(account->id).arg(account->balance), 0);
}
