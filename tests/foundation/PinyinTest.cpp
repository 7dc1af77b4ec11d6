/*
 * Checks the conversion of GBK text to pinyin, as full syllables and as initials, along with the
 * tables and look-ups beside it. A parameterised table runs PinyinOfGbk over ASCII, both GB2312
 * levels, GBK extensions and bytes without a reading. The plain tests cover appending, the order
 * of the level 1 table, the level 2 range, character classes and single characters read through
 * ICU.
 */
#include "foundation/Pinyin.h"
#include "foundation/PinyinTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PinyinCase
{
    const char *name;
    QByteArray gbk;
    QByteArray full;
    QByteArray initials;
};

class PinyinOfGbkTest : public ::testing::TestWithParam<PinyinCase>
{
};

} // namespace

TEST_P(PinyinOfGbkTest, GivesFullPinyinAndInitials)
{
    const PinyinCase &c = GetParam();
    // Both start empty because PinyinOfGbk appends to its outputs.
    QByteArray full, initials;
    PinyinOfGbk(c.gbk.constData(), full, initials);
    EXPECT_EQ(full, c.full);
    EXPECT_EQ(initials, c.initials);
}

// The four-digit notes are region codes, each byte less 0xA0: B0 A1 gives 16 and 01, so 1601. In
// MixedText the literal is split before "b", which is a hexadecimal digit and would otherwise be
// read into the escape before it. A symbol gives "?" in the full text and nothing in the initials,
// while a code without a character gives "?" in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinOfGbkTest,
    ::testing::Values(
        PinyinCase{"SurnameAndGivenName", "\xD5\xC5\xC8\xFD", "zhangsan", "zs"}, // 张三
        PinyinCase{"AsciiUnchanged", "Li Lei", "Li Lei", "Li Lei"},
        PinyinCase{"MixedText", "A\xD5\xC5" "b", "Azhangb", "Azb"},
        PinyinCase{"FullWidthCommaIsASymbol", "\xA3\xAC", "?", ""},               // ，
        PinyinCase{"Level1First", "\xB0\xA1", "a", "a"},                           // 啊 1601
        PinyinCase{"Level1Last", "\xD7\xF9", "zuo", "z"},                          // 座 5589
        PinyinCase{"Level2First", "\xD8\xA1", "chu", "c"},                         // 亍 5601
        PinyinCase{"Level2Last", "\xF7\xFE", "zha", "z"},                          // 齄 8794
        PinyinCase{"Level1Polyphone", "\xB3\xA4", "chang", "c"},                   // 长
        // Outside GB2312: read through ICU, not as a wrong region code.
        PinyinCase{"GbkExtensionTrailBelowA1", "\xE9\x46", "rong", "r"},           // 镕
        PinyinCase{"GbkExtensionLeadBelowA1", "\x86\xB4", "zhe", "z"},             // 喆
        PinyinCase{"NameWithExtension", "\xD5\xC5\x88\xD2", "zhangkun", "zk"},     // 张堃
        // Empty rows of level 1 and the user-defined area have no reading.
        PinyinCase{"NoCharacterAtCode", "\xD7\xFE", "?", "?"},                     // 5594
        PinyinCase{"UserDefinedArea", "\xFA\xA1", "?", "?"},
        PinyinCase{"LoneLeadByteEndsTheWalk", "\xD5\xC5\xD5", "zhang?", "z"},
        PinyinCase{"Empty", "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Pinyin, AppendsToWhatTheOutputsHold)
{
    QByteArray full = "x", initials = "y";
    PinyinOfGbk("\xC8\xFD", full, initials);
    EXPECT_EQ(full, "xsan");
    EXPECT_EQ(initials, "ys");
    // A null text is accepted and adds nothing.
    PinyinOfGbk(nullptr, full, initials);
    EXPECT_EQ(full, "xsan");
}

TEST(Pinyin, Level1TableRisesFromAToZuo)
{
    ASSERT_GT(kPinyinLevel1Count, 380u);
    const struct { const char *syllable; int code; } rows[] = {
        {"a", 1601},  {"ai", 1603}, {"an", 1616},   {"ang", 1625}, {"ao", 1628},
        {"ba", 1637}, {"bai", 1655}, {"ban", 1663}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_STREQ(kPinyinLevel1[i].syllable, rows[i].syllable);
        EXPECT_EQ(kPinyinLevel1[i].firstCode, rows[i].code);
    }
    const struct { const char *syllable; int code; } last[] = {
        {"zu", 5566}, {"zuan", 5574}, {"zui", 5576}, {"zun", 5580}, {"zuo", 5582}};
    for (std::size_t i = 0; i < std::size(last); ++i) {
        // Counts back from the end of the table: with five expected rows, i = 0 is the fifth entry
        // from the last.
        const PinyinLevel1Entry &e = kPinyinLevel1[kPinyinLevel1Count - std::size(last) + i];
        EXPECT_STREQ(e.syllable, last[i].syllable);
        EXPECT_EQ(e.firstCode, last[i].code);
    }
    // Codes and syllables must both rise strictly, so neither a repeated code nor a repeated
    // syllable passes.
    for (std::size_t i = 1; i < kPinyinLevel1Count; ++i) {
        EXPECT_LT(kPinyinLevel1[i - 1].firstCode, kPinyinLevel1[i].firstCode) << i;
        EXPECT_LT(std::string(kPinyinLevel1[i - 1].syllable), kPinyinLevel1[i].syllable) << i;
    }
}

TEST(Pinyin, Level2LookUp)
{
    // 5601 and 8794 are the ends of the level 2 range, and 5600 and 8795 lie just outside. 5695 is
    // inside by number, but a region has just 94 positions.
    const struct { int code; const char *syllable; } cases[] = {
        {5601, "chu"}, {8794, "zha"}, {5600, "?"}, {8795, "?"}, {5590, "?"}, {5695, "?"}};
    for (const auto &c : cases) {
        // Starts with text in it to show that this look-up replaces its output, where PinyinOfGbk
        // appends.
        QByteArray syllable = "old";
        PinyinOfLevel2Hanzi(c.code, syllable);
        EXPECT_EQ(syllable, c.syllable) << c.code;
    }
}

TEST(Pinyin, CharClass)
{
    // Letters and two-byte hanzi are class 1. Digits, blanks, an empty text and a lead byte
    // without its second byte are class 2, as is null.
    const struct { const char *text; int expected; } cases[] = {
        {"a", 1}, {"Z", 1}, {"\xD5\xC5", 1}, {"\xE9\x46", 1}, {"\x86\xB4", 1},
        {"1", 2}, {" ", 2}, {"_", 2}, {"", 2}, {"\x86", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(GbkCharClass(c.text), c.expected) << c.text;
    EXPECT_EQ(GbkCharClass(nullptr), 2);
}

TEST(Pinyin, HanziThroughIcu)
{
    EXPECT_EQ(PinyinOfHanzi(U'张'), "zhang");
    EXPECT_EQ(PinyinOfHanzi(U'镕'), "rong");
    // A letter or a symbol gives an empty string here, while PinyinOfGbk writes "A" and "?" for
    // these two.
    EXPECT_EQ(PinyinOfHanzi(U'A'), "");
    EXPECT_EQ(PinyinOfHanzi(U'，'), "");
}
