#include "common/Glossary.h"

#include "support/GlossaryBook.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const Glossary kGlossary{u"en"_s,
                         u"zh"_s,
                         {{u"Orvanta"_s, u"奥凡塔"_s},
                          {u"Orvanta Server"_s, u"奥凡塔服务器"_s},
                          {u"release train"_s, u"Release Train"_s},
                          {u"オルヴァ"_s, u"Orva"_s}}};

// Where the engine takes no glossary, the text shown and kept gets the fixed spellings.
TEST(GlossaryTest, TheTextGetsTheFixedSpellings) {
    const struct {
        const char* text;
        const char* translation;
        const char* source;
    } cases[] = {
        {"我们每天用 orvanta。", "我们每天用 奥凡塔。", "我们每天用 Orvanta。"},
        // The longest term wins, and a replacement is not matched again.
        {"Orvanta Server und Orvanta", "奥凡塔服务器 und 奥凡塔", "Orvanta Server und Orvanta"},
        // Whole words only where words are spaced.
        {"Orvantas orvanta-based", "Orvantas 奥凡塔-based", "Orvantas Orvanta-based"},
        {"the RELEASE TRAIN, release trains", "the Release Train, release trains",
         "the release train, release trains"},
        // Inside a run of kana or Han, a term needs no spaces.
        {"これはオルヴァです", "これはOrvaです", "これはオルヴァです"},
        {"奥凡塔很好", "奥凡塔很好", "奥凡塔很好"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(kGlossary.appliedToTranslation(text), QString::fromUtf8(c.translation)) << c.text;
        EXPECT_EQ(kGlossary.appliedToSource(text), QString::fromUtf8(c.source)) << c.text;
    }
}

TEST(GlossaryTest, KnowsItsLimits) {
    QList<Glossary::Term> many;
    for (qsizetype i = 0; i <= Glossary::kMaxTerms; ++i)
        many.append({u"t%1"_s.arg(i), u"x"_s});
    const struct {
        const char* name;
        QList<Glossary::Term> terms;
        Glossary::Problem problem;
    } cases[] = {
        {"fine", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}, Glossary::Problem::none},
        {"none at all", {}, Glossary::Problem::none},
        {"too many", many, Glossary::Problem::tooMany},
        {"too long", {{u"a"_s, u"b"_s.repeated(81)}}, Glossary::Problem::tooLong},
        {"blank term", {{u"  "_s, u"b"_s}}, Glossary::Problem::invalid},
        {"tab", {{u"a\tb"_s, u"b"_s}}, Glossary::Problem::invalid},
        {"repeated in another case", {{u"Ab"_s, u"b"_s}, {u"aB "_s, u"c"_s}}, Glossary::Problem::invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ((Glossary{u"en"_s, u"zh"_s, c.terms}.problem()), c.problem) << c.name;
}

TEST(GlossaryTest, OwnTermsReplaceTheTeamsAndPairsAreKeptApart) {
    const Glossary team{u"en"_s, u"zh"_s, {{u"sprint"_s, u"冲刺"_s}, {u"Orvanta"_s, u"奥凡塔"_s}}};
    const Glossary own{u"en"_s, u"zh"_s, {{u"Sprint"_s, u"迭代"_s}}};
    EXPECT_EQ(Glossary::merged(team, own).terms,
              (QList<Glossary::Term>{{u"Orvanta"_s, u"奥凡塔"_s}, {u"Sprint"_s, u"迭代"_s}}));

    GlossaryBook::store(own);
    GlossaryBook::store({u"zh"_s, u"en"_s, {{u"迭代"_s, u"iteration"_s}}});
    EXPECT_EQ(GlossaryBook::own(u"en"_s, u"zh"_s).terms, own.terms);
    EXPECT_EQ(GlossaryBook::own(u"zh"_s, u"en"_s).terms.size(), 1);
    GlossaryBook::store({u"en"_s, u"zh"_s, {}});
    EXPECT_TRUE(GlossaryBook::own(u"en"_s, u"zh"_s).isEmpty());
    EXPECT_EQ(GlossaryBook::all().size(), 1);
    GlossaryBook::store({u"zh"_s, u"en"_s, {}});
}
} // namespace
