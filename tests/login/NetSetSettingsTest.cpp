/*
 * Checks CNetSetSettings, which holds three list servers, an own server and a type that chooses
 * between them, and builds the server string from the chosen side. SaveServers writes the servers
 * alone and SaveAll the type as well, while SaveVideoCapMode writes its value at once. The tests
 * compare the ini file directly or load it into a second object.
 */
#include "foundation/AppSettings.h"
#include "login/NetSetSettings.h"
#include "platform/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NetSetSettingsTest : public ::testing::Test
{
protected:
    QString Ini() const { return m_dir.filePath(QStringLiteral("Client.ini")); }
    QString Read(const QString &section, const QString &key) const
    {
        return Profile::GetPrivateProfileString(section, key, QStringLiteral("<none>"), Ini());
    }
    void Write(const QString &key, const QString &value)
    {
        ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("login"), key, value, Ini()));
    }

    QTemporaryDir m_dir;
};

struct ListCase
{
    const char *name;
    // One entry for each server index from 0 to 2; an empty text means that the server is not set.
    QString servers[3];
    QString expected;
};

class ServerListTest : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ServerListTest, JoinsTheListServers)
{
    // The braces matter: with QString() in their place the line would declare a function instead
    // of an object. No type is set, so the cases also rely on a new object using the list.
    CNetSetSettings settings(QString{});
    for (int i = 0; i < 3; ++i)
        settings.SetServer(i, GetParam().servers[i]);
    EXPECT_EQ(settings.GetServerList(), GetParam().expected);
}

// Blank entries after the first add neither text nor separator: "a.example", "", "c.example" gives
// "a.example;c.example". An empty first entry still leaves its place, so "b.example" alone in
// second position gives ";b.example". Entries are trimmed before this is decided, so "  " counts
// as empty.
INSTANTIATE_TEST_SUITE_P(
    Lists, ServerListTest,
    ::testing::Values(
        ListCase{"all", {"a.example", "b.example", "c.example"}, "a.example;b.example;c.example"},
        ListCase{"firstOnly", {"a.example", "", ""}, "a.example"},
        ListCase{"secondOnly", {"", "b.example", ""}, ";b.example"},
        ListCase{"gap", {"a.example", "", "c.example"}, "a.example;c.example"},
        ListCase{"trimmed", {" a ", "  ", " c"}, "a;c"},
        ListCase{"none", {"", "", ""}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// With TypeOwn the list is ignored even when the own server is empty: the result is then empty and
// does not fall back to "a.example".
TEST_F(NetSetSettingsTest, OwnServerIsUsedAlone)
{
    CNetSetSettings settings(Ini());
    settings.SetServer(0, QStringLiteral("a.example"));
    settings.SetOwnServer(QStringLiteral(" own.example "));
    settings.SetServerType(CNetSetSettings::TypeOwn);
    EXPECT_EQ(settings.GetServerList(), QStringLiteral("own.example"));
    settings.SetOwnServer(QString());
    EXPECT_TRUE(settings.GetServerList().isEmpty());
}

TEST_F(NetSetSettingsTest, EditsRoundTripThroughTheFile)
{
    CNetSetSettings settings(Ini());
    settings.SetServer(0, QStringLiteral(" 127.0.0.1 "));
    settings.SetServer(2, QStringLiteral("c.example"));
    settings.SetOwnServer(QStringLiteral(" mine.example"));
    settings.SetServerType(CNetSetSettings::TypeOwn);
    settings.SaveAll();

    // The file counts servers from 1, so index 0 is saved as server1. The spaces are already gone
    // in the file.
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("server1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("ServerType")), QStringLiteral("1"));
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("serverself")),
              QStringLiteral("mine.example"));

    // A second object shows that the values come from the file and not from the one that was
    // edited.
    CNetSetSettings loaded(Ini());
    loaded.Load();
    EXPECT_EQ(loaded.Server(0), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(loaded.Server(1), QString());
    EXPECT_EQ(loaded.Server(2), QStringLiteral("c.example"));
    EXPECT_EQ(loaded.GetServerType(), CNetSetSettings::TypeOwn);
    EXPECT_EQ(loaded.GetServerList(), QStringLiteral("mine.example"));
}

// SaveAll writes the own address only while the own server is selected. With TypeList the edited
// address is dropped and the file keeps the former one.
TEST_F(NetSetSettingsTest, ListTypeLeavesTheOwnAddressAlone)
{
    Write(QStringLiteral("serverself"), QStringLiteral("kept.example"));
    CNetSetSettings settings(Ini());
    settings.Load();
    settings.SetOwnServer(QStringLiteral("changed.example"));
    settings.SetServerType(CNetSetSettings::TypeList);
    settings.SaveAll();
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("serverself")),
              QStringLiteral("kept.example"));
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("ServerType")), QStringLiteral("0"));
}

TEST_F(NetSetSettingsTest, ServersOnlySaveWritesNothingElse)
{
    // A stored 2 is read as TypeOwn, just as 1 is. SaveServers must leave the 2 alone, and it must
    // not create the camera key either.
    Write(QStringLiteral("ServerType"), QStringLiteral("2"));
    CNetSetSettings settings(Ini());
    settings.Load();
    EXPECT_EQ(settings.GetServerType(), CNetSetSettings::TypeOwn);
    settings.SetServer(1, QStringLiteral("b.example"));
    settings.SaveServers();
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("server2")), QStringLiteral("b.example"));
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("ServerType")), QStringLiteral("2"));
    EXPECT_EQ(Read(QStringLiteral("appinfo"), QStringLiteral("bVideoCapMode")),
              QStringLiteral("<none>"));
    // A full save writes the type back as 1.
    settings.SaveAll();
    EXPECT_EQ(Read(QStringLiteral("login"), QStringLiteral("ServerType")), QStringLiteral("1"));
}

TEST_F(NetSetSettingsTest, CameraModeGoesToAppInfo)
{
    // g_AppInfo is shared by the whole test program, so its value is put back at the end. The
    // checks use EXPECT because a failing ASSERT would return before that.
    const std::uint8_t before = g_AppInfo.bVideoCapMode;
    CNetSetSettings settings(Ini());
    // Needs neither Load nor SaveAll: one call updates both the global and the file.
    settings.SaveVideoCapMode(0);
    EXPECT_EQ(g_AppInfo.bVideoCapMode, 0);
    EXPECT_EQ(Read(QStringLiteral("appinfo"), QStringLiteral("bVideoCapMode")), QStringLiteral("0"));
    settings.SaveVideoCapMode(1);
    EXPECT_EQ(Read(QStringLiteral("appinfo"), QStringLiteral("bVideoCapMode")), QStringLiteral("1"));
    g_AppInfo.bVideoCapMode = before;
}

} // namespace
