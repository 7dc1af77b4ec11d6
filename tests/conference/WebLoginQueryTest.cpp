/*
 * Checks the query text built for a web log-in: which password form goes into it, and how names
 * and passwords are escaped so that they cannot break its fields apart.
 */
#include "conference/WebLoginQuery.h"

#include "foundation/Md5Hex.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

// With no pre-digested text, the MD5 of the password is sent and not the password itself.
TEST(WebLoginQuery, DigestOfThePassword)
{
    const QByteArray query = BuildWebLoginQuery("user", "user123", {}, 3);
    EXPECT_EQ(query, "userName=user&userPassword=" + MD5HexString("user123") + "&type=3&client=3");
}

TEST(WebLoginQuery, PreDigestedPasswordReplacesThePassword)
{
    const QByteArray query = BuildWebLoginQuery("user", "typed", "0123abcd", 3);
    EXPECT_EQ(query, "userName=user&userPassword=0123abcd&type=3&client=3");
    // Neither the typed text nor its digest may slip in beside the given one.
    EXPECT_FALSE(query.contains("typed"));
    EXPECT_FALSE(query.contains(MD5HexString("typed")));
}

TEST(WebLoginQuery, SeparatorsInValuesAreEscaped)
{
    // The pre-digested text comes from the command line as it stands; a name may hold anything.
    const QByteArray query = BuildWebLoginQuery("a&b=c+d", "unused", "p&w=1", 3);
    // Four fields need three '&' and four '='. The sample values add one of each per kind, so an
    // unescaped one would raise a count.
    EXPECT_EQ(query.count('&'), 3);
    EXPECT_EQ(query.count('='), 4);
    const QUrlQuery parsed(QString::fromLatin1(query));
    EXPECT_EQ(parsed.queryItemValue("userName", QUrl::FullyDecoded), "a&b=c+d");
    EXPECT_EQ(parsed.queryItemValue("userPassword", QUrl::FullyDecoded), "p&w=1");
    EXPECT_EQ(parsed.queryItemValue("type"), "3");
    EXPECT_EQ(parsed.queryItemValue("client"), "3");
}

TEST(WebLoginQuery, NarrowBytesEncodedAsTheyAre)
{
    // GBK "张" is 0xD5 0xC5: each byte is percent-encoded unchanged.
    const QByteArray query = BuildWebLoginQuery(QByteArray("\xD5\xC5"), "x", {}, 3);
    EXPECT_TRUE(query.startsWith("userName=%D5%C5&"));
}
