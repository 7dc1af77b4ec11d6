/*
 * Checks small helpers mostly through tables of inputs and expected results: splitting byte text,
 * reading and writing single bits, telling dotted addresses from host names, and converting UUIDs
 * to and from text. Output arguments are often filled with a marker before the call, which shows
 * whether the helper replaced them or left them alone. The tests share no changing state and can
 * run in any order.
 */
#include "foundation/BitFlags.h"
#include "foundation/FoundationConstants.h"
#include "foundation/HostAddress.h"
#include "foundation/StringSplit.h"
#include "foundation/UuidText.h"
#include "foundation/WindowsFamily.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

struct SplitCase
{
    const char *name;
    QByteArray text;
    QByteArray separator;
    QByteArrayList stringA;  // SplitStringA: empty pieces skipped
    QByteArrayList cStringA; // SplitCStringA: empty pieces kept, empty rest dropped
};

void PrintTo(const SplitCase &value, std::ostream *os)
{
    *os << value.name;
}

class SplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, Pieces)
{
    // The old entry must be gone afterwards, which shows that the function replaces the list
    // instead of appending to it. The return value is the number of pieces.
    QByteArrayList parts{"stale"};
    EXPECT_EQ(SplitStringA(GetParam().text, GetParam().separator, parts),
              int(GetParam().stringA.size()));
    EXPECT_EQ(parts, GetParam().stringA);

    // Filled again because the first call has overwritten it. Note that SplitCStringA takes the
    // list before the separator, the reverse of SplitStringA.
    parts = QByteArrayList{"stale"};
    EXPECT_EQ(SplitCStringA(GetParam().text, parts, GetParam().separator),
              int(GetParam().cStringA.size()));
    EXPECT_EQ(parts, GetParam().cStringA);
}

