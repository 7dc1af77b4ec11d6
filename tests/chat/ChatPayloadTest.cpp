#include "chat/ChatPayload.h"

#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

namespace {

constexpr int kUtf8 = CTextConvert::ModeUtf8;
constexpr int kWide = 2;

QString Decode(const QByteArray &payload, int mode)
{
    return ChatPayload::Read(reinterpret_cast<const uint8_t *>(payload.constData()),
                             uint16_t(payload.size()), mode);
}

struct EncodeCase
{
    const char *name;
    QString text;
    int mode;
    const char *hex;
};

class ChatPayloadEncode : public ::testing::TestWithParam<EncodeCase>
{
};

// The bytes on the wire: the style word, then the text and its terminator in the mode's form.
TEST_P(ChatPayloadEncode, GoldenBytesAndBack)
{
    const EncodeCase &c = GetParam();
    const QByteArray payload = ChatPayload::Build(c.text, c.mode);
    EXPECT_EQ(payload.toHex(), QByteArray(c.hex));
    EXPECT_EQ(Decode(payload, c.mode), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChatPayloadEncode,
    ::testing::Values(
        EncodeCase{"wideAscii", QStringLiteral("Hi"), kWide, "000000004800690000000000"},
        EncodeCase{"wideChinese", QStringLiteral("你好"), kWide, "00000000604f7d5900000000"},
        EncodeCase{"utf8Ascii", QStringLiteral("Hi"), kUtf8, "00000000486900"},
        EncodeCase{"utf8Chinese", QStringLiteral("你好"), kUtf8, "00000000e4bda0e5a5bd00"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatPayload, LengthLimitIs998Characters)
{
    EXPECT_TRUE(ChatPayload::FitsLength(QString(998, QLatin1Char('a'))));
    EXPECT_FALSE(ChatPayload::FitsLength(QString(999, QLatin1Char('a'))));
}

TEST(ChatPayload, CrLfPairsBecomeOneBlank)
{
    EXPECT_EQ(ChatPayload::JoinLines(QStringLiteral("one\r\ntwo\r\n\r\nthree")),
              QStringLiteral("one two  three"));
}

struct CutCase
{
    const char *name;
    QString text;
    int mode;
    int keptChars;
};

class ChatPayloadCut : public ::testing::TestWithParam<CutCase>
{
};

// A received text is cut to 4000 bytes without splitting a character.
TEST_P(ChatPayloadCut, CutAtCharacterBoundary)
{
    const CutCase &c = GetParam();
    const QString read = Decode(ChatPayload::Build(c.text, c.mode), c.mode);
    EXPECT_EQ(read, c.text.left(c.keptChars));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ChatPayloadCut,
    ::testing::Values(
        // 3999 bytes, then a character of three bytes that would end past byte 4000.
        CutCase{"utf8Split", QString(3999, QLatin1Char('a')) + QStringLiteral("你"), kUtf8, 3999},
        CutCase{"utf8Exact", QString(3997, QLatin1Char('a')) + QStringLiteral("你"), kUtf8, 3998},
        CutCase{"wideLong", QString(2001, QLatin1Char('a')), kWide, 2000},
        // A surrogate pair across byte 4000 is dropped whole.
        CutCase{"wideSurrogate", QString(1999, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80"),
                kWide, 1999}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatPayload, PayloadWithoutTextIsNull)
{
    const uint8_t four[4] = {};
    EXPECT_TRUE(ChatPayload::Read(four, 4, kUtf8).isNull());
    EXPECT_TRUE(ChatPayload::Read(nullptr, 0, kWide).isNull());
    // A text without terminator is read up to the bytes that arrived.
    const uint8_t odd[7] = {0, 0, 0, 0, 'h', 0, 'i'};
    EXPECT_EQ(ChatPayload::Read(odd, 7, kWide), QStringLiteral("h"));
    EXPECT_EQ(ChatPayload::Read(odd, 7, kUtf8), QStringLiteral("h"));
}

} // namespace
