#include "storage/AccountStore.h"

#include "SharedPostgres.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kStart = 1'800'000'000;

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
        store = std::make_unique<AccountStore>(*database);
        ASSERT_EQ(store->addAccount(u"ana@example.org"_s, 100, kStart), AccountStore::Change::done);
    }

    QTemporaryDir folder;
    std::unique_ptr<Database> database;
    std::unique_ptr<AccountStore> store;
};

TEST_P(AccountStoreTest, MigrationsAreVersionedAndRunOnce) {
    EXPECT_EQ(database->schemaVersion(), Database::newestSchemaVersion());
    QString error;
    EXPECT_TRUE(database->migrate(&error)) << error.toStdString();
    EXPECT_EQ(database->schemaVersion(), Database::newestSchemaVersion());
    EXPECT_EQ(store->accountForEmail(u"ana@example.org"_s)->balance, 100);
    // A store written by a newer server is refused rather than misread.
    ASSERT_TRUE(database->run(u"UPDATE schema_version SET version = 99"_s));
    EXPECT_FALSE(database->migrate(&error));
    EXPECT_TRUE(error.contains(u"newer orvanta-server"_s)) << error.toStdString();
}

TEST_P(AccountStoreTest, CodesExpireAndAreRateLimited) {
    struct Step {
        qint64 at;
        AccountStore::CodeIssue expected;
    };
    // Every 60 s at most, five an hour per address.
    const Step steps[] = {{0, AccountStore::CodeIssue::issued},    {59, AccountStore::CodeIssue::tooSoon},
                          {60, AccountStore::CodeIssue::issued},   {120, AccountStore::CodeIssue::issued},
                          {180, AccountStore::CodeIssue::issued},  {240, AccountStore::CodeIssue::issued},
                          {300, AccountStore::CodeIssue::tooMany}, {3601, AccountStore::CodeIssue::issued}};
    for (const Step& step : steps)
        EXPECT_EQ(store->issueCode(u"ana@example.org"_s, u"10.0.0.1"_s, false, kStart + step.at).result,
                  step.expected)
            << "at +" << step.at << " s";

    const qint64 sent = kStart + 10'000;
    const AccountStore::IssuedCode issued =
        store->issueCode(u"Ana@Example.org"_s, u"10.0.0.2"_s, false, sent);
    ASSERT_EQ(issued.result, AccountStore::CodeIssue::issued);
    EXPECT_EQ(store->checkCode(u"ana@example.org"_s, issued.code, sent + AccountStore::kCodeLifetimeSeconds),
              AccountStore::CodeCheck::expired);
    const AccountStore::IssuedCode fresh =
        store->issueCode(u"ana@example.org"_s, u"10.0.0.2"_s, false, sent + 700);
    ASSERT_EQ(fresh.result, AccountStore::CodeIssue::issued);
    EXPECT_EQ(store->checkCode(u"ana@example.org"_s, fresh.code, sent + 701),
              AccountStore::CodeCheck::accepted);
    // A code signs in once.
    EXPECT_EQ(store->checkCode(u"ana@example.org"_s, fresh.code, sent + 702),
              AccountStore::CodeCheck::invalid);

    // Unknown addresses get no code unless sign-up is open; one client is limited across addresses too.
    EXPECT_EQ(store->issueCode(u"new@example.org"_s, u"10.0.0.3"_s, false, sent).result,
              AccountStore::CodeIssue::unknownAccount);
    EXPECT_EQ(store->issueCode(u"new2@example.org"_s, u"10.0.0.3"_s, true, sent).result,
              AccountStore::CodeIssue::issued);
    for (int i = 2; i < AccountStore::kCodesPerClientPerHour; ++i)
        store->issueCode(u"n%1@example.org"_s.arg(i), u"10.0.0.3"_s, true, sent);
    EXPECT_EQ(store->issueCode(u"last@example.org"_s, u"10.0.0.3"_s, true, sent).result,
              AccountStore::CodeIssue::tooMany);
}

TEST_P(AccountStoreTest, ReceiptsChargeOnceAndRemaindersCarry) {
    const qint64 id = store->accountForEmail(u"ana@example.org"_s)->id;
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
    EXPECT_EQ(store->accountForEmail(u"ana@example.org"_s)->balance, 87);
}

TEST_P(AccountStoreTest, TokensAndCodesAreKeptOnlyAsHashes) {
    const qint64 id = store->accountForEmail(u"ana@example.org"_s)->id;
    const std::optional<QString> token = store->issueToken(id, kStart);
    ASSERT_TRUE(token);
    EXPECT_EQ(store->accountForToken(*token)->id, id);
    const AccountStore::IssuedCode code = store->issueCode(u"ana@example.org"_s, u"c"_s, false, kStart);
    ASSERT_EQ(code.result, AccountStore::CodeIssue::issued);

    QStringList stored;
    for (const QString& query :
         {u"SELECT token_hash FROM access_tokens"_s, u"SELECT code_hash FROM sign_in_codes"_s,
          u"SELECT salt FROM sign_in_codes"_s}) {
        std::optional<QSqlQuery> rows = database->run(query);
        ASSERT_TRUE(rows);
        while (rows->next())
            stored.append(rows->value(0).toString());
    }
    for (const QString& value : stored) {
        EXPECT_FALSE(value.contains(*token));
        EXPECT_NE(value, code.code);
    }
    EXPECT_TRUE(store->revokeToken(*token));
    EXPECT_FALSE(store->accountForToken(*token));
    EXPECT_FALSE(store->accountForToken(QString()));
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountStoreTest,
                         ::testing::Values(Database::Dialect::sqlite, Database::Dialect::postgres),
                         [](const ::testing::TestParamInfo<Database::Dialect>& info) {
                             return info.param == Database::Dialect::sqlite ? "SQLite" : "PostgreSQL";
                         });
} // namespace
