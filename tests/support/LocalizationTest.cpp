#include "support/Localization.h"

#include "support/Settings.h"
#include "support/TextCatalog.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList placeholders(const QString& text) {
    // Ours ("%@", "%d") and Qt's ("%1", "%n"), should a translator's tool bring them in.
    static const QRegularExpression pattern(u"%[@dn1-9%]"_s);
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

struct Message {
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty when done
};

// One language's file as a translator's tool leaves it: id -> message, and the ids in file order.
struct TextFile {
    QString language;
    QMap<QString, Message> messages;
    QStringList ids;
    QStringList duplicates;
};

TextFile readTextFile(UILang lang) {
    TextFile file;
    QFile data(QStringLiteral(ORVANTA_SOURCE_DIR) + u"/app/translations/orvanta_"_s +
               TextCatalog::fileCode(lang) + u".ts"_s);
    if (!data.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << data.fileName().toStdString() << ": " << data.errorString().toStdString();
        return file;
    }
    QXmlStreamReader xml(&data);
    QString id;
    Message message;
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (xml.isStartElement()) {
            if (xml.name() == u"TS") {
                file.language = xml.attributes().value("language"_L1).toString();
            } else if (xml.name() == u"message") {
                id = xml.attributes().value("id"_L1).toString();
                message = {};
            } else if (xml.name() == u"source") {
                message.source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                message.type = xml.attributes().value("type"_L1).toString();
                message.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            if (file.messages.contains(id))
                file.duplicates.append(id);
            file.messages.insert(id, message);
            file.ids.append(id);
        }
    }
    EXPECT_FALSE(xml.hasError()) << data.fileName().toStdString() << ": " << xml.errorString().toStdString();
    return file;
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::remove(u"ui_lang"_s); }
    void TearDown() override { Settings::remove(u"ui_lang"_s); }
};

} // namespace

// Every id in all six files, finished, not empty, with the English placeholders; and what the build embedded
// is what the files say (quotes, <, &, line breaks survive the compiled catalogue).
TEST_F(LocalizationTest, EveryIdHasEveryLanguageWithTheSamePlaceholders) {
    const TextFile english = readTextFile(UILang::en);
    ASSERT_FALSE(english.ids.isEmpty());
    for (const UILang lang : UILang::allCases()) {
        const std::string name = lang.rawValue().toStdString();
        const TextFile file = readTextFile(lang);
        EXPECT_EQ(file.language, TextCatalog::fileCode(lang)) << name;
        EXPECT_TRUE(file.duplicates.isEmpty())
            << name << " repeats " << file.duplicates.join(u' ').toStdString();
        EXPECT_EQ(file.ids, english.ids) << name << ": not the same ids in the same order as English";
        for (const QString& id : english.ids) {
            const std::string where = name + " " + id.toStdString();
            ASSERT_TRUE(file.messages.contains(id)) << name << " lacks " << id.toStdString();
            const Message& message = file.messages.value(id);
            EXPECT_EQ(message.source, english.messages.value(id).source) << where;
            EXPECT_TRUE(message.type.isEmpty()) << where << " is " << message.type.toStdString();
            EXPECT_FALSE(message.translation.trimmed().isEmpty()) << where;
            EXPECT_EQ(placeholders(message.translation), placeholders(message.source)) << where;
            EXPECT_EQ(TextCatalog::find(id, lang), message.translation) << where;
        }
    }
    for (const Message& message : english.messages)
        EXPECT_EQ(message.translation, message.source);
}

// There is no phone app and no Google / Apple sign-in: no text sends a Linux user to one.
TEST_F(LocalizationTest, NoTextPointsAtAPhoneAppOrASocialSignIn) {
    const QString absent[] = {u"phone app"_s, u"Apple"_s,  u"手机"_s,      u"手機"_s,
                              u"スマホ"_s,    u"휴대폰"_s, u"điện thoại"_s};
    for (const UILang lang : UILang::allCases()) {
        const TextFile file = readTextFile(lang);
        for (auto it = file.messages.begin(); it != file.messages.end(); ++it) {
            for (const QString& word : absent)
                EXPECT_FALSE(it.value().translation.contains(word, Qt::CaseInsensitive))
                    << lang.rawValue().toStdString() << " " << it.key().toStdString();
        }
    }
}

