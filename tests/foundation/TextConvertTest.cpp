/*
 * Checks the conversions between QString and narrow UTF-8 or GBK bytes, the widening and narrowing
 * of 16-byte fields, and the shortening of text with an ellipsis. ToMultiByte, ToWide and
 * ToCString depend on a process-wide mode, so the tests that set it share a fixture that puts the
 * old mode back. The field and ellipsis tests do not set the mode and do without that fixture.
 */
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace {

// Restores the process-wide text mode after each test.
class TextConvertTest : public ::testing::Test
{
protected:
    void TearDown() override { CTextConvert::SetTextModeValue(m_saved); }

    // Read while googletest constructs the fixture, before the test body runs, so it holds the
    // mode the body found.
    int m_saved = CTextConvert::TextModeValue();
};

// Two characters that take three bytes each in UTF-8 and two each in GBK, so the expected bytes
// differ between the modes.
const QString kChinese = QString::fromUtf8("中文");

TEST_F(TextConvertTest, GbkBytesOfChinese)
{
    EXPECT_EQ(CTextConvert::WideToGbk(kChinese), QByteArray::fromHex("D6D0CEC4"));
    EXPECT_EQ(CTextConvert::GbkToWide(QByteArray::fromHex("D6D0CEC4")), kChinese);
}

// Holds in any test order only because TearDown undoes each mode change made in the same process.
TEST_F(TextConvertTest, StartsInUtf8Mode)
{
    EXPECT_EQ(m_saved, CTextConvert::ModeUtf8);
}

struct ModeCase
{
    int mode;
    QByteArray narrowOfChinese;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase.
void PrintTo(const ModeCase &value, std::ostream *os)
{
    *os << "mode" << value.mode;
}

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base beside the one of TextConvertTest.
class TextModeRoundTrip : public TextConvertTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(TextModeRoundTrip, ActiveConversionsFollowTheMode)
{
    CTextConvert::SetTextModeValue(GetParam().mode);
    // Mixes one-byte ASCII with multi-byte characters, so the round trip crosses between both
    // widths.
    const QString mixed = QString::fromUtf8("Room 会议室 A-1");

    EXPECT_EQ(CTextConvert::ToMultiByte(kChinese), GetParam().narrowOfChinese);
    EXPECT_EQ(CTextConvert::ToWide(GetParam().narrowOfChinese), kChinese);
    EXPECT_EQ(CTextConvert::ToWide(CTextConvert::ToMultiByte(mixed)), mixed);
    EXPECT_EQ(CTextConvert::ToCString(CTextConvert::ToMultiByte(mixed)), mixed);

    // Empty text is a valid (non-null) result in a known mode.
    EXPECT_FALSE(CTextConvert::ToMultiByte(QString()).isNull());
    EXPECT_FALSE(CTextConvert::ToWide(QByteArray()).isNull());
}

INSTANTIATE_TEST_SUITE_P(Modes, TextModeRoundTrip,
                         ::testing::Values(ModeCase{1, QByteArray::fromHex("E4B8ADE69687")},
                                           ModeCase{2, QByteArray::fromHex("D6D0CEC4")}));

class UnknownTextMode : public TextConvertTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UnknownTextMode, GivesNull)
{
    CTextConvert::SetTextModeValue(GetParam());
    EXPECT_TRUE(CTextConvert::ToMultiByte(kChinese).isNull());
    EXPECT_TRUE(CTextConvert::ToWide("abc").isNull());
    // Unlike the two calls above, ToCString answers an unknown mode with an empty string that is
    // not null.
    const QString text = CTextConvert::ToCString("abc");
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(text.isNull());
}

// 0 and 3 lie directly beside the known modes 1 and 2.
INSTANTIATE_TEST_SUITE_P(Modes, UnknownTextMode, ::testing::Values(0, 3, -1, 65001));

TEST_F(TextConvertTest, FixedConversionsIgnoreTheMode)
{
    // 3 is an unknown mode, so a conversion that consulted it would give null instead of these
    // bytes.
    CTextConvert::SetTextModeValue(3);
    EXPECT_EQ(CTextConvert::WideToUtf8(kChinese), QByteArray::fromHex("E4B8ADE69687"));
    EXPECT_EQ(CTextConvert::Utf8ToWide(QByteArray::fromHex("E4B8ADE69687")), kChinese);
    EXPECT_EQ(CTextConvert::WideToGbk(kChinese), QByteArray::fromHex("D6D0CEC4"));
}

TEST_F(TextConvertTest, NarrowTextEndsAtItsNul)
{
    // A fixed-size text field of a record: the text, its NUL and leftover bytes.
    const QByteArray field("abc\0xyz\0\0", 9);
    // The explicit length 9 puts the NUL and the bytes after it into the array, so it is the
    // conversion that must cut at the NUL.
    EXPECT_EQ(CTextConvert::Utf8ToWide(field), QStringLiteral("abc"));
    EXPECT_EQ(CTextConvert::GbkToWide(field), QStringLiteral("abc"));
    EXPECT_EQ(CTextConvert::WideToUtf8(QString::fromUtf16(u"ab\0cd", 5)), QByteArray("ab"));
}

TEST(TextConvertFields, WidenAndNarrowField16)
{
    std::array<std::uint8_t, 16> narrow{};
    // The values 0xF0 to 0xFF all have the top bit set, so widening them as signed bytes would
    // give a high byte of 0xFF instead of 0.
    for (int i = 0; i < 16; ++i)
        narrow[i] = std::uint8_t(0xF0 + i);
    std::array<std::uint8_t, 32> wide{};
    // A non-zero fill proves that the zero high bytes are written by the call.
    wide.fill(0xAA);

    ASSERT_TRUE(CTextConvert::WidenField16(narrow.data(), wide.data()));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(wide[2 * i], narrow[i]) << i;
        EXPECT_EQ(wide[2 * i + 1], 0) << i;
    }

    std::array<std::uint8_t, 16> back{};
    wide[1] = 0x55; // high bytes are dropped
    ASSERT_TRUE(CTextConvert::NarrowField16(wide.data(), back.data()));
    EXPECT_EQ(back, narrow);
}

