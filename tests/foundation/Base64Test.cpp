/*
 * Checks encoding and decoding against Qt's own Base64 and against short literal texts. The
 * expected text has a line feed between lines of 72 characters and none at the end; the decoder
 * takes it with or without those feeds and refuses them at the other places tried. Pattern
 * supplies the bytes and WithLineFeeds the expected text for the sweep over sizes, and the
 * streaming tests then use EncodeAll as their yardstick. A failed decode is an optional without a
 * value, which keeps it apart from a valid empty result.
 */
#include "foundation/Base64.h"

#include <QByteArrayList>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Since 37 is odd, the values repeat only after 256 steps, so up to 200 bytes are all different
// and a lost or swapped one shows. They start 11, 48, 85, and index 145 holds a zero byte, which
// would cut the data short if it were handled as a C string.
QByteArray Pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 37 + 11) & 0xFF);
    return data;
}

// The expected text: plain RFC 4648 Base64 cut into lines of 72 characters.
QByteArray WithLineFeeds(const QByteArray &plain)
{
    QByteArray text;
    for (qsizetype i = 0; i < plain.size(); i += 72) {
        // The feed goes in front of each line but the first, so 72 characters stay one line with
        // nothing after it, and 76 become 72, a feed and 4.
        if (i > 0)
            text.append('\n');
        text.append(plain.mid(i, 72));
    }
    return text;
}

TEST(Base64Encode, ThreeBytes)
{
    std::array<char, 16> out{};
    // The filler is not zero, so the string comparison below holds only if the encoder writes the
    // terminator itself. The returned 4 does not count it.
    out.fill('#');
    Base64 encoder;
    EXPECT_EQ(encoder.Encode("abc", 3, out.data(), true), 4u);
    EXPECT_STREQ(out.data(), "YWJj");
}

TEST(Base64Encode, OneBytePadsTwice)
{
    EXPECT_EQ(Base64::EncodeAll("a"), QByteArray("YQ=="));
    EXPECT_EQ(Base64::EncodeAll("ab"), QByteArray("YWI="));
}

TEST(Base64Encode, FiftyFiveBytesBreakAfter72Characters)
{
    const QByteArray data = Pattern(55);
    // The size has to include the terminator, because the buffer is read back as a C string below.
    std::vector<char> out(Base64::MaxEncodedSize(55));
    Base64 encoder;
    // 55 bytes are 18 full groups and one byte over, so 19 groups of 4 make 76 characters; the
    // feed brings the count to 77.
    ASSERT_EQ(encoder.Encode(data.constData(), 55, out.data(), true), 77u);
    const QByteArray text(out.data());
    ASSERT_EQ(text.size(), 77);
    EXPECT_EQ(text.indexOf('\n'), 72);
    EXPECT_EQ(text.count('\n'), 1);
    EXPECT_TRUE(text.endsWith("=="));
}

TEST(Base64Encode, NothingGivesEmptyText)
{
    std::array<char, 4> out{'#', '#', '#', '#'};
    Base64 encoder;
    EXPECT_EQ(encoder.Encode(nullptr, 0, out.data(), true), 0u);
    EXPECT_EQ(out[0], '\0');
}

// A null output means "go on at the cursor" in the streaming test; a fresh encoder has no cursor
// yet, so it writes nothing.
TEST(Base64Encode, WithoutAnyOutputDoesNothing)
{
    Base64 encoder;
    EXPECT_EQ(encoder.Encode("abc", 3, nullptr, true), 0u);
}

TEST(Base64Sizes, ZeroTo200Bytes)
{
    // The range covers each padding length and the sizes 54, 108 and 162, whose text ends exactly
    // at a full line and must not get a feed there.
    for (int size = 0; size <= 200; ++size) {
        SCOPED_TRACE(size);
        const QByteArray data = Pattern(size);
        const QByteArray text = Base64::EncodeAll(data);

        EXPECT_EQ(text, WithLineFeeds(data.toBase64()));
        EXPECT_FALSE(text.endsWith('\n'));
        const QList<QByteArray> lines = text.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 72);
        EXPECT_LE(std::size_t(text.size()) + 1, Base64::MaxEncodedSize(std::size_t(size)));

        const auto decoded = Base64::DecodeAll(text);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, data);

        // The line feeds are optional on input.
        QByteArray flat = text;
        flat.replace('\n', "");
        const auto decodedFlat = Base64::DecodeAll(flat);
        ASSERT_TRUE(decodedFlat.has_value());
        EXPECT_EQ(*decodedFlat, data);
    }
}