// Cutting ";a;;b;" at each separator gives "", "a", "", "b" and an empty rest. SplitStringA keeps
// only "a" and "b", while SplitCStringA keeps the first four. An empty separator gives the whole
// text as one piece, and a longer one is matched as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"SeparatorsAroundAndDoubled", ";a;;b;", ";", {"a", "b"}, {"", "a", "", "b"}},
        SplitCase{"EachPieceFollowedBySeparator", "a,,b,", ",", {"a", "b"}, {"a", "", "b"}},
        SplitCase{"NoSeparator", "abc", ",", {"abc"}, {"abc"}},
        SplitCase{"Empty", "", ",", {}, {}},
        SplitCase{"OnlySeparator", ",", ",", {}, {""}},
        SplitCase{"TextAfterLast", "85,75,300,100", ",", {"85", "75", "300", "100"},
                  {"85", "75", "300", "100"}},
        SplitCase{"EmptySeparator", "a,b", "", {"a,b"}, {"a,b"}},
        SplitCase{"LongerSeparator", "a; b; ; c", "; ", {"a", "b", "c"}, {"a", "b", "", "c"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct BitCase
{
    std::uint8_t flags;
    // Counted from the lowest bit, 0 to 7.
    int n;
    bool set;
};

class CheckBitTest : public ::testing::TestWithParam<BitCase>
{
};

TEST_P(CheckBitTest, ReadsBit)
{
    EXPECT_EQ(CheckBit(GetParam().flags, GetParam().n), GetParam().set);
}

// The cast to int matters because a std::uint8_t would be streamed as a character.
void PrintTo(const BitCase &value, std::ostream *os)
{
    *os << "flags" << int(value.flags) << "_bit" << value.n;
}

// 0x05 is binary 101, so bits 0 and 2 are set and bit 1 is clear. The out-of-range cases use 0xFF,
// where a bit number wrapped into 0 to 7 would wrongly read as set.
INSTANTIATE_TEST_SUITE_P(Cases, CheckBitTest,
                         ::testing::Values(BitCase{0x05, 2, true}, BitCase{0x05, 1, false},
                                           BitCase{0x05, 0, true}, BitCase{0x80, 7, true},
                                           BitCase{0xFF, 8, false}, BitCase{0xFF, 100, false},
                                           BitCase{0xFF, -1, false}));

struct SetBitCase
{
    std::uint8_t before;
    int n;
    bool on;
    std::uint8_t after;
};

class SetBitTest : public ::testing::TestWithParam<SetBitCase>
{
};

TEST_P(SetBitTest, WritesBit)
{
    std::uint8_t flags = GetParam().before;
    SetBit(flags, GetParam().n, GetParam().on);
    EXPECT_EQ(flags, GetParam().after);
}

void PrintTo(const SetBitCase &value, std::ostream *os)
{
    *os << "flags" << int(value.before) << "_bit" << value.n << (value.on ? "_on" : "_off");
}

// Clearing bit 7 of 0xFF leaves 0x7F. Writing a bit that already has the wanted value changes
// nothing, and neither does bit 8, which lies outside the byte.
INSTANTIATE_TEST_SUITE_P(Cases, SetBitTest,
                         ::testing::Values(SetBitCase{0xFF, 7, false, 0x7F},
                                           SetBitCase{0x00, 0, true, 0x01},
                                           SetBitCase{0x01, 0, true, 0x01},
                                           SetBitCase{0x00, 3, false, 0x00},
                                           SetBitCase{0x00, 8, true, 0x00}));

struct DottedCase
{
    const char *text;
    bool dotted;
};

class IsDottedIpTest : public ::testing::TestWithParam<DottedCase>
{
};

TEST_P(IsDottedIpTest, Classifies)
{
    EXPECT_EQ(IsDottedIp(GetParam().text), GetParam().dotted);
}

void PrintTo(const DottedCase &value, std::ostream *os)
{
    *os << '"' << value.text << '"';
}

// Dotted does not mean valid: "999.1", "..." and even the empty text count as dotted. A letter, a
// trailing space or a minus sign makes the answer false.
INSTANTIATE_TEST_SUITE_P(Cases, IsDottedIpTest,
                         ::testing::Values(DottedCase{"10.0.0.1", true}, DottedCase{"999.1", true},
                                           DottedCase{"", true}, DottedCase{"...", true},
                                           DottedCase{"conf.example.com", false},
                                           DottedCase{"localhost", false},
                                           DottedCase{"10.0.0.1 ", false},
                                           DottedCase{"-1.2.3.4", false}));

TEST(Uuid, TextRoundTripKeepsTheWindowsLayout)
{
    const QString text = QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    QvUuid uuid{};
    ASSERT_EQ(UuidFromCString(text, &uuid), 1);
    EXPECT_EQ(uuid.Data1, 0x6ba7b810u);
    EXPECT_EQ(uuid.Data2, 0x9dad);
    EXPECT_EQ(uuid.Data3, 0x11d1);
    // The last two groups of the text, 80b4 and 00c04fd430c8, are stored byte by byte in reading
    // order, whereas the first three groups are read as whole numbers.
    const std::uint8_t data4[8] = {0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(uuid.Data4[i], data4[i]) << i;

    QString back;
    ASSERT_EQ(UuidToCString(uuid, &back), 1);
    EXPECT_EQ(back, text);
    // 32 hex digits and 4 hyphens, with no terminator or braces counted.
    EXPECT_EQ(back.size(), 36);
}

TEST(Uuid, UpperCaseIsReadAndWrittenLower)
{
    QvUuid uuid{};
    ASSERT_EQ(UuidFromCString(QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), &uuid), 1);
    QString back;
    UuidToCString(uuid, &back);
    EXPECT_EQ(back, QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
}

TEST(Uuid, NilTextIsValid)
{
    QvUuid uuid;
    // Starts from non-zero bytes, so the zeros compared below must come from the call. Success
    // shows in the return value 1, as an all-zero UUID is a legal result.
    std::memset(&uuid, 0xAB, sizeof uuid);
    ASSERT_EQ(UuidFromCString(QStringLiteral("00000000-0000-0000-0000-000000000000"), &uuid), 1);
    const QvUuid nil{};
    EXPECT_EQ(std::memcmp(&uuid, &nil, sizeof uuid), 0);
}

class UuidInvalidText : public ::testing::TestWithParam<const char *>
{
};

// A refused text must not leave a half-written UUID, even when only its last digit is bad, so the
// target may be written only once the whole text has been accepted.
TEST_P(UuidInvalidText, FailsAndLeavesTheUuid)
{
    QvUuid uuid;
    std::memset(&uuid, 0xAB, sizeof uuid);
    EXPECT_EQ(UuidFromCString(QString::fromLatin1(GetParam()), &uuid), 0);
    const std::uint8_t *bytes = reinterpret_cast<const std::uint8_t *>(&uuid);
    for (std::size_t i = 0; i < sizeof uuid; ++i)
        ASSERT_EQ(bytes[i], 0xAB);
}

// Besides empty and unrelated text, these are one digit too few, one too many, a last digit that
// is not hex, a wrong character in place of the first hyphen, and braces around a good UUID.
INSTANTIATE_TEST_SUITE_P(Cases, UuidInvalidText,
                         ::testing::Values("", "not a uuid",
                                           "6ba7b810-9dad-11d1-80b4-00c04fd430c",
                                           "6ba7b810-9dad-11d1-80b4-00c04fd430c88",
                                           "6ba7b810-9dad-11d1-80b4-00c04fd430cg",
                                           "6ba7b810x9dad-11d1-80b4-00c04fd430c8",
                                           "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));

// A null target is reported as failure by the return value 0 in both directions.
TEST(Uuid, MissingTargetFails)
{
    EXPECT_EQ(UuidFromCString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"), nullptr), 0);
    EXPECT_EQ(UuidToCString(QvUuid{}, nullptr), 0);
}

TEST(FoundationGlobals, Values)
{
    EXPECT_EQ(GetWindowsFamily(), 1);
    // The space is part of the separator, so splitting joined text at the semicolon alone would
    // leave a leading space on the later pieces.
    EXPECT_EQ(kListSeparator.toString(), QStringLiteral("; "));
    EXPECT_EQ(kDefaultFontFace.toString(), QString::fromUtf8("微软雅黑"));
}

} // namespace
