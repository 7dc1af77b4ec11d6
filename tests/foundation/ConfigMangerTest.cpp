/*
 * Checks how CConfigManger prepares its data folder and reads the settings, with XDG_DATA_HOME
 * pointed at a temporary home. Constructing the object does the work: it creates what is missing,
 * chooses the client ini and fills the global g_AppInfo. A test therefore writes the files it
 * wants found, then constructs, then looks at g_AppInfo and at the files on disk. g_AppInfo is
 * shared by the tests and holds what the latest construction read, so a check on it belongs after
 * the construction it is about.
 */
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "platform/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the per-user data home at a fresh folder for the test's lifetime.
class ConfigMangerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the assertion, because GoogleTest runs TearDown even when SetUp fails, and
        // TearDown writes this value back.
        m_saved = qgetenv("XDG_DATA_HOME");
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_saved); }

    // Ends in a slash, so file names are appended to it directly, and the same form is expected
    // from GetDataDir.
    QString dataDir() const { return m_home.path() + QStringLiteral("/MorvantiData/"); }

    // Call it before constructing CConfigManger. It makes the data folder first, since nothing
    // else has created it by then. A failed assertion in here leaves only this helper; the test
    // goes on.
    void writeClientIni(const QByteArray &text)
    {
        QDir().mkpath(dataDir());
        ASSERT_TRUE(TestSupport::WriteFile(dataDir() + "Client.ini", text));
    }

    // Deleted with everything below it when the fixture is destroyed, which comes after TearDown
    // has put the variable back.
    QTemporaryDir m_home;
    QByteArray m_saved;
};

} // namespace

TEST_F(ConfigMangerTest, FirstRunCreatesDataDirectoryWithDefaults)
{
    CConfigManger config;
    EXPECT_TRUE(config.GetDataDirError().isEmpty());
    EXPECT_EQ(config.GetDataDir(), dataDir());
    for (const char *file : {"Client.ini", "ConfigVideo.ini", "H323Record.ini", "Skin.ini",
                             "log4cpp2.properties", "log4cppDocCvt2.properties",
                             "log4cpp.properties", "Update/upgrade.ini"}) {
        EXPECT_TRUE(QFileInfo(dataDir() + QLatin1String(file)).isFile()) << file;
    }
    // log4cpp3.properties is the input from which log4cpp.properties is made; it is removed
    // afterwards, as the InitLogConfig test shows in detail.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "log4cpp3.properties"));
    for (const char *sub : {"DocTemp", "PhotoFile", "RecrodFile", "Update", "loglog"})
        EXPECT_TRUE(QFileInfo(dataDir() + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(config.GetClientIniPath(), dataDir() + "Client.ini");
    EXPECT_EQ(config.GetConfigVideoIniPath(), dataDir() + "ConfigVideo.ini");
    EXPECT_EQ(config.GetSkinIniPath(), dataDir() + "Skin.ini");
    // No probe is left behind.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "testWriteDirAccess"));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "stestfilrwrite.abc"));
}

TEST_F(ConfigMangerTest, SecondRunOverwritesNothing)
{
    { CConfigManger first; }
    // A value that differs from the shipped one, so a second run that copied the default file
    // again would be noticed.
    ASSERT_TRUE(Profile::WritePrivateProfileString("appinfo", "clientname", "Mine",
                                                   dataDir() + "Client.ini"));
    const QByteArray props = TestSupport::ReadFile(dataDir() + "log4cpp.properties");
    // Taken after the first run, which has already written bUpdate = 0. The second run writes the
    // same value again, so the bytes can still be compared as a whole.
    const QByteArray client = TestSupport::ReadFile(dataDir() + "Client.ini");

    CConfigManger second;
    EXPECT_EQ(g_AppInfo.strClientName, "Mine");
    EXPECT_EQ(TestSupport::ReadFile(dataDir() + "log4cpp.properties"), props);
    EXPECT_EQ(TestSupport::ReadFile(dataDir() + "Client.ini"), client);
}

// A data folder made before the video levels shipped gets them added to its ConfigVideo.ini;
// what the user set there stays, and a file with levels of its own is left alone.
TEST_F(ConfigMangerTest, AnOldConfigVideoIniGetsTheShippedLevels)
{
    const QString video = dataDir() + "ConfigVideo.ini";
    QDir().mkpath(dataDir());
    // There is no LevelNum here, which is what marks the file as lacking levels. UseTCP and Size
    // stand for the user's own settings and must survive the merge.
    ASSERT_TRUE(TestSupport::WriteFile(video, "[VideoParam]\nUseTCP=1\n[VideoConfig-1]\nSize=3\n"));
    { CConfigManger first; }
    EXPECT_EQ(Profile::GetPrivateProfileInt("VideoParam", "LevelNum", 0, video), 5);
    EXPECT_EQ(Profile::GetPrivateProfileString("VideoLevel-1-1", "LevelName", QString(), video),
              "300K");
    EXPECT_EQ(Profile::GetPrivateProfileString("VideoLevel-1-5", "H264", QString(), video),
              "85,75,2048,800");
    EXPECT_EQ(Profile::GetPrivateProfileInt("VideoParam", "UseTCP", 0, video), 1);
    EXPECT_EQ(Profile::GetPrivateProfileInt("VideoConfig-1", "Size", 0, video), 3);

    // Now LevelNum is present, with one level that differs from the shipped ones (64K against
    // 300K). The file must stay the same byte for byte, not be filled up to five levels.
    ASSERT_TRUE(TestSupport::WriteFile(
        video, "[VideoParam]\nLevelNum=1\n[VideoLevel-1-1]\nLevelName=64K\nH264=50,40,64,32\n"));
    const QByteArray own = TestSupport::ReadFile(video);
    { CConfigManger second; }
    EXPECT_EQ(TestSupport::ReadFile(video), own);
}

// The write check uses a directory of this name. One that is already there must not count as a
// failed write, and it has to be gone afterwards like a probe of the run's own.
TEST_F(ConfigMangerTest, LeftoverProbeDirectoryDoesNotMakeTheDirectoryUnwritable)
{
    QDir().mkpath(dataDir() + "testWriteDirAccess");
    CConfigManger config;
    EXPECT_TRUE(config.GetDataDirError().isEmpty());
    EXPECT_EQ(config.GetDataDir(), dataDir());
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "testWriteDirAccess"));
}