// Feeding the same bytes in pieces, continuing at the cursor, gives the same text as one call.
TEST(Base64Stream, PiecesGiveTheSameText)
{
    const QByteArray data = Pattern(200);
    // Pieces that are no multiple of 3 leave bytes over, which the encoder has to keep for the
    // next call. 54 bytes fill one line exactly, and 55 go just past it.
    for (int piece : {1, 2, 3, 4, 5, 7, 54, 55, 64, 199}) {
        SCOPED_TRACE(piece);
        std::vector<char> out(Base64::MaxEncodedSize(200) + 200);
        Base64 encoder;
        std::size_t total = 0;
        for (int offset = 0; offset < data.size(); offset += piece) {
            const int n = std::min(piece, int(data.size()) - offset);
            const bool final = offset + n == data.size();
            // The first call sets the buffer; later ones pass null and carry on over the
            // terminator the call before left.
            char *cursor = offset == 0 ? out.data() : nullptr;
            const std::size_t written =
                encoder.Encode(data.constData() + offset, std::size_t(n), cursor, final);
            total += written;
            EXPECT_EQ(out[total], '\0');
            // The bound must hold for each call by itself, even when it also writes out bytes kept
            // from an earlier one.
            EXPECT_LE(written + 1, Base64::MaxEncodedSize(std::size_t(n)));
        }
        EXPECT_EQ(QByteArray(out.data(), qsizetype(total)), Base64::EncodeAll(data));
    }
}

// 60 bytes give 80 characters, so the first text ends 8 characters into its second line. If that
// column survived the final call, the next text would break after 64 characters instead of 72.
TEST(Base64Stream, EncoderStartsAfreshAfterFinal)
{
    const QByteArray data = Pattern(60);
    std::vector<char> out(Base64::MaxEncodedSize(60));
    Base64 encoder;
    encoder.Encode(data.constData(), 60, out.data(), true);
    const std::size_t written = encoder.Encode(data.constData(), 60, out.data(), true);
    EXPECT_EQ(QByteArray(out.data(), qsizetype(written)), Base64::EncodeAll(data));
}

TEST(Base64Decode, Abc)
{
    std::array<std::uint8_t, 8> out{};
    const auto n = Base64::Decode("YWJj", 4, out.data(), out.size());
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, 3u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(out.data()), 3), QByteArray("abc"));
}

TEST(Base64Decode, LineFeedAfter72CharactersIsIgnored)
{
    const QByteArray data = Pattern(57);
    const QByteArray plain = data.toBase64();
    ASSERT_EQ(plain.size(), 76);
    const QByteArray broken = plain.left(72) + '\n' + plain.mid(72);
    EXPECT_EQ(Base64::DecodeAll(broken), std::optional<QByteArray>(data));
    EXPECT_EQ(Base64::DecodeAll(plain), std::optional<QByteArray>(data));
}