TEST_F(LocalizationTest, LookupFillsPlaceholdersInOrder) {
    UILang::setCurrent(UILang::en);
    EXPECT_EQ(L(u"resend_in", 42), u"Resend in 42s"_s);
    EXPECT_EQ(L(u"lane_failed", u"Inbound"_s, u"timeout"_s),
              u"Translation (Inbound) couldn't connect: timeout"_s);
    EXPECT_EQ(L(u"price_per_unit", u"1.5"_s, 3), u"1.5 VP / 3s"_s);
    // Without arguments the text comes back unchanged, placeholders and all.
    EXPECT_EQ(L(u"resend_in"), u"Resend in %ds"_s);
    EXPECT_EQ(Localization::format(u"100% sure %@"_s, {u"x"_s}), u"100% sure x"_s);
}

TEST_F(LocalizationTest, MissingKeysFallBackToEnglishThenToTheKey) {
    UILang::setCurrent(UILang::ja);
    EXPECT_EQ(L(u"no_such_key"), u"no_such_key"_s);
    EXPECT_TRUE(TextCatalog::find(u"no_such_key", UILang::en).isNull());
    EXPECT_EQ(L(u"err_login_expired"), TextCatalog::find(u"err_login_expired", UILang::ja));
    EXPECT_NE(L(u"err_login_expired"), TextCatalog::find(u"err_login_expired", UILang::en));
}

TEST_F(LocalizationTest, TheStoredLanguageIsReadOnEveryCall) {
    UILang::setCurrent(UILang::ko);
    EXPECT_EQ(L(u"login_title"), u"Orvanta 로그인"_s);
    UILang::setCurrent(UILang::zh_tw);
    EXPECT_EQ(L(u"login_title"), u"登入 Orvanta"_s);
    EXPECT_EQ(UILang::current(), UILang::zh_tw);
}

TEST_F(LocalizationTest, AStoredValueThatIsNoLanguageIsIgnoredAndKept) {
    for (const QVariant& stored : {QVariant(u"zh-TW"_s), QVariant(42), QVariant(true)}) {
        Settings::set(u"ui_lang"_s, stored);
        EXPECT_EQ(UILang::current(), UILang::fromPreferredLanguages(QLocale::system().uiLanguages()));
        EXPECT_EQ(Settings::value(u"ui_lang"_s), stored);
    }
}

TEST(UILangTest, SystemLanguageRules) {
    struct Case {
        QStringList preferred;
        UILang expected;
    };
    const QList<Case> cases = {
        {{u"zh-Hant-TW"_s}, UILang::zh_tw},
        {{u"zh-Hans-CN"_s}, UILang::zh},
        {{u"zh-MO"_s}, UILang::zh_tw},
        {{u"zh_HK"_s}, UILang::zh_tw},
        {{u"de-DE"_s, u"ko-KR"_s}, UILang::ko},
        {{u"de-DE"_s}, UILang::en},
        {{u"de-DE"_s, u"ja"_s}, UILang::ja},
        {{u"VI-vn"_s}, UILang::vi},
        {{}, UILang::en},
        {{u"fr"_s, u"en-GB"_s, u"ja"_s}, UILang::en},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UILang::fromPreferredLanguages(c.preferred), c.expected)
            << c.preferred.join(u',').toStdString();
}

TEST(UILangTest, RawValuesAreExact) {
    for (const UILang lang : UILang::allCases())
        EXPECT_EQ(UILang::fromRawValue(lang.rawValue()), lang);
    EXPECT_FALSE(UILang::fromRawValue(u"ZH"));
    EXPECT_FALSE(UILang::fromRawValue(u"zh-tw"));
    EXPECT_FALSE(UILang::fromRawValue(u""));
}

TEST(LanguageNames, KnownCodesAndUnknownOnes) {
    EXPECT_EQ(kLanguageNames.size(), 19u);
    EXPECT_EQ(languageName(u"fr"), u"Français"_s);
    EXPECT_EQ(languageName(u"zh"), u"中文（简体）"_s);
    EXPECT_EQ(languageName(u"xx"), u"xx"_s);
}