// With no usable folder the data path is empty, so a file name appended to it would become
// relative to the working directory. The test makes that visible: it runs in a folder whose
// Config.ini asks for type 1, and expects type 0 and no new files there.
TEST_F(ConfigMangerTest, UnusableDataDirectoryIsAClearError)
{
    // A regular file where the data home should be: nothing can be created below it.
    const QString blocker = m_home.path() + "/blocker";
    // A file in the way stops even root, whom missing write permission would not.
    ASSERT_TRUE(TestSupport::WriteFile(blocker, "x"));
    qputenv("XDG_DATA_HOME", blocker.toUtf8());

    // Run from a folder of its own, with a Config.ini there that must not be read.
    QTemporaryDir current;
    ASSERT_TRUE(TestSupport::WriteFile(current.path() + "/Config.ini",
                                       "[Client]\nType=1\nIniPath=" + current.path().toUtf8()
                                           + "/Other.ini\n"));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));

    CConfigManger config;
    // Put back before the checks, so that a failing one cannot leave later tests in a folder that
    // is about to be deleted. The checks below use absolute paths and do not depend on it.
    QDir::setCurrent(saved);
    EXPECT_TRUE(config.GetDataDir().isEmpty());
    EXPECT_FALSE(config.GetDataDirError().isEmpty());
    // This is where the folder would land if an empty home were joined with its name.
    EXPECT_FALSE(QFileInfo::exists("/MorvantiData"));
    EXPECT_FALSE(config.CheckDirAuthorityWrite(blocker + "/sub", false));
    EXPECT_EQ(QDir(current.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("Config.ini")});
    EXPECT_EQ(config.GetConfigType(), 0);
}

// Config.ini is looked up in the data folder, and its type 1 makes IniPath the client ini. Reading
// and writing both follow: the name and port come from the other file, and the bUpdate = 0 of each
// start goes there too.
TEST_F(ConfigMangerTest, ConfigTypeOneRedirectsClientIni)
{
    QTemporaryDir other;
    const QString otherIni = other.path() + "/Other.ini";
    ASSERT_TRUE(TestSupport::WriteFile(otherIni, "[appinfo]\nclientname=Elsewhere\nDsSvrPort=9000\n"));
    QDir().mkpath(dataDir());
    ASSERT_TRUE(TestSupport::WriteFile(dataDir() + "Config.ini",
                                       "[Client]\nType=1\nIniPath=" + otherIni.toUtf8() + "\n"));

    CConfigManger config;
    EXPECT_EQ(config.GetConfigType(), 1);
    EXPECT_EQ(config.GetClientIniPath(), otherIni);
    EXPECT_EQ(g_AppInfo.strClientName, "Elsewhere");
    EXPECT_EQ(g_AppInfo.nDsSvrPort, 9000);
    EXPECT_EQ(Profile::GetPrivateProfileString("Guard", "bUpdate", "", otherIni), "0");
}

