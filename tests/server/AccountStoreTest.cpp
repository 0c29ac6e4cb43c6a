#include "SharedPostgres.h"
#include "common/RandomToken.h"
#include "server/storage/SqlAccountStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kStart = 1'800'000'000;
const QString kAna = u"ana@example.org"_s;

// The store on a fresh SQLite file or a fresh PostgreSQL database; time is whatever the test says it is.
class AccountStoreTest : public ::testing::TestWithParam<Database::Dialect> {
protected:
    void SetUp() override {
        QString location = u"sqlite:"_s + folder.filePath(u"store.sqlite"_s);
        if (GetParam() == Database::Dialect::postgres) {
            location = SharedPostgres::freshDatabase();
            ASSERT_FALSE(location.isEmpty()) << SharedPostgres::instance().error().toStdString();
        }
        QString error;
        database = Database::open(location, &error);
        ASSERT_TRUE(database) << error.toStdString();
        ASSERT_TRUE(database->migrate(&error)) << error.toStdString();
        connections = std::make_unique<ThreadDatabases>(location);
        store = std::make_unique<SqlAccountStore>(*connections);
        ASSERT_EQ(store->putAccount(kAna, 100, false, kStart), AccountStore::Change::done);
        id = store->accountForEmail(kAna).account.id;
    }

    QTemporaryDir folder;
    std::unique_ptr<Database> database;
    std::unique_ptr<ThreadDatabases> connections;
    std::unique_ptr<SqlAccountStore> store;
    qint64 id = 0;
};

TEST_P(AccountStoreTest, MigrationsAreVersionedAndRunOnce) {
    EXPECT_EQ(database->schemaVersion(), Database::newestSchemaVersion());
    QString error;
    EXPECT_TRUE(database->migrate(&error)) << error.toStdString();
    EXPECT_EQ(database->schemaVersion(), Database::newestSchemaVersion());
    EXPECT_EQ(store->accountForEmail(kAna).account.balance, 100);
    // A store written by a newer server is refused rather than misread.
    ASSERT_TRUE(database->run(u"UPDATE schema_version SET version = 99"_s));
    EXPECT_FALSE(database->migrate(&error));
    EXPECT_TRUE(error.contains(u"newer orvanta-server"_s)) << error.toStdString();
}

TEST_P(AccountStoreTest, CodesAreLimitedPerClientAndPerAddress) {
    struct Step {
        qint64 at;
        QString client;
        AccountStore::CodeIssue expected;
    };
    // Every 60 s at most and five an hour per address and client; six an hour per address from all clients,
    // except for a client that signed in to the account before.
    const Step steps[] = {
        {0, u"user"_s, AccountStore::CodeIssue::issued},
        {59, u"user"_s, AccountStore::CodeIssue::tooSoon},
        {59, u"stranger"_s, AccountStore::CodeIssue::issued},
        {60, u"user"_s, AccountStore::CodeIssue::issued},
        {120, u"user"_s, AccountStore::CodeIssue::issued},
        {180, u"user"_s, AccountStore::CodeIssue::issued},
        {240, u"user"_s, AccountStore::CodeIssue::issued},
        {300, u"user"_s, AccountStore::CodeIssue::tooMany},
        {300, u"third"_s, AccountStore::CodeIssue::tooMany},
        {3601, u"user"_s, AccountStore::CodeIssue::issued},
    };
    for (const Step& step : steps)
        EXPECT_EQ(store->issueCode(kAna, step.client, u"123456789"_s, kStart + step.at).result, step.expected)
            << "at +" << step.at << " s from " << step.client.toStdString();
    ASSERT_EQ(store->checkCode(kAna, u"user"_s, u"123456789"_s, kStart + 3602),
              AccountStore::CodeCheck::accepted);
    for (int i = 0; i < AccountStore::kCodesPerAddressPerHour; ++i)
        store->issueCode(kAna, u"s%1"_s.arg(i), u"1"_s, kStart + 3700);
    EXPECT_EQ(store->issueCode(kAna, u"s9"_s, u"1"_s, kStart + 3700).result,
              AccountStore::CodeIssue::tooMany);
    EXPECT_EQ(store->issueCode(kAna, u"user"_s, u"1"_s, kStart + 3700).result,
              AccountStore::CodeIssue::issued);

    // Unknown addresses are kept alike (the caller decides not to mail them); one client is limited across
    // addresses.
    const qint64 sent = kStart + 10'000;
    const AccountStore::IssuedCode unknown = store->issueCode(u"new@example.org"_s, u"c3"_s, u"1"_s, sent);
    EXPECT_EQ(unknown.result, AccountStore::CodeIssue::issued);
    EXPECT_FALSE(unknown.known);
    EXPECT_TRUE(store->issueCode(kAna, u"c3"_s, u"1"_s, sent).known);
    for (int i = 2; i < AccountStore::kCodesPerClientPerHour; ++i)
        store->issueCode(u"n%1@example.org"_s.arg(i), u"c3"_s, u"1"_s, sent);
    EXPECT_EQ(store->issueCode(u"last@example.org"_s, u"c3"_s, u"1"_s, sent).result,
              AccountStore::CodeIssue::tooMany);
}

