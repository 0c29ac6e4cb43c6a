#include "SharedPostgres.h"
#include "common/RandomToken.h"
#include "server/storage/SqlAccountStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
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

TEST_P(AccountStoreTest, CodesAreLimitedPerAddressAndClient) {
    using Issue = AccountStore::CodeIssue;
    const QString code = u"123456789012"_s;
    ASSERT_EQ(store->issueCode(kAna, u"home"_s, code, kStart - 7200).result, Issue::issued);
    ASSERT_EQ(store->checkCode(kAna, u"home"_s, code, kStart - 7199), AccountStore::CodeCheck::accepted);
    struct Step {
        qint64 at;
        QString client;
        Issue expected;
        qint64 retryAfter = 0;
    };
    // Per address and client: 60 s apart, five an hour, ten a day. A further code of the hour only while the
    // address had fewer than six from everyone, except for a client that signed in before ("home"); a
    // client's first code of the hour is never refused for what others asked.
    const Step steps[] = {
        {0, u"user"_s, Issue::issued},
        {59, u"user"_s, Issue::tooSoon, 1},
        {59, u"s1"_s, Issue::issued},
        {60, u"user"_s, Issue::issued},
        {120, u"user"_s, Issue::issued},
        {180, u"user"_s, Issue::issued},
        {240, u"user"_s, Issue::issued},
        {300, u"user"_s, Issue::tooMany, 3300},
        {300, u"s2"_s, Issue::issued},
        {300, u"s3"_s, Issue::issued},
        {400, u"s1"_s, Issue::tooMany, 3259}, // the address had eight this hour
        {400, u"new"_s, Issue::issued},
        {400, u"home"_s, Issue::issued},
        {500, u"home"_s, Issue::issued},
        {3600, u"user"_s, Issue::tooMany, 60},
        {3660, u"s1"_s, Issue::issued}, // its first of the hour again
        {3841, u"user"_s, Issue::issued},
        {3901, u"user"_s, Issue::issued}, // the address had five
        {7200, u"user"_s, Issue::issued},
        {7260, u"user"_s, Issue::issued},
        {7320, u"user"_s, Issue::issued},
        {10800, u"user"_s, Issue::tooMany, 86400 - 10800}, // ten within the day
        {86400, u"user"_s, Issue::issued},
    };
    for (const Step& step : steps) {
        const AccountStore::IssuedCode issued = store->issueCode(kAna, step.client, code, kStart + step.at);
        EXPECT_EQ(issued.result, step.expected)
            << "at +" << step.at << " s from " << step.client.toStdString();
        if (step.expected != Issue::issued) {
            EXPECT_EQ(issued.retryAfter, step.retryAfter) << "at +" << step.at;
        }
    }

    // Unknown addresses are kept alike (the caller decides not to mail them); one client is limited across
    // addresses.
    const qint64 sent = kStart + 200'000;
    const AccountStore::IssuedCode unknown = store->issueCode(u"new@example.org"_s, u"c3"_s, u"1"_s, sent);
    EXPECT_EQ(unknown.result, Issue::issued);
    EXPECT_FALSE(unknown.known);
    EXPECT_TRUE(store->issueCode(kAna, u"c3"_s, u"1"_s, sent).known);
    for (int i = 2; i < AccountStore::kCodesPerClientPerHour; ++i)
        store->issueCode(u"n%1@example.org"_s.arg(i), u"c3"_s, u"1"_s, sent);
    EXPECT_EQ(store->issueCode(u"last@example.org"_s, u"c3"_s, u"1"_s, sent).result, Issue::tooMany);
}