// IniPath counts only with type 1; here it is set but must be ignored.
TEST_F(ConfigMangerTest, ConfigTypeZeroKeepsDataDirectoryClientIni)
{
    QDir().mkpath(dataDir());
    ASSERT_TRUE(TestSupport::WriteFile(dataDir() + "Config.ini",
                                       "[Client]\nType=0\nIniPath=/nowhere/Other.ini\n"));
    CConfigManger config;
    EXPECT_EQ(config.GetClientIniPath(), dataDir() + "Client.ini");
}

TEST_F(ConfigMangerTest, AppSettingsDefaultsWhenKeysAreMissing)
{
    // The file exists, so it is not replaced by the shipped one, and the missing keys take their
    // defaults from the code. The record and photo folders default to the data folder, the sounds
    // to the executable's folder.
    writeClientIni("[appinfo]\n");
    CConfigManger config;
    const AppSettings &s = g_AppInfo;
    EXPECT_TRUE(s.szVersion.isEmpty());
    EXPECT_TRUE(s.strClientVersion.isEmpty());
    EXPECT_TRUE(s.clientGuid.isNull());
    EXPECT_EQ(s.nDsSvrPort, 8875);
    EXPECT_EQ(s.strRecordPath, dataDir() + "RecrodFile");
    EXPECT_EQ(s.strPhotoPath, dataDir() + "PhotoFile");
    EXPECT_EQ(s.strSoundFile, config.GetExeDir() + "toy.wav");
    EXPECT_EQ(s.strSoundFiles[0], config.GetExeDir() + "clapping.wav");
    EXPECT_EQ(s.strSoundFiles[4], config.GetExeDir() + "call.wav");
    EXPECT_EQ(s.nCycleInterval, 10);
    EXPECT_EQ(s.nCycleCount, 1);
    EXPECT_EQ(s.bUseTCP, 0);
    EXPECT_EQ(s.bVideoCapMode, 1);
    EXPECT_EQ(s.bAutoScreen, 0);
    EXPECT_EQ(s.roomValues[0], 0);
    EXPECT_EQ(s.roomValues[1], 1);
    EXPECT_EQ(s.nVideoSlice, 30);
    // Every start writes bUpdate = 0.
    EXPECT_EQ(Profile::GetPrivateProfileString("Guard", "bUpdate", "", dataDir() + "Client.ini"),
              "0");
}

// The data server is reached at the configured port; a value that is no port gives the default.
TEST_F(ConfigMangerTest, DataServerPortFallsBackWhenNotAPort)
{
    // 65535 is the highest port taken. 65536 and -1 would turn into 0 and 65535 if they were cut
    // to 16 bits, so the range has to be checked before any narrowing.
    const struct
    {
        QByteArray value;
        int port;
    } cases[] = {{"18875", 18875}, {"65535", 65535}, {"0", 8875},
                 {"65536", 8875},  {"-1", 8875},     {"port", 8875}};
    for (const auto &c : cases) {
        // Each round replaces Client.ini and constructs again, because the port is read during
        // construction.
        writeClientIni("[appinfo]\nDsSvrPort=" + c.value + "\n");
        CConfigManger config;
        EXPECT_EQ(g_AppInfo.nDsSvrPort, c.port) << c.value.constData();
    }
}

