/*
 * Checks the ini file that WriteUpgradeIniFile leaves for the updater, then runs the updater on
 * it. Each test fills an upgrade record, has it written below a temporary directory and, where a
 * file results, reads it back through the profile functions or the updater. The fixture keeps the
 * returned path, which has to be set before a key is read. The updater test is skipped when that
 * program is not beside the tests.
 */
#include "common/TestSupport.h"
#include "conference/UpgradeInfo.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

ST_UPDATE_SERVER Server(const char *address, uint16_t port, int32_t filePassword, uint8_t seed)
{
    ST_UPDATE_SERVER server{};
    RecordText::SetNarrow(server.address, address);
    server.port = port;
    server.filePassword = filePassword;
    // Consecutive byte values make the byte order visible in the guid text: seed 0x10 gives 10,
    // 11, 12 and so on up to 1f.
    for (int i = 0; i < 16; ++i)
        server.uuid[i] = uint8_t(seed + i);
    return server;
}

ST_UPGRADE_INFO Info()
{
    ST_UPGRADE_INFO info;
    info.version = "2.5.1";
    info.downloadUrl = "http://updates.example/qv/2.5.1.zip";
    info.zipMd5 = "0123456789abcdef0123456789abcdef";
    return info;
}

class UpgradeIniTest : public ::testing::Test
{
protected:
    // The default text tells an absent key from one stored with an empty value.
    QString Read(const QString &key) const
    {
        return Profile::GetPrivateProfileString("upgradeinfo", key, "<missing>", m_path);
    }
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(UpgradeIniTest, TwoServers)
{
    ST_UPGRADE_INFO info = Info();
    info.servers = {Server("10.0.0.1", 21, -7, 0x10), Server("10.0.0.2", 2121, 99, 0x20)};
    const QString dir = m_dir.path() + "/";
    m_path = WriteUpgradeIniFile(dir, info);
    ASSERT_EQ(m_path, dir + "upgrade.ini");
    EXPECT_EQ(Read("offline"), "0");
    EXPECT_EQ(Read("version"), "2.5.1");
    EXPECT_EQ(Read("localfile"), dir + "upgrade.zip");
    EXPECT_EQ(Read("zipmd5"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Read("downloadUrl"), "http://updates.example/qv/2.5.1.zip");
    EXPECT_EQ(Read("serverCount"), "2");
    EXPECT_EQ(Read("server1ip"), "10.0.0.1");
    EXPECT_EQ(Read("server1port"), "21");
    EXPECT_EQ(Read("server1filepw"), "-7");
    // The first three groups show their bytes reversed: 10 11 12 13 becomes 13121110 and 14 15
    // becomes 1514. The last eight bytes keep their order.
    EXPECT_EQ(Read("server1guid"), "13121110-1514-1716-1819-1a1b1c1d1e1f");
    EXPECT_EQ(Read("server2ip"), "10.0.0.2");
    EXPECT_EQ(Read("server2port"), "2121");
    EXPECT_EQ(Read("server2filepw"), "99");
    EXPECT_EQ(Read("server2guid"), "23222120-2524-2726-2829-2a2b2c2d2e2f");
    // Six common keys and four per server make 6 + 2 * 4 = 14, so a stray extra key fails here.
    EXPECT_EQ(Profile::GetPrivateProfileKeys("upgradeinfo", m_path).size(), 14);
}

TEST_F(UpgradeIniTest, NoServersAndOwnerOnly)
{
    const QString dir = m_dir.path() + "/";
    // An older, readable file is replaced.
    ASSERT_TRUE(TestSupport::WriteFile(dir + "upgrade.ini", "[upgradeinfo]\nserver9ip=old\n"));
    // The old file is readable by group and others and holds a server9ip key; neither may survive
    // the rewrite.
    QFile::setPermissions(dir + "upgrade.ini", QFile::ReadOwner | QFile::WriteOwner
                                                   | QFile::ReadOther | QFile::ReadGroup);
    m_path = WriteUpgradeIniFile(dir, Info());
    ASSERT_FALSE(m_path.isEmpty());
    EXPECT_EQ(Profile::GetPrivateProfileKeys("upgradeinfo", m_path),
              (QStringList{"offline", "version", "localfile", "zipmd5", "downloadUrl",
                           "serverCount"}));
    const QFile::Permissions permissions = QFile::permissions(m_path);
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
}

TEST_F(UpgradeIniTest, UnwritableDirectoryFails)
{
    // The writer reports failure as an empty path and does not create the directory.
    EXPECT_TRUE(WriteUpgradeIniFile(m_dir.path() + "/missing/", Info()).isEmpty());
}

TEST_F(UpgradeIniTest, UpdaterReportsWhatItWouldInstall)
{
    // A limit for an updater that hangs: its start alone (a program with sanitizers) can take
    // a loaded machine many seconds.
    constexpr int kFinishMs = 120000;
    const QString updater = Paths::ExecutableDir() + "VOZod";
    if (!QFile::exists(updater))
        GTEST_SKIP() << "updater not built beside the tests";
    ST_UPGRADE_INFO info = Info();
    info.servers = {Server("10.0.0.1", 21, 987654321, 0x10)};
    m_path = WriteUpgradeIniFile(m_dir.path() + "/", info);
    QProcess process;
    process.start(updater, {m_path});
    // The wait also returns false when the program cannot be started, so the exit code is looked
    // at only after a real run.
    ASSERT_TRUE(process.waitForFinished(kFinishMs));
    EXPECT_EQ(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("2.5.1")) << qPrintable(out);
    EXPECT_TRUE(out.contains("10.0.0.1:21")) << qPrintable(out);
    EXPECT_FALSE(out.contains("987654321")) << "file passwords are never shown";

    // An ini that does not exist must end in a non-zero exit code.
    process.start(updater, {m_dir.path() + "/none.ini"});
    ASSERT_TRUE(process.waitForFinished(kFinishMs));
    EXPECT_NE(process.exitCode(), 0);
}

} // namespace