TEST(TextConvertFields, MissingFieldWritesNothing)
{
    std::array<std::uint8_t, 32> wide{};
    wide.fill(0xAA);
    std::array<std::uint8_t, 16> narrow{};
    narrow.fill(0xBB);

    EXPECT_FALSE(CTextConvert::WidenField16(nullptr, wide.data()));
    EXPECT_FALSE(CTextConvert::WidenField16(narrow.data(), nullptr));
    EXPECT_FALSE(CTextConvert::NarrowField16(nullptr, narrow.data()));
    EXPECT_FALSE(CTextConvert::NarrowField16(wide.data(), nullptr));
    // The fill must survive the calls that were given only one of the two buffers.
    for (auto b : wide)
        EXPECT_EQ(b, 0xAA);
    for (auto b : narrow)
        EXPECT_EQ(b, 0xBB);
}

struct TruncateCase
{
    // Becomes part of the test name, so it must be unique within the table and free of spaces and
    // punctuation.
    const char *name;
    QString text;
    // Counts the characters kept, without the three dots: 4 turns ten digits into "0123...", seven
    // characters long. Zero or a negative number leaves the text whole.
    int n;
    QString expected;
};

void PrintTo(const TruncateCase &value, std::ostream *os)
{
    *os << value.name;
}

class TruncateWithEllipsisTest : public ::testing::TestWithParam<TruncateCase>
{
};

TEST_P(TruncateWithEllipsisTest, Shortens)
{
    EXPECT_EQ(TruncateWithEllipsis(GetParam().text, GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TruncateWithEllipsisTest,
    ::testing::Values(TruncateCase{"Longer", "0123456789", 4, "0123..."},
                      TruncateCase{"ZeroLimit", "0123456789", 0, "0123456789"},
                      TruncateCase{"NegativeLimit", "0123456789", -3, "0123456789"},
                      TruncateCase{"ExactLength", "0123456789", 10, "0123456789"},
                      TruncateCase{"OneShorter", "0123456789", 9, "012345678..."},
                      TruncateCase{"LimitOne", "0123456789", 1, "0..."},
                      TruncateCase{"Empty", "", 3, ""},
                      TruncateCase{"Chinese", QString::fromUtf8("会议室名称"), 2,
                                   QString::fromUtf8("会议...")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
