#include "SharedPostgres.h"
#include "storage/SqlAccountStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST_P(AccountStoreTest, CodesAreLimitedPerClientSoStrangersCannotBlockOrBurnThem) {
    struct Step {
        qint64 at;
        QString client;
        AccountStore::CodeIssue expected;
    };
    // Every 60 s at most and five an hour per address and client; another client is not held back.
    const Step steps[] = {
        {0, u"user"_s, AccountStore::CodeIssue::issued},
        {59, u"user"_s, AccountStore::CodeIssue::tooSoon},
        {59, u"stranger"_s, AccountStore::CodeIssue::issued},
        {60, u"user"_s, AccountStore::CodeIssue::issued},
        {120, u"user"_s, AccountStore::CodeIssue::issued},
        {180, u"user"_s, AccountStore::CodeIssue::issued},
        {240, u"user"_s, AccountStore::CodeIssue::issued},
        {300, u"user"_s, AccountStore::CodeIssue::tooMany},
        {300, u"stranger"_s, AccountStore::CodeIssue::issued},
        {3601, u"user"_s, AccountStore::CodeIssue::issued},
    };
    for (const Step& step : steps)
        EXPECT_EQ(store->issueCode(kAna, step.client, u"123456"_s, kStart + step.at).result, step.expected)
            << "at +" << step.at << " s from " << step.client.toStdString();

    const qint64 sent = kStart + 10'000;
    ASSERT_EQ(store->issueCode(kAna, u"user"_s, u"111111"_s, sent).result, AccountStore::CodeIssue::issued);
    // A stranger's code and wrong tries leave the user's code alone.
    ASSERT_EQ(store->issueCode(kAna, u"stranger"_s, u"222222"_s, sent).result,
              AccountStore::CodeIssue::issued);
    for (int attempt = 1; attempt <= AccountStore::kMaxWrongAttempts; ++attempt)
        EXPECT_EQ(store->checkCode(kAna, u"stranger"_s, u"999999"_s, sent + 1),
                  attempt < AccountStore::kMaxWrongAttempts ? AccountStore::CodeCheck::invalid
                                                            : AccountStore::CodeCheck::attemptsExceeded);
    EXPECT_EQ(store->checkCode(kAna, u"stranger"_s, u"111111"_s, sent + 2),
              AccountStore::CodeCheck::attemptsExceeded);
    EXPECT_EQ(store->checkCode(kAna, u"user"_s, u"111111"_s, sent + AccountStore::kCodeLifetimeSeconds),
              AccountStore::CodeCheck::expired);
    EXPECT_EQ(store->checkCode(kAna, u"user"_s, u"111111"_s, sent + 3), AccountStore::CodeCheck::accepted);
    // A code signs in once, and the others of the address go with it.
    EXPECT_EQ(store->checkCode(kAna, u"user"_s, u"111111"_s, sent + 4), AccountStore::CodeCheck::invalid);
    EXPECT_EQ(store->checkCode(kAna, u"other"_s, u"222222"_s, sent + 4), AccountStore::CodeCheck::invalid);

    // Unknown addresses are kept alike (the caller decides not to mail them); one client is limited across
    // addresses.
    const AccountStore::IssuedCode unknown = store->issueCode(u"new@example.org"_s, u"c3"_s, u"1"_s, sent);
    EXPECT_EQ(unknown.result, AccountStore::CodeIssue::issued);
    EXPECT_FALSE(unknown.known);
    EXPECT_TRUE(store->issueCode(kAna, u"c3"_s, u"1"_s, sent).known);
    for (int i = 2; i < AccountStore::kCodesPerClientPerHour; ++i)
        store->issueCode(u"n%1@example.org"_s.arg(i), u"c3"_s, u"1"_s, sent);
    EXPECT_EQ(store->issueCode(u"last@example.org"_s, u"c3"_s, u"1"_s, sent).result,
              AccountStore::CodeIssue::tooMany);
}

TEST_P(AccountStoreTest, ReceiptsChargeOnceAndRemaindersCarry) {
    struct Beat {
        QString report;
        qint64 owed; // tenths × seconds
        AccountStore::Outcome outcome;
        qint64 charged;
        qint64 balance;
    };
    const Beat beats[] = {
        {u"A"_s, 300, AccountStore::Outcome::charged, 10, 90},        // 15 s at 20 tenths per 3 s
        {u"A"_s, 300, AccountStore::Outcome::alreadyCharged, 10, 90}, // the same report again
        {u""_s, 40, AccountStore::Outcome::charged, 1, 89},           // 4/3 VP: one now, a third carried
        {u""_s, 20, AccountStore::Outcome::charged, 1, 88},           // the carried third completes a point
        {u"B"_s, 3000, AccountStore::Outcome::notEnough, 0, 88},      // 100 VP owed, 88 left: nothing charged
        {u"B"_s, 30, AccountStore::Outcome::charged, 1, 87},          // a refused report may come back
    };
    for (const Beat& beat : beats) {
        const AccountStore::Charge charge = store->charge(id, beat.report, beat.owed, 3, kStart);
        EXPECT_EQ(charge.outcome, beat.outcome) << beat.report.toStdString() << " " << beat.owed;
        EXPECT_EQ(charge.vpCharged, beat.charged);
        EXPECT_EQ(charge.balance, beat.balance);
    }
    EXPECT_EQ(store->accountForEmail(kAna).account.balance, 87);
}