TEST_P(AccountStoreTest, ACodeIsTriedOnlyFromTheClientThatAskedForIt) {
    using Check = AccountStore::CodeCheck;
    const qint64 sent = kStart;
    const QString userCode = u"111111111111"_s;
    const QString wrong = u"000000000000"_s;
    ASSERT_EQ(store->issueCode(kAna, u"user"_s, userCode, sent).result, AccountStore::CodeIssue::issued);
    ASSERT_EQ(store->issueCode(kAna, u"other"_s, u"222222222222"_s, sent).result,
              AccountStore::CodeIssue::issued);
    struct Guess {
        qint64 at;
        QString client;
        QString code;
        Check expected;
    };
    const Guess guesses[] = {
        // Another client's code is nobody else's: neither signs in with it nor burns it.
        {1, u"x1"_s, userCode, Check::invalid},
        {1, u"x1"_s, userCode, Check::invalid},
        {1, u"x1"_s, userCode, Check::invalid},
        {1, u"x1"_s, userCode, Check::invalid},
        {1, u"other"_s, userCode, Check::invalid},
        {1, u"other"_s, wrong, Check::invalid},
        {1, u"other"_s, wrong, Check::attemptsExceeded},
        {1, u"other"_s, u"222222222222"_s, Check::attemptsExceeded},
        {2, u"user"_s, wrong, Check::invalid},
        {AccountStore::kCodeLifetimeSeconds, u"user"_s, userCode, Check::expired},
        {3, u"user"_s, userCode, Check::accepted},
        // A code signs in once.
        {4, u"user"_s, userCode, Check::invalid},
    };
    for (const Guess& guess : guesses)
        EXPECT_EQ(store->checkCode(kAna, guess.client, guess.code, sent + guess.at), guess.expected)
            << guess.client.toStdString() << " at +" << guess.at;
}

TEST_P(AccountStoreTest, CodesRequestsAndLanesArePurgedByTime) {
    auto rows = [&](const QString& table) {
        std::optional<Database::Rows> counted = database->run(u"SELECT COUNT(*) FROM "_s + table);
        return counted && counted->next() ? counted->value(0).toInt() : -1;
    };
    for (int i = 0; i < 20; ++i)
        store->issueCode(u"p%1@example.org"_s.arg(i), u"c%1"_s.arg(i), u"1"_s, kStart);
    for (int i = 0; i < 50; ++i)
        store->checkCode(u"p0@example.org"_s, u"g%1"_s.arg(i), u"2"_s, kStart + 1);
    EXPECT_EQ(rows(u"sign_in_codes"_s), 20);
    EXPECT_EQ(rows(u"code_requests"_s), 20);
    store->issueCode(kAna, u"late"_s, u"1"_s, kStart + AccountStore::kCodeLifetimeSeconds);
    EXPECT_EQ(rows(u"sign_in_codes"_s), 1);
    EXPECT_EQ(rows(u"code_requests"_s), 21);
    store->issueCode(kAna, u"later"_s, u"1"_s, kStart + 24 * 3600);
    EXPECT_EQ(rows(u"code_requests"_s), 2);

    // Lanes: 30 minted, each live ten minutes; bookings purge those expired a week before, a few each.
    for (int i = 0; i < 30; ++i) {
        const AccountStore::Reservation booked =
            store->reserveGrant({id, u"gemini"_s, u"inbound"_s, 100, 0, 30, kStart + 60}, kStart);
        ASSERT_EQ(booked.result, AccountStore::Reserve::reserved);
        ASSERT_TRUE(store->confirmGrant(booked.ref, u"old_%1"_s.arg(i), kStart + 600));
    }
    const qint64 weekOn = kStart + 600 + AccountStore::kLaneMemorySeconds;
    auto book = [&](qint64 now) {
        return store->reserveGrant({id, u"gemini"_s, u"inbound"_s, 100, 0, 30, now + 60}, now).result;
    };
    ASSERT_EQ(book(weekOn), AccountStore::Reserve::reserved);
    EXPECT_EQ(rows(u"lane_grants"_s), 31) << "none is a week past its expiry yet";
    ASSERT_EQ(book(weekOn + 1), AccountStore::Reserve::reserved);
    EXPECT_EQ(rows(u"lane_grants"_s), 32 - SqlAccountStore::kLanesPurgedPerBooking);
    EXPECT_EQ(store->grantedEngine(id, u"old_0"_s).found, AccountStore::Found::no);
    ASSERT_EQ(book(weekOn + 2), AccountStore::Reserve::reserved);
    EXPECT_EQ(rows(u"lane_grants"_s), 3);
}