TEST_P(AccountStoreTest, OwnCodesCannotBeBurnedAndOthersGuessesBackOff) {
    using Check = AccountStore::CodeCheck;
    const qint64 sent = kStart;
    ASSERT_EQ(store->issueCode(kAna, u"user"_s, u"111111111"_s, sent).result,
              AccountStore::CodeIssue::issued);
    ASSERT_EQ(store->issueCode(kAna, u"other"_s, u"222222222"_s, sent).result,
              AccountStore::CodeIssue::issued);
    struct Guess {
        qint64 at;
        QString client;
        QString code;
        Check expected;
    };
    // "other" burns its own code only; strangers share one back-off (five free, then 2 s, 4 s, …) that the
    // user's own code ignores.
    const Guess guesses[] = {
        {1, u"other"_s, u"000000000"_s, Check::invalid},
        {1, u"other"_s, u"000000000"_s, Check::invalid},
        {1, u"other"_s, u"000000000"_s, Check::attemptsExceeded},
        {1, u"other"_s, u"222222222"_s, Check::attemptsExceeded},
        {2, u"x1"_s, u"000000000"_s, Check::invalid},
        {2, u"x2"_s, u"000000000"_s, Check::invalid},
        {2, u"x3"_s, u"000000000"_s, Check::invalid},
        {2, u"x4"_s, u"000000000"_s, Check::invalid},
        {2, u"x5"_s, u"000000000"_s, Check::invalid},
        {2, u"x6"_s, u"111111111"_s, Check::attemptsExceeded},
        {3, u"x7"_s, u"000000000"_s, Check::attemptsExceeded},
        {4, u"x8"_s, u"000000000"_s, Check::invalid},
        {5, u"x9"_s, u"000000000"_s, Check::attemptsExceeded},
        {7, u"x9"_s, u"000000000"_s, Check::attemptsExceeded},
        {8, u"x9"_s, u"000000000"_s, Check::invalid},
        {8, u"user"_s, u"000000000"_s, Check::invalid},
        {AccountStore::kCodeLifetimeSeconds, u"user"_s, u"111111111"_s, Check::expired},
        {9, u"user"_s, u"111111111"_s, Check::accepted},
        // A code signs in once, and the others of the address go with it.
        {10, u"user"_s, u"111111111"_s, Check::invalid},
        {10, u"x10"_s, u"222222222"_s, Check::invalid},
    };
    for (const Guess& guess : guesses)
        EXPECT_EQ(store->checkCode(kAna, guess.client, guess.code, sent + guess.at), guess.expected)
            << guess.client.toStdString() << " at +" << guess.at;

    // From another address the user's code still signs in, after the back-off.
    ASSERT_EQ(store->issueCode(kAna, u"user"_s, u"333333333"_s, sent + 100).result,
              AccountStore::CodeIssue::issued);
    EXPECT_EQ(store->checkCode(kAna, u"phone"_s, u"333333333"_s, sent + 101), Check::accepted);
}

TEST_P(AccountStoreTest, CodeRowsArePurgedAtExpiryAndGuessesAfterADay) {
    auto rows = [&](const QString& table) {
        std::optional<Database::Rows> counted = database->run(u"SELECT COUNT(*) FROM "_s + table);
        return counted && counted->next() ? counted->value(0).toInt() : -1;
    };
    for (int i = 0; i < 20; ++i)
        store->issueCode(u"p%1@example.org"_s.arg(i), u"c%1"_s.arg(i), u"1"_s, kStart);
    for (int i = 0; i < 50; ++i)
        store->checkCode(u"p0@example.org"_s, u"g%1"_s.arg(i), u"2"_s, kStart + 1);
    EXPECT_EQ(rows(u"sign_in_codes"_s), 20);
    EXPECT_EQ(rows(u"sign_in_guesses"_s), 1);
    store->issueCode(kAna, u"late"_s, u"1"_s, kStart + AccountStore::kCodeLifetimeSeconds);
    EXPECT_EQ(rows(u"sign_in_codes"_s), 1);
    EXPECT_EQ(rows(u"sign_in_guesses"_s), 1);
    store->issueCode(kAna, u"later"_s, u"1"_s, kStart + 2 + AccountStore::kGuessMemorySeconds);
    EXPECT_EQ(rows(u"sign_in_codes"_s), 1);
    EXPECT_EQ(rows(u"sign_in_guesses"_s), 0);
}

