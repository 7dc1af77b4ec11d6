/*
 * Checks that ResolveHostToIp() returns 1 and yields a dotted IPv4 address, or returns 0 for an
 * empty name or a null output.
 */
#include "foundation/HostAddress.h"
#include "interfaces/NetworkLibrary.h"

#include <gtest/gtest.h>

// Server names are resolved through the program's network library, found beside the program.
TEST(ResolveHostToIp, DottedAddressComesBack)
{
    QByteArray ip;
    ASSERT_EQ(ResolveHostToIp(QStringLiteral("10.1.2.3"), &ip), 1);
    EXPECT_EQ(ip, QByteArray("10.1.2.3"));
}

TEST(ResolveHostToIp, LocalhostGivesIpv4)
{
    QByteArray ip;
    ASSERT_EQ(ResolveHostToIp(QStringLiteral("localhost"), &ip), 1);
    // Only the prefix is compared, since a machine may map localhost to another 127.x address.
    EXPECT_TRUE(ip.startsWith("127.")) << ip.constData();
    EXPECT_TRUE(IsDottedIp(ip));
}

TEST(ResolveHostToIp, Failures)
{
    // A preset value shows that the failed call leaves the output untouched.
    QByteArray ip("unchanged");
    EXPECT_EQ(ResolveHostToIp(QString(), &ip), 0);
    EXPECT_EQ(ip, QByteArray("unchanged"));
    EXPECT_EQ(ResolveHostToIp(QStringLiteral("localhost"), nullptr), 0);
}