struct MalformedCase
{
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char *name;
    QByteArray text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase.
void PrintTo(const MalformedCase &value, std::ostream *os)
{
    *os << value.name;
}

class Base64Malformed : public ::testing::TestWithParam<MalformedCase>
{
};

// The buffer has room for the longest case, so a refusal can only come from the text. Cases such
// as TwoLineFeeds start with 72 valid characters, so the whole text must be checked before the
// first byte is written.
TEST_P(Base64Malformed, IsRejectedAndWritesNothing)
{
    std::array<std::uint8_t, 256> out{};
    out.fill(0xCC);
    const QByteArray &text = GetParam().text;
    EXPECT_FALSE(Base64::Decode(text.constData(), std::size_t(text.size()), out.data(), out.size())
                     .has_value());
    for (auto b : out)
        ASSERT_EQ(b, 0xCC);
    EXPECT_FALSE(Base64::DecodeAll(text).has_value());
}

const QByteArray k72 = QByteArray(72, 'Q');

// NulByte passes its length because a plain literal would end at the zero and become "YW". The
// cases built on k72 have their first break where a feed is allowed, so what follows or precedes
// that feed is what gets them refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Malformed,
    ::testing::Values(MalformedCase{"ThreeCharacters", "YWJ"},
                      MalformedCase{"FiveCharacters", "YWJjY"},
                      MalformedCase{"Unpadded", "YQ"},
                      MalformedCase{"OnePadOfTwo", "YQ="},
                      MalformedCase{"PadInThirdOnly", "YW=j"},
                      MalformedCase{"ThreePads", "Y==="},
                      MalformedCase{"OnlyPads", "===="},
                      MalformedCase{"PadBeforeMoreText", "YQ==YWJj"},
                      MalformedCase{"Space", "YW Jj"},
                      MalformedCase{"Punctuation", "YWJ!"},
                      MalformedCase{"NulByte", QByteArray("YW\0j", 4)},
                      MalformedCase{"HighByte", "YWJ\xC3"},
                      MalformedCase{"UrlAlphabet", "YW-_"},
                      MalformedCase{"LeadingLineFeed", "\nYWJj"},
                      MalformedCase{"LineFeedAfterFour", "YWJj\nYWJj"},
                      MalformedCase{"LineFeedInsideQuad", "YW\nJj"},
                      MalformedCase{"LineFeedAfter76", QByteArray(76, 'Q') + "\nQQQQ"},
                      MalformedCase{"CarriageReturn", k72 + "\r\nQQQQ"},
                      MalformedCase{"TwoLineFeeds", k72 + "\n\nQQQQ"},
                      MalformedCase{"ShortSecondLine", k72 + "\nQQQQ\nQQQQ"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Base64Decode, AcceptsLinesOf72)
{
    const QByteArray text = k72 + '\n' + k72 + '\n' + "QQQQ";
    const auto decoded = Base64::DecodeAll(text);
    ASSERT_TRUE(decoded.has_value());
    // The feeds do not count: 148 characters are 37 groups, which give 111 bytes.
    EXPECT_EQ(decoded->size(), (72 + 72 + 4) / 4 * 3);
}

TEST(Base64Decode, OutputBound)
{
    std::array<std::uint8_t, 4> out{0xCC, 0xCC, 0xCC, 0xCC};
    // Room for 2 of the 3 bytes gives a failure and no partial output, as the untouched first byte
    // shows.
    EXPECT_FALSE(Base64::Decode("YWJj", 4, out.data(), 2).has_value());
    EXPECT_EQ(out[0], 0xCC);
    EXPECT_FALSE(Base64::Decode("YWJj", 4, nullptr, 0).has_value());

    const auto exact = Base64::Decode("YWJj", 4, out.data(), 3);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(*exact, 3u);
    EXPECT_EQ(out[3], 0xCC);

    // Padding counts only the real bytes.
    const auto padded = Base64::Decode("YQ==", 4, out.data(), 1);
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(*padded, 1u);
}

TEST(Base64Decode, EmptyAndMissingInput)
{
    EXPECT_EQ(Base64::Decode("", 0, nullptr, 0), std::optional<std::size_t>(0));
    // Null input is accepted with length 0 but refused below with length 4.
    EXPECT_EQ(Base64::Decode(nullptr, 0, nullptr, 0), std::optional<std::size_t>(0));
    std::array<std::uint8_t, 4> out{};
    EXPECT_FALSE(Base64::Decode(nullptr, 4, out.data(), out.size()).has_value());
    EXPECT_EQ(Base64::DecodeAll(QByteArray()), std::optional<QByteArray>(QByteArray()));
}

} // namespace
