#pragma once

#include <QStringList>

class AccountStore;

// The operator's commands: `account add EMAIL [--balance N]`, `account set EMAIL --balance N`,
// `account show EMAIL`, `account disable EMAIL` (keeps the account, ends its sign-ins) and
// `token revoke EMAIL` (signs the account out everywhere). Prints the result; returns the exit status.
class AdminCommand {
public:
    static int run(AccountStore& store, const QStringList& words, const QString& balance);
};