// 1,000 client addresses plant what codes they may, try them, and guess for a virtual day; the user, who
// signed in from home before, asks for a code in the middle of it and signs in.
TEST_P(AccountStoreTest, ManyAddressesGuessingForADayAreHeldToAFewDozenTries) {
    using Check = AccountStore::CodeCheck;
    ASSERT_EQ(store->issueCode(kAna, u"home"_s, u"1"_s, kStart - 7200).result,
              AccountStore::CodeIssue::issued);
    ASSERT_EQ(store->checkCode(kAna, u"home"_s, u"1"_s, kStart - 7199), Check::accepted);
    constexpr int kAddresses = 1000;
    int planted = 0;
    int ownTries = 0;
    int compared = 0;
    bool userIn = false;
    int next = 0;
    qint64 lastPlanted = -1'000'000;
    for (qint64 minute = 0; minute < 24 * 60; ++minute) {
        const qint64 now = kStart + minute * 60;
        if (minute % 10 == 0) {
            // Fresh addresses plant until the address's limit stops them; each tries its own code short of
            // burning it, so the others may guess at it too.
            for (int i = 0; i < 10; ++i) {
                const QString client = u"10.0.%1.%2"_s.arg(next / 250).arg(next % 250);
                next = (next + 1) % kAddresses;
                if (store->issueCode(kAna, client, RandomToken::digits(9), now).result !=
                    AccountStore::CodeIssue::issued)
                    continue;
                ++planted;
                lastPlanted = now;
                for (int t = 1; t < AccountStore::kMaxWrongAttempts; ++t, ++ownTries)
                    ASSERT_EQ(store->checkCode(kAna, client, u"000000000"_s, now), Check::invalid);
            }
        }
        // Every minute another address guesses; while planted codes live, "invalid" means it was compared
        // with them.
        const QString guesser = u"10.1.%1.%2"_s.arg(minute % kAddresses / 250).arg(minute % 250);
        const Check check = store->checkCode(kAna, guesser, u"000000001"_s, now);
        ASSERT_NE(check, Check::accepted);
        compared += check == Check::invalid && now - lastPlanted < AccountStore::kCodeLifetimeSeconds ? 1 : 0;
        if (minute == 12 * 60) {
            ASSERT_EQ(store->issueCode(kAna, u"home"_s, u"987654321"_s, now).result,
                      AccountStore::CodeIssue::issued);
            userIn = store->checkCode(kAna, u"home"_s, u"987654321"_s, now + 30) == Check::accepted;
        }
    }
    EXPECT_TRUE(userIn);
    // What the odds in the operator's guide are made of: codes a stranger could try its own tries at, and
    // guesses compared with up to three codes each.
    EXPECT_LE(planted, 24 * AccountStore::kCodesPerAddressPerHour);
    EXPECT_LE(compared, 50);
    const double odds = (ownTries + compared * AccountStore::kCodesOpenToOthers) / 1e9;
    std::printf("planted %d codes, %d own tries, %d guesses compared: odds %.2g a day\n", planted, ownTries,
                compared, odds);
    EXPECT_LT(odds, 1e-6);
}

AccountStore::GrantOrder order(qint64 account, qint64 mintsPerHour, qint64 holdScaled, qint64 expiresAt) {
    return {account, u"gemini"_s, u"inbound"_s, mintsPerHour, holdScaled, 30, expiresAt};
}

TEST_P(AccountStoreTest, GrantsAreBoundToTheirAccount) {
    ASSERT_EQ(store->putAccount(u"bo@example.org"_s, 5, false, kStart), AccountStore::Change::done);
    const qint64 bo = store->accountForEmail(u"bo@example.org"_s).account.id;
    const AccountStore::Reservation a = store->reserveGrant(order(id, 10, 0, kStart + 60), kStart);
    ASSERT_EQ(a.result, AccountStore::Reserve::reserved);
    ASSERT_TRUE(store->confirmGrant(a.ref, u"lane_a"_s, kStart + 600));
    EXPECT_EQ(store->grantedEngine(id, u"lane_a"_s).engine, u"gemini"_s);
    EXPECT_EQ(store->grantedEngine(bo, u"lane_a"_s).found, AccountStore::Found::no);
    EXPECT_EQ(store->grantedEngine(id, u"lane_z"_s).found, AccountStore::Found::no);
}

