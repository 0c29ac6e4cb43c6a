#pragma once

#include <QStringList>

class Database;

// `orvanta-server account add EMAIL [--balance N]`, `account set EMAIL --balance N`, `account show EMAIL`:
// the operator's way to create accounts and set balances. Prints the result; returns the exit status.
class AdminCommand {
public:
    static int run(Database& database, const QStringList& words, const QString& balance);
};
