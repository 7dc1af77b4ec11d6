/*
 * Checks the rules behind a scrolling settings page: which section a scroll position belongs to,
 * how stored colours map to swatches, and how options and folders get into ini files and the
 * global g_AppInfo. The section, colour and feedback tests call plain functions and touch no
 * files. The SysSetFiles tests work in a temporary directory and look at return values, ini text
 * and g_AppInfo together, since the fit mode and folder writes reach both the file and the running
 * program. Folder access goes through replaceable probe functions, so a refusal can be produced at
 * will.
 */
#include "login/SysSetOptions.h"

#include "foundation/AppSettings.h"
#include "platform/Profile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SysSetOptions;

namespace {

TEST(SysSetSections, SectionFollowsTheScrollPosition)
{
    // Neighbouring positions pin where a section starts. Section 1 starts at 66 at scale 1.0 and
    // the start grows with the scale: 66 * 2.0 = 132 and 66 * 1.5 = 99, so 131 and 98 still belong
    // to section 0.
    const struct
    {
        double scale;
        int position;
        int section;
    } cases[] = {
        {1.0, 0, 0},   {1.0, 65, 0},  {1.0, 66, 1},  {1.0, 259, 1}, {1.0, 260, 2},
        {1.0, 349, 2}, {1.0, 350, 3}, {1.0, 410, 4}, {1.0, 493, 4}, {1.0, 494, 5},
        {1.0, 552, 5}, {2.0, 131, 0}, {2.0, 132, 1}, {1.5, 99, 1},  {1.5, 98, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SectionAt(c.position, c.scale), c.section) << c.scale << " " << c.position;
}

TEST(SysSetSections, ButtonsScrollToTheirSectionsWithinTheRange)
{
    const int expected[] = {0, 93, 290, 398, 455, 552};
    // A target must lie inside its own section and inside the scroll range, or SectionAt would
    // report another section than the one asked for. Section 2 goes to 290, between its first
    // position 260 and its last, 349.
    for (int section = 0; section < kSectionCount; ++section) {
        const int position = SectionPosition(section, 1.0);
        EXPECT_EQ(position, expected[section]);
        EXPECT_EQ(SectionAt(position, 1.0), section);
        EXPECT_EQ(ClampPosition(position, 1.0), position);
    }
    // Targets and the upper limit scale alike: 398 * 2.0 = 796 and 552 * 2.0 = 1104.
    EXPECT_EQ(SectionPosition(3, 2.0), 796);
    EXPECT_EQ(ClampPosition(-40, 1.0), 0);
    EXPECT_EQ(ClampPosition(600, 1.0), 552);
    EXPECT_EQ(ClampPosition(5000, 2.0), 1104);
}

TEST(SysSetColours, StoredColoursMatchTheirSwatches)
{
    // The first component sits in the lowest byte: 142 + 208 * 256 + 71 * 65536 is 0x47D08E. Zero
    // and other values without a swatch give a null pointer, which the loop turns into 0.
    const struct
    {
        uint32_t stored;
        int swatch; // 0: none
    } cases[] = {
        {142 + 208 * 256 + 71 * 65536, 1241},
        {125 + 125 * 256 + 125 * 65536, 1238},
        {0xFFFFFF, 1384},
        {255, 1239},
        {0, 0},
        {1 + 2 * 256, 0},
    };
    for (const auto &c : cases) {
        const Swatch *swatch = SwatchForStored(c.stored);
        EXPECT_EQ(swatch ? swatch->controlId : 0, c.swatch) << c.stored;
    }
    // The grey swatch is stored as 125 but shown at once as 0x808080.
    EXPECT_EQ(FindSwatch(1238)->applied, 0x808080u);
    EXPECT_EQ(FindSwatch(1000), nullptr);
}

// gtest builds a new fixture for each test, so the directory starts empty. g_AppInfo is global and
// the tests write to it, so it is saved and restored around them.
class SysSetFiles : public ::testing::Test
{
protected:
    QString Dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString Ini() const { return Dir() + QStringLiteral("Client.ini"); }
    void SetUp() override { m_saved = g_AppInfo; }
    void TearDown() override { g_AppInfo = m_saved; }

    QTemporaryDir m_dir;
    AppSettings m_saved;
};

TEST_F(SysSetFiles, SettingsAreWrittenAtOnce)
{
    EXPECT_FALSE(ReadHdEncode(Dir()));
    WriteHdEncode(Dir(), true);
    EXPECT_TRUE(ReadHdEncode(Dir()));
    // This option goes to ConfigVideo.ini in the given directory, while the settings below go to
    // the ini path they are handed.
    EXPECT_EQ(Profile::GetPrivateProfileString("BitLevel", "HDEncode", {},
                                               Dir() + "ConfigVideo.ini"),
              QStringLiteral("1"));

    EXPECT_EQ(WriteSwatch(Ini(), *FindSwatch(1241)), 0x47D08Eu);
    EXPECT_EQ(ReadStoredColour(Ini()), 142u + 208u * 256 + 71u * 65536);

    WriteShowNames(Ini(), true);
    EXPECT_EQ(g_AppInfo.nShowDefault, 1);
    EXPECT_EQ(Profile::GetPrivateProfileString("VideoTextColor", "ShowDefault", {}, Ini()),
              QStringLiteral("1"));

    g_AppInfo.bAutoScreen = 0;
    // Mode 0 is already current and 3 is refused as well; both return false and write nothing.
    // Reading back the default -1 proves the key absent, which a default of 0 could not tell from
    // a stored 0.
    EXPECT_FALSE(WriteFitMode(Ini(), 0));
    EXPECT_FALSE(WriteFitMode(Ini(), 3));
    EXPECT_EQ(Profile::GetPrivateProfileInt("appinfo", "bAutoScreen", -1, Ini()), -1);
    EXPECT_TRUE(WriteFitMode(Ini(), 2));
    EXPECT_EQ(Profile::GetPrivateProfileInt("appinfo", "bAutoScreen", -1, Ini()), 2);
    EXPECT_EQ(g_AppInfo.bAutoScreen, 2);
}

TEST_F(SysSetFiles, FoldersAreCheckedCreatedAndStored)
{
    g_AppInfo.strRecordPath.clear();
    g_AppInfo.strPhotoPath = Dir() + "photos";
    // An empty configured path falls back to the directory passed in.
    EXPECT_EQ(ShownFolder(Folder::Recording, Dir()), Dir());
    EXPECT_EQ(ShownFolder(Folder::Snapshot, Dir()), Dir() + "photos");

    FolderProbe probe;
    probe.exists = [](const QString &path) { return QDir(path).exists(); };
    probe.create = [](const QString &path) { return QDir().mkpath(path); };
    probe.writable = [](const QString &) { return true; };

    // The folder already configured writes nothing.
    EXPECT_EQ(ChooseFolder(Folder::Snapshot, Dir() + "photos", Ini(), probe),
              FolderResult::Unchanged);
    EXPECT_FALSE(QFile::exists(Ini()));

    const QString nested = Dir() + "a/b/c";
    EXPECT_EQ(ChooseFolder(Folder::Recording, nested, Ini(), probe), FolderResult::Stored);
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_EQ(g_AppInfo.strRecordPath, nested);
    EXPECT_EQ(Profile::GetPrivateProfileString("appinfo", "recordpath", {}, Ini()), nested);

    probe.writable = [](const QString &) { return false; };
    EXPECT_EQ(ChooseFolder(Folder::Snapshot, Dir(), Ini(), probe), FolderResult::NoRights);
    probe.create = [](const QString &) { return false; };
    // The writable probe still answers false here, so this result shows that a failed creation is
    // reported ahead of missing rights.
    EXPECT_EQ(ChooseFolder(Folder::Snapshot, Dir() + "x/y", Ini(), probe),
              FolderResult::CannotCreate);
    // Neither refusal may change the setting in memory or in the ini file.
    EXPECT_EQ(g_AppInfo.strPhotoPath, Dir() + "photos");
    EXPECT_TRUE(Profile::GetPrivateProfileString("appinfo", "photopath", {}, Ini()).isEmpty());
}

TEST(SysSetFeedback, AddressCarriesTheRoomAndNoUser)
{
    EXPECT_EQ(FeedbackAddress(QStringLiteral("https://example.org/fb?"), 0),
              QStringLiteral("https://example.org/fb?roomId=0&userId=-1"));
    EXPECT_EQ(FeedbackAddress(QStringLiteral("https://example.org/fb?"), 10001),
              QStringLiteral("https://example.org/fb?roomId=10001&userId=-1"));
}

} // namespace