// 100 VP; each lane holds 40 VP (60 s at 20 tenths per 3 s) until heartbeats settle it or it expires.
TEST_P(AccountStoreTest, LanesHoldTheBalanceUntilSettledOrExpired) {
    using Reserve = AccountStore::Reserve;
    constexpr qint64 kHold = 60 * 20;
    struct Step {
        qint64 at;
        QString action; // "mint", "fail" (the provider failed), "busy" (it was never asked), "settle N"
        Reserve expected = Reserve::reserved;
    };
    const Step steps[] = {
        {0, u"mint"_s},
        {0, u"mint"_s},
        {0, u"mint"_s, Reserve::notEnough}, // 80 VP held, 40 more would exceed 100
        {1, u"settle 300"_s},               // 15 s of the first lane used: 30 VP of it still held
        {1, u"mint"_s, Reserve::notEnough},
        {2, u"settle 900"_s},
        {2, u"mint"_s},   // the first lane is settled
        {603, u"busy"_s}, // the first three expired
        {603, u"fail"_s},
        {603, u"mint"_s},
        {603, u"mint"_s, Reserve::tooMany}, // the failed call counts against the hour, the busy one not
        {4000, u"mint"_s},
    };
    int lanes = 0;
    for (const Step& step : steps) {
        const qint64 now = kStart + step.at;
        if (step.action.startsWith(u"settle ")) {
            ASSERT_TRUE(store->settleGrant(id, u"lane_0"_s, step.action.mid(7).toLongLong()));
            continue;
        }
        const AccountStore::Reservation booked = store->reserveGrant(order(id, 5, kHold, now + 60), now);
        EXPECT_EQ(booked.result, step.expected) << step.action.toStdString() << " at +" << step.at;
        if (booked.result != Reserve::reserved)
            continue;
        if (step.action == u"mint")
            ASSERT_TRUE(store->confirmGrant(booked.ref, u"lane_%1"_s.arg(lanes++), now + 600));
        else
            ASSERT_TRUE(store->releaseGrant(booked.ref, step.action == u"fail"));
    }
}

// Thirty mints of one account at once, each on a connection of its own: exactly the hour's limit is booked.
TEST_P(AccountStoreTest, TheHourlyLimitIsExactUnderConcurrency) {
    constexpr int kLimit = 7;
    std::atomic<int> reserved = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 30; ++i) {
        threads.emplace_back([&] {
            const AccountStore::Reservation booked =
                store->reserveGrant(order(id, kLimit, 0, kStart + 60), kStart);
            (booked.result == AccountStore::Reserve::reserved ? reserved : refused)++;
            if (booked.result == AccountStore::Reserve::failed)
                std::fprintf(stderr, "%s\n", qPrintable(store->lastError()));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(reserved.load(), kLimit);
    EXPECT_EQ(refused.load(), 30 - kLimit);
}

// Twenty wrong guesses at once from the code's own client, and twenty from strangers: each try is taken
// before its code is compared, so none is shared.
TEST_P(AccountStoreTest, ConcurrentGuessesCannotShareATry) {
    ASSERT_EQ(store->issueCode(kAna, u"user"_s, u"111111111"_s, kStart).result,
              AccountStore::CodeIssue::issued);
    auto guessAtOnce = [&](bool own) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 20; ++i)
            threads.emplace_back([&, i] {
                store->checkCode(kAna, own ? u"user"_s : u"x%1"_s.arg(i), u"000000000"_s, kStart + 1);
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    auto column = [&](const QString& query) {
        std::optional<Database::Rows> rows = database->run(query);
        return rows && rows->next() ? rows->value(0).toInt() : -1;
    };
    guessAtOnce(false);
    EXPECT_LE(column(u"SELECT guesses FROM sign_in_guesses"_s), AccountStore::kFreeGuessesFromOthers);
    guessAtOnce(true);
    EXPECT_EQ(column(u"SELECT wrong_attempts FROM sign_in_codes"_s), AccountStore::kMaxWrongAttempts);
    EXPECT_EQ(store->checkCode(kAna, u"user"_s, u"111111111"_s, kStart + 2),
              AccountStore::CodeCheck::attemptsExceeded);
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountStoreTest,
                         ::testing::Values(Database::Dialect::sqlite, Database::Dialect::postgres),
                         [](const ::testing::TestParamInfo<Database::Dialect>& info) {
                             return info.param == Database::Dialect::sqlite ? "SQLite" : "PostgreSQL";
                         });
} // namespace