// 1,000 client addresses each plant every code they may for the account and try each until it burns, for a
// virtual day; the user asks for a code from a network it never signed in from in the middle of it, and
// signs in with it.
TEST_P(AccountStoreTest, ManyAddressesPlantingCodesForADayAreHeldToTheirOwnTries) {
    using Check = AccountStore::CodeCheck;
    constexpr int kAddresses = 1000;
    constexpr int kRounds = AccountStore::kCodesPerAddressAndClientPerDay + 1;
    const QString wrong = u"000000000000"_s;
    int planted = 0;
    int compared = 0;
    bool userIn = false;
    for (int round = 0; round < kRounds; ++round) {
        // A round every two hours: the hourly limits never bind, the daily one does.
        const qint64 now = kStart + round * 7200;
        for (int i = 0; i < kAddresses; ++i) {
            const QString client = u"10.0.%1.%2"_s.arg(i / 250).arg(i % 250);
            if (store->issueCode(kAna, client, RandomToken::digits(AccountStore::kCodeDigits), now).result !=
                AccountStore::CodeIssue::issued)
                continue;
            ++planted;
            for (int t = 0; t <= AccountStore::kMaxWrongAttempts; ++t) {
                const Check check = store->checkCode(kAna, client, wrong, now + 1);
                ASSERT_NE(check, Check::accepted);
                compared += check == Check::invalid || t + 1 == AccountStore::kMaxWrongAttempts ? 1 : 0;
                if (t == AccountStore::kMaxWrongAttempts) {
                    ASSERT_EQ(check, Check::attemptsExceeded);
                }
            }
        }
        if (round == kRounds / 2) {
            ASSERT_EQ(store->issueCode(kAna, u"café"_s, u"987654321098"_s, now + 2).result,
                      AccountStore::CodeIssue::issued);
            userIn = store->checkCode(kAna, u"café"_s, u"987654321098"_s, now + 30) == Check::accepted;
        }
    }
    EXPECT_TRUE(userIn);
    EXPECT_EQ(planted, kAddresses * AccountStore::kCodesPerAddressAndClientPerDay);
    EXPECT_EQ(compared, planted * AccountStore::kMaxWrongAttempts);
    // Each comparison is one chance in 10^12; the issue's attacker has ten times these addresses.
    const double odds = compared / std::pow(10.0, AccountStore::kCodeDigits);
    std::printf("%d codes planted, %d tries: odds %.2g a day (%.2g with 10,000 addresses)\n", planted,
                compared, odds, odds * 10);
    EXPECT_LT(odds * 10'000 / kAddresses, 1e-6);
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
// before its code is compared, so none is shared, and the strangers take none.
TEST_P(AccountStoreTest, ConcurrentGuessesCannotShareATry) {
    ASSERT_EQ(store->issueCode(kAna, u"user"_s, u"111111111111"_s, kStart).result,
              AccountStore::CodeIssue::issued);
    auto guessAtOnce = [&](bool own) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 20; ++i)
            threads.emplace_back([&, i] {
                store->checkCode(kAna, own ? u"user"_s : u"x%1"_s.arg(i), u"000000000000"_s, kStart + 1);
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    auto tries = [&] {
        std::optional<Database::Rows> rows = database->run(u"SELECT wrong_attempts FROM sign_in_codes"_s);
        return rows && rows->next() ? rows->value(0).toInt() : -1;
    };
    guessAtOnce(false);
    EXPECT_EQ(tries(), 0);
    guessAtOnce(true);
    EXPECT_EQ(tries(), AccountStore::kMaxWrongAttempts);
    EXPECT_EQ(store->checkCode(kAna, u"user"_s, u"111111111111"_s, kStart + 2),
              AccountStore::CodeCheck::attemptsExceeded);
}

// Twenty requests for one address at once, on connections of their own: the limits count every one.
TEST_P(AccountStoreTest, ConcurrentRequestsCannotPassALimitTogether) {
    std::atomic<int> issued = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([&] {
            issued +=
                store->issueCode(kAna, u"x"_s, u"1"_s, kStart).result == AccountStore::CodeIssue::issued;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(issued.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountStoreTest,
                         ::testing::Values(Database::Dialect::sqlite, Database::Dialect::postgres),
                         [](const ::testing::TestParamInfo<Database::Dialect>& info) {
                             return info.param == Database::Dialect::sqlite ? "SQLite" : "PostgreSQL";
                         });
} // namespace
