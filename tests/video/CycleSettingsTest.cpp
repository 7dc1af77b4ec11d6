/*
 * Checks channel cycling from three sides: static helpers map stored seconds and counts to list
 * indexes, Save writes the chosen items to the global g_AppInfo and to an ini file, and
 * BuildEntries expands user records into rows for their channels. The Save tests share a fixture
 * that gives them a temporary ini file and puts g_AppInfo back afterwards.
 */
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "interfaces/RecordText.h"
#include "platform/Profile.h"
#include "video/CycleSettings.h"
#include "video/DlgCycleFilter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CycleSettings, StoredValueSelectsItsItem)
{
    struct Case
    {
        int mode;
        int seconds;
        int index;
    };
    // In mode 1 a time that is not in the list, such as 15 or 0, falls back to index 0. Mode 2
    // offers 15 seconds, and there 0 falls back to index 1, the 15 second item.
    const Case cases[] = {
        {1, 10, 0}, {1, 20, 1}, {1, 30, 2}, {1, 60, 3}, {1, 120, 4}, {1, 15, 0}, {1, 0, 0},
        {2, 10, 0}, {2, 15, 1}, {2, 30, 2}, {2, 60, 3}, {2, 120, 4}, {2, 0, 1}, {0, 20, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CycleSettings::IntervalIndex(c.mode, c.seconds), c.index)
            << c.mode << " " << c.seconds;
    }
}

TEST(CycleSettings, ItemsAndTheirNumbers)
{
    EXPECT_EQ(CycleSettings::IntervalItems(1),
              (QStringList{"10s", "20 s", "30 s", "60 s", "120 s"}));
    EXPECT_EQ(CycleSettings::IntervalItems(2).at(1), QStringLiteral("15s"));
    EXPECT_EQ(CycleSettings::CountItems().size(), 17);
    // Counts start at 1, so 3 sits at index 2; a stored 0 falls back to the first item.
    EXPECT_EQ(CycleSettings::CountIndex(3), 2);
    EXPECT_EQ(CycleSettings::CountIndex(0), 0);
    for (const auto &[text, number] : std::vector<std::pair<QString, int>>{
             {"20 s", 20}, {"10s", 10}, {"120 s", 120}, {"s", 0}, {"", 0}}) {
        EXPECT_EQ(CycleSettings::LeadingNumber(text), number) << qPrintable(text);
    }
}

class CycleSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_ini = QDir(m_dir.path()).filePath(QStringLiteral("Client.ini"));
        // The tests write to the process-wide g_AppInfo, so its old value is kept here for
        // TearDown.
        m_saved = g_AppInfo;
    }
    void TearDown() override { g_AppInfo = m_saved; }
    // Reads the file and not g_AppInfo; with -1 as the fallback, a result of -1 shows that Save
    // wrote no such key.
    int Ini(const char *key, int fallback) const
    {
        return Profile::GetPrivateProfileInt(QStringLiteral("appinfo"), QString::fromLatin1(key),
                                             fallback, m_ini);
    }

    QTemporaryDir m_dir;
    QString m_ini;
    AppSettings m_saved;
};

TEST_F(CycleSave, UnofferedIntervalShowsTheFirstItemAndSavesIt)
{
    g_AppInfo.nCycleInterval = 15;
    const int index = CycleSettings::IntervalIndex(1, g_AppInfo.nCycleInterval);
    // Index 0 in mode 1 is 10 seconds, returned as 10000 milliseconds; count index 2 stands for 3.
    EXPECT_EQ(CycleSettings::Save(1, index, 2, m_ini), 10000);
    EXPECT_EQ(g_AppInfo.nCycleInterval, 10);
    EXPECT_EQ(g_AppInfo.nCycleCount, 3);
    EXPECT_EQ(Ini("cycleinterval", -1), 10);
    EXPECT_EQ(Ini("cyclecount", -1), 3);
}

TEST_F(CycleSave, NothingSelectedLeavesTheSetting)
{
    g_AppInfo.nCycleInterval = 30;
    g_AppInfo.bWatchAutoTime = 60;
    EXPECT_EQ(CycleSettings::Save(1, -1, -1, m_ini), 0);
    EXPECT_EQ(CycleSettings::Save(2, -1, -1, m_ini), 0);
    EXPECT_EQ(g_AppInfo.nCycleInterval, 30);
    EXPECT_EQ(g_AppInfo.bWatchAutoTime, 60);
    EXPECT_EQ(Ini("cycleinterval", -1), -1);
    EXPECT_EQ(Ini("bWatchAutoTime", -1), -1);
}

TEST_F(CycleSave, PageTurnStoresOnlyItsInterval)
{
    // Index 1 in mode 2 is 15 seconds; the count index 5 is ignored here.
    EXPECT_EQ(CycleSettings::Save(2, 1, 5, m_ini), 0);
    EXPECT_EQ(g_AppInfo.bWatchAutoTime, 15);
    EXPECT_EQ(Ini("bWatchAutoTime", -1), 15);
    EXPECT_EQ(Ini("cyclecount", -1), -1);
}

TEST(CycleFilterEntries, OneEntryPerOfferedChannel)
{
    ST_USER_ITEM_DEPT ann{};
    ann.userId = 16;
    RecordText::SetWide(ann.name, QStringLiteral("Ann"));
    ann.channelCount = 3;
    // Bits 0 and 2 are set, which gives the ids 16 + 0 and 16 + 2; the third channel's name gets
    // the suffix -3.
    ann.channels = 0b101;
    ST_USER_ITEM_DEPT ben{};
    ben.userId = 24;
    RecordText::SetWide(ben.name, QStringLiteral("Ben"));
    ben.channelCount = 1;
    ben.channels = 0b11; // only the first channel counts
    const auto entries = CDlgCycleFilter::BuildEntries(
        {ann, ben}, [](uint16_t id) { return id != 18; });
    using E = CDlgCycleFilter::Entry;
    EXPECT_EQ(entries, (std::vector<E>{{16, true, "Ann"}, {18, false, "Ann-3"},
                                       {24, true, "Ben"}}));
    // Without a predicate the entries are still built, but unchecked.
    EXPECT_TRUE(CDlgCycleFilter::BuildEntries({ann}, {}).size() == 2);
    EXPECT_FALSE(CDlgCycleFilter::BuildEntries({ann}, {}).front().checked);
}

} // namespace
