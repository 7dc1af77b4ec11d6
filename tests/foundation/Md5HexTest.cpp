/*
 * Compares MD5HexString with known digests, written as lowercase hexadecimal. A table drives the
 * parameterised suite, and two plain tests cover the life of a result and where a C string ends.
 */
#include "foundation/Md5Hex.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Md5Case
{
    const char *name;
    QByteArray text;
    QByteArray hex;
};

void PrintTo(const Md5Case &value, std::ostream *os)
{
    *os << value.name;
}

class Md5HexTest : public ::testing::TestWithParam<Md5Case>
{
};

TEST_P(Md5HexTest, KnownDigests)
{
    EXPECT_EQ(MD5HexString(GetParam().text), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5HexTest,
    ::testing::Values(Md5Case{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"MessageDigest", "message digest",
                              "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"Alphabet", "abcdefghijklmnopqrstuvwxyz",
                              "c3fcd3d76192e4007dfb496cca67e13b"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Md5Hex, ResultsAreIndependentValues)
{
    // Both results are taken before either is compared, so a buffer shared between the calls would
    // show as a changed first value.
    const QByteArray first = MD5HexString("abc");
    const QByteArray second = MD5HexString("");
    EXPECT_EQ(first, QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(second, QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(Md5Hex, CStringEndsAtNul)
{
    // The array holds seven characters, yet the expected digest is that of "abc": the input ends
    // at its first NUL.
    const char text[] = "abc\0def";
    EXPECT_EQ(MD5HexString(text), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

} // namespace