TEST_P(AccountStoreTest, TokensAreHashedExpireWhenUnusedAndEndWithRevokeOrDisable) {
    constexpr qint64 kLifetime = 90 * 24 * 3600;
    const QString token = u"token-of-ana"_s;
    ASSERT_TRUE(store->addToken(token, id, kStart));
    ASSERT_EQ(store->issueCode(kAna, u"c"_s, u"654321"_s, kStart).result, AccountStore::CodeIssue::issued);
    for (const QString& query :
         {u"SELECT token_hash FROM access_tokens"_s, u"SELECT code_hash FROM sign_in_codes"_s,
          u"SELECT salt FROM sign_in_codes"_s}) {
        std::optional<Database::Rows> rows = database->run(query);
        ASSERT_TRUE(rows);
        while (rows->next()) {
            EXPECT_FALSE(rows->value(0).toString().contains(token));
            EXPECT_FALSE(rows->value(0).toString().contains(u"654321"_s));
        }
    }

    struct Use {
        qint64 at;
        AccountStore::Found found;
    };
    // Each use renews the token: unused for the whole lifetime, it is gone.
    const Use uses[] = {{kLifetime - 1, AccountStore::Found::yes},
                        {2 * kLifetime - 2, AccountStore::Found::yes},
                        {4 * kLifetime, AccountStore::Found::no},
                        {4 * kLifetime + 1, AccountStore::Found::no}};
    for (const Use& use : uses)
        EXPECT_EQ(store->accountForToken(token, kLifetime, kStart + use.at).found, use.found) << use.at;

    const QString second = u"second-token"_s;
    const QString third = u"third-token"_s;
    ASSERT_TRUE(store->addToken(second, id, kStart));
    ASSERT_TRUE(store->addToken(third, id, kStart));
    EXPECT_EQ(store->revokeTokens(kAna), AccountStore::Change::done);
    EXPECT_EQ(store->accountForToken(second, kLifetime, kStart).found, AccountStore::Found::no);
    EXPECT_EQ(store->revokeTokens(u"nobody@example.org"_s), AccountStore::Change::missing);

    ASSERT_TRUE(store->addToken(third, id, kStart));
    EXPECT_EQ(store->disable(kAna), AccountStore::Change::done);
    EXPECT_EQ(store->accountForToken(third, kLifetime, kStart).found, AccountStore::Found::no);
    EXPECT_TRUE(store->accountForEmail(kAna).account.disabled);
    EXPECT_FALSE(store->issueCode(kAna, u"d"_s, u"1"_s, kStart + 100).known);
}

TEST_P(AccountStoreTest, GrantsAreBoundToTheirAccount) {
    ASSERT_EQ(store->putAccount(u"bo@example.org"_s, 5, false, kStart), AccountStore::Change::done);
    const qint64 bo = store->accountForEmail(u"bo@example.org"_s).account.id;
    ASSERT_TRUE(store->recordGrant(u"lane_a"_s, id, u"gemini"_s, u"inbound"_s, kStart, kStart + 600));
    ASSERT_TRUE(store->recordGrant(u"lane_b"_s, id, u"qwen"_s, u"outbound"_s, kStart + 10, kStart + 600));
    EXPECT_EQ(store->grantedEngine(id, u"lane_a"_s).engine, u"gemini"_s);
    EXPECT_EQ(store->grantedEngine(bo, u"lane_a"_s).found, AccountStore::Found::no);
    EXPECT_EQ(store->grantedEngine(id, u"lane_z"_s).found, AccountStore::Found::no);
    EXPECT_EQ(store->grantsSince(id, kStart), 2);
    EXPECT_EQ(store->grantsSince(id, kStart + 5), 1);
    EXPECT_EQ(store->grantsSince(bo, kStart), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountStoreTest,
                         ::testing::Values(Database::Dialect::sqlite, Database::Dialect::postgres),
                         [](const ::testing::TestParamInfo<Database::Dialect>& info) {
                             return info.param == Database::Dialect::sqlite ? "SQLite" : "PostgreSQL";
                         });
} // namespace
