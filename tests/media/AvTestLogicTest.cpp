// The window-free parts of the audio/video test: camera bit sets, the format-test report and
// the speaker test's sound feed.
#include "media/AvTestLogic.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AvTest;

// One camera per bit, with camera 0 in the lowest: 0x05 means cameras 0 and 2.
struct SwitchOnCase
{
    const char *name;
    std::uint8_t current;   // before switching everything off
    bool offFirst;          // the status bar switched all off first
    int count;
    std::uint8_t expected;
};

class CamerasSwitchedOn : public ::testing::TestWithParam<SwitchOnCase>
{
};

// Reset fills both the current and the remembered set, then the loop overwrites only the current
// one. RememberAndClear moves the current set into the remembered one, so the case's value counts
// as remembered only when offFirst is true.
TEST_P(CamerasSwitchedOn, FollowTheRememberedSet)
{
    const SwitchOnCase &c = GetParam();
    CCameraBits bits;
    bits.Reset();
    for (int cam = 0; cam < 8; ++cam)
        bits.Set(cam, ((c.current >> cam) & 1) != 0);
    if (c.offFirst)
        bits.RememberAndClear();
    EXPECT_EQ(bits.CamerasToSwitchOn(c.count), c.expected);
}

// The result is limited to the cameras present: 0x0C remembered with 3 cameras gives 0x04, because
// bit 3 has no camera. In oneOnNowAllGoOn nothing was remembered after Reset, so all four go on
// (0x0F) although only camera 1 was on. The names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CamerasSwitchedOn,
    ::testing::Values(SwitchOnCase{"afterResetAllOn", 0xFF, true, 3, 0x07},
                      SwitchOnCase{"rememberedTwoOfThree", 0x05, true, 3, 0x05},
                      SwitchOnCase{"noneRemembered", 0x00, true, 3, 0x00},
                      SwitchOnCase{"oneOnNowAllGoOn", 0x02, false, 4, 0x0F},
                      SwitchOnCase{"rememberedBeyondCount", 0x0C, true, 3, 0x04}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CameraBits, ResetMarksEveryCamera)
{
    CCameraBits bits;
    bits.Set(0, false);
    bits.RememberAndClear();
    EXPECT_FALSE(bits.AnyOn(8));
    bits.Reset();
    EXPECT_EQ(bits.Current(), 0xFF);
    EXPECT_EQ(bits.Previous(), 0xFF);
    EXPECT_TRUE(bits.Toggle(9) == false);   // no such camera
    // Toggle returns the new state: camera 2 is on after Reset, so the first call gives false and
    // the second true.
    EXPECT_FALSE(bits.Toggle(2));
    EXPECT_TRUE(bits.Toggle(2));
}

struct ReportCase
{
    const char *name;
    std::vector<int> results;
    bool completed;
    FormatReport expected;
    const char *unsupported;
};

class FormatTestReport : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P(FormatTestReport, SaysWhatPlayed)
{
    const ReportCase &c = GetParam();
    std::vector<FormatEntry> entries = DefaultFormatEntries();
    // Stops the test before the loop if the table changes size, since the cases carry exactly five
    // results, in the order mp4, avi, wmv, mkv, mp3.
    ASSERT_EQ(entries.size(), 5u);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].result = c.results[i];
    QString unsupported;
    // The list names the entries whose result is 0, joined by semicolons: 1, 0, 1, 0, 1 gives
    // "avi;mkv". An interrupted run lists the files it never reached as well.
    EXPECT_EQ(SummarizeFormatTest(entries, c.completed, &unsupported), c.expected);
    EXPECT_EQ(unsupported, QString::fromLatin1(c.unsupported));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTestReport,
    ::testing::Values(
        ReportCase{"all", {1, 1, 1, 1, 1}, true, FormatReport::AllSupported, ""},
        ReportCase{"none", {0, 0, 0, 0, 0}, true, FormatReport::NoneSupported,
                   "mp4;avi;wmv;mkv;mp3"},
        ReportCase{"some", {1, 0, 1, 0, 1}, true, FormatReport::SomeUnsupported, "avi;mkv"},
        // Stopped after two files: the two results stay as measured.
        ReportCase{"stoppedAfterTwo", {1, 0, 0, 0, 0}, false, FormatReport::Interrupted,
                   "avi;wmv;mkv;mp3"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SpeakerFeed, PlaysFromTheDataStartAndRestartsAfterAShortRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Musicmid.wav"));
    // The file is a 44-byte header, one full piece of 'a', one of 'b' and a tail of 100 'z', so
    // the first byte of a buffer tells which part was read.
    QByteArray bytes(44, 'H');
    for (int piece = 0; piece < 2; ++piece)
        bytes += QByteArray(CSpeakerFeed::kPiece, char('a' + piece));
    bytes += QByteArray(100, 'z');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the written bytes to disk before the feed opens the file.
    file.close();

    CSpeakerFeed feed;
    ASSERT_TRUE(feed.Open(path));
    const std::uint8_t *first = feed.Next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 'a');
    EXPECT_EQ(first[CSpeakerFeed::kPiece - 1], 'a');
    EXPECT_EQ(feed.RingIndex(), 1);
    const std::uint8_t *second = feed.Next();
    ASSERT_NE(second, nullptr);
    // Consecutive pieces lie in different buffers, so fetching the second does not overwrite the
    // first.
    EXPECT_NE(second, first);
    EXPECT_EQ(second[0], 'b');
    // The short tail is dropped, not played: the feed returns null once, goes back to the data
    // start and to ring index 0, and the next call delivers 'a' again.
    EXPECT_EQ(feed.Next(), nullptr);   // 100 bytes left: a short read
    EXPECT_EQ(feed.RingIndex(), 0);
    const std::uint8_t *again = feed.Next();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[0], 'a');

    // A piece the engine refused comes again, in the same buffer, and the sound goes on after it.
    feed.Again();
    // Again takes back one step of both the ring and the reading position; moving only one would
    // change the buffer or skip a piece.
    EXPECT_EQ(feed.RingIndex(), 0);
    const std::uint8_t *refused = feed.Next();
    ASSERT_EQ(refused, again);
    EXPECT_EQ(refused[0], 'a');
    const std::uint8_t *next = feed.Next();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next[0], 'b');
}

TEST(SpeakerFeed, AMissingFileFeedsNothing)
{
    CSpeakerFeed feed;
    EXPECT_FALSE(feed.Open(QStringLiteral("/nonexistent/Musicmid.wav")));
    // After a failed Open, Next can still be called and returns null.
    EXPECT_EQ(feed.Next(), nullptr);
}