// Many values differ from the defaults checked above, for example 25 against 10 for cycleinterval
// and 0 against 1 for bVideoCapMode, so a key that is not read shows up.
TEST_F(ConfigMangerTest, AppSettingsReadValues)
{
    QTemporaryDir rec;
    writeClientIni("[appinfo]\n"
                   "Version=V2.5\n"
                   "clientversion=123456789012345678901234567890\n"
                   "clientname=Room Client\n"
                   "clientguid=6f9619ff-8b86-d011-b42d-00c04fc964ff\n"
                   "DsSvrPort=18875\n"
                   "recordpath=" + rec.path().toUtf8() + "/deep/rec\n"
                   "photopath=relative\n"
                   "soundfilepath=/usr/share/sounds/ring.wav\n"
                   "cycleinterval=25\n"
                   "cyclecount=3\n"
                   "bAutoScreen=1\n"
                   "bWatchAutoTime=1\n"
                   "bVideoCapMode=0\n"
                   "bSixOrSevenWinMode=7\n"
                   "[feedback]\nurl=https://example.invalid/fb\nhotLine=400-800\n"
                   "[VideoTextColor]\nShowDefault=2\n"
                   "[VideoRecord]\nVideoSlice=5\n");
    // Must come after writeClientIni, which creates the folder. The file has no LevelNum, so
    // construction also adds the shipped levels to it; the two keys here have to come through
    // that.
    ASSERT_TRUE(TestSupport::WriteFile(dataDir() + "ConfigVideo.ini",
                                       "[VideoParam]\nUseTCP=1\nCurCapVideoID=258\n"));
    CConfigManger config;
    const AppSettings &s = g_AppInfo;
    EXPECT_EQ(s.szVersion, "V2.5");
    EXPECT_EQ(s.strClientVersion, "1234567890123456789"); // cut to 19
    EXPECT_EQ(s.strClientName, "Room Client");
    EXPECT_EQ(s.clientGuid, QUuid("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    EXPECT_EQ(s.nDsSvrPort, 18875);
    EXPECT_EQ(s.strRecordPath, rec.path() + "/deep/rec");
    // Neither deep nor rec existed before: a configured absolute record path is created with its
    // parents.
    EXPECT_TRUE(QFileInfo(s.strRecordPath).isDir());
    // The relative photopath is not used; the default folder takes its place.
    EXPECT_EQ(s.strPhotoPath, dataDir() + "PhotoFile");
    EXPECT_EQ(s.strSoundFile, "/usr/share/sounds/ring.wav");
    EXPECT_EQ(s.nCycleInterval, 25);
    EXPECT_EQ(s.nCycleCount, 3);
    EXPECT_EQ(s.bAutoScreen, 1);
    EXPECT_EQ(s.bWatchAutoTime, 1);
    EXPECT_EQ(s.bVideoCapMode, 0);
    EXPECT_EQ(s.bSixOrSevenWinMode, 7);
    EXPECT_EQ(s.strFeedbackUrl, "https://example.invalid/fb");
    EXPECT_EQ(s.strHotLine, "400-800");
    EXPECT_EQ(s.nShowDefault, 2);
    EXPECT_EQ(s.nVideoSlice, 5);
    EXPECT_EQ(s.bUseTCP, 1);
    // 258 is 256 + 2, so 2 is left.
    EXPECT_EQ(s.nCurCapVideoID, 2); // a byte field keeps the low byte
}

TEST_F(ConfigMangerTest, InitLogConfigMakesTheLogPathAbsolute)
{
    QTemporaryDir dir;
    // One input for several rules: a CR LF line end, two relative paths in one line, and a last
    // line without an end.
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/log4cpp3.properties",
                                       "a=1\r\nfile=./loglog/x.log ./loglog/y\nlast"));
    CConfigManger::InitLogConfig(dir.path());
    EXPECT_TRUE(QFileInfo(dir.path() + "/loglog").isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/log4cpp3.properties"));
    // The CR is gone, the last line has gained a feed, and only the first ./loglog of the line is
    // made absolute. With the folder /tmp/q, the line would read file=/tmp/q/loglog/x.log
    // ./loglog/y.
    const QByteArray expected = "a=1\nfile=" + QFile::encodeName(dir.path()) +
                                "/loglog/x.log ./loglog/y\nlast\n";
    EXPECT_EQ(TestSupport::ReadFile(dir.path() + "/log4cpp.properties"), expected);

    // An existing log4cpp.properties is left alone.
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/log4cpp3.properties", "other\n"));
    CConfigManger::InitLogConfig(dir.path());
    EXPECT_EQ(TestSupport::ReadFile(dir.path() + "/log4cpp.properties"), expected);
}

// These functions work on the path they are given, so the test needs neither the fixture nor a
// data home.
TEST(ConfigMangerPaths, DirectoryExists)
{
    QTemporaryDir dir;
    EXPECT_FALSE(CConfigManger::DirectoryExists(""));
    EXPECT_TRUE(CConfigManger::DirectoryExists(dir.path()));
    // A trailing slash makes no difference, which matters because data folder paths carry one.
    EXPECT_TRUE(CConfigManger::DirectoryExists(dir.path() + "/"));
    EXPECT_FALSE(CConfigManger::DirectoryExists(dir.path() + "/missing"));
    // The parents a and a/b are missing too and have to be made on the way.
    EXPECT_TRUE(CConfigManger::CreateDirectoryTree(dir.path() + "/a/b/c"));
    EXPECT_TRUE(CConfigManger::DirectoryExists(dir.path() + "/a/b/c"));
}
