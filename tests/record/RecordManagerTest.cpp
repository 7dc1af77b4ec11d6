#include "common/TestSupport.h"
#include "record/RecordManager.h"
#include "support/MediaTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// A manager on a clock the test moves by hand.
class RecordManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_manager.SetClock([this] { return m_now.load(); });
    }
    QString mp4() const { return m_dir.filePath("Rec_2024-01-01_101010.mp4"); }
    void start() { ASSERT_TRUE(m_manager.StartRecord(mp4(), 0, 4)) << qPrintable(m_manager.ErrorText()); }
    void deliver(int index)
    {
        const QByteArray block = MediaTest::ToneBlock(index);
        m_manager.OnAudioData(0, reinterpret_cast<const std::uint8_t *>(block.constData()), 640);
    }

    QTemporaryDir m_dir;
    std::atomic<std::uint32_t> m_now = 1000;
    CRecordManager m_manager;
};

} // namespace

TEST_F(RecordManagerTest, LongSilenceAtTheStartIsFilled)
{
    start();
    m_now += 10000;
    deliver(0);
    // 500 silent blocks for the 10 s, then the block itself.
    EXPECT_EQ(m_manager.AudioBytesQueued(), 501u * 640u);
    EXPECT_TRUE(m_manager.StopRecodrd());
}

TEST_F(RecordManagerTest, SurplusIsDroppedUntilTheClockCatchesUp)
{
    start();
    for (int i = 0; i < 200; ++i)  // 4 s of audio in no time
        deliver(i);
    EXPECT_EQ(m_manager.AudioBytesQueued(), 200u * 640u);
    m_now += 3001;
    deliver(200);
    deliver(201);
    EXPECT_EQ(m_manager.AudioBytesQueued(), 200u * 640u);
    m_now += 1000;  // 4001 ms: the clock calls for 200 blocks again
    deliver(202);
    EXPECT_EQ(m_manager.AudioBytesQueued(), 201u * 640u);
    EXPECT_TRUE(m_manager.StopRecodrd());
}

TEST_F(RecordManagerTest, BadBlocksAreDropped)
{
    start();
    const QByteArray block = MediaTest::ToneBlock(0);
    const auto *data = reinterpret_cast<const std::uint8_t *>(block.constData());
    m_manager.OnAudioData(0, data, 0);
    m_manager.OnAudioData(0, data, 639);
    m_manager.OnAudioData(0, nullptr, 640);
    EXPECT_EQ(m_manager.AudioBytesQueued(), 0u);
    EXPECT_TRUE(m_manager.StopRecodrd());
}

TEST_F(RecordManagerTest, StopEncodesEverythingQueuedAndClosesBothFiles)
{
    start();
    for (int i = 0; i < 150; ++i)
        deliver(i);
    // A picture or two of the screen (taken through Qt while the event loop runs).
    TestSupport::WaitFor([&] { return QFileInfo(m_manager.H264Path()).size() > 0; }, 10000);
    ASSERT_TRUE(m_manager.StopRecodrd());
    EXPECT_FALSE(m_manager.IsRecording());
    // All 150 blocks, and silence after them when the pictures went on longer.
    const std::uint64_t videoBytes = std::uint64_t(m_manager.VideoFrames()) * 1000
                                     / m_manager.FrameRate() * 32;
    EXPECT_GE(m_manager.AudioBytesEncoded(), 150u * 640u);
    EXPECT_LE(m_manager.AudioBytesEncoded(), std::max<std::uint64_t>(150u * 640u, videoBytes));
    // Blocks that arrive after the stop neither block nor count.
    deliver(150);
    EXPECT_EQ(m_manager.AudioBytesQueued(), 150u * 640u);

    std::vector<MediaTest::AdtsFrame> frames;
    ASSERT_TRUE(MediaTest::ParseAdts(TestSupport::ReadFile(m_manager.AacPath()), frames));
    EXPECT_GE(std::int64_t(frames.size()) * 1024, 150 * 320 + 1024);
    EXPECT_EQ(m_manager.H264Path(), m_dir.filePath("Rec_2024-01-01_101010.h264"));
    EXPECT_GT(QFileInfo(m_manager.H264Path()).size(), 0);
    EXPECT_EQ(m_manager.FrameRate(), 10);
}

TEST_F(RecordManagerTest, SoundMissingAtTheStopIsSilence)
{
    start();
    for (int i = 0; i < 5; ++i)  // a tenth of a second of sound, then none
        deliver(i);
    // The screen is grabbed (through Qt, while the event loop runs) for a few pictures more
    // than the sound lasted.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_manager.FramesEncoded() > 5; }, 20000));
    ASSERT_TRUE(m_manager.StopRecodrd());
    ASSERT_GT(m_manager.VideoFrames(), 5u);
    const std::uint64_t videoMs = std::uint64_t(m_manager.VideoFrames()) * 1000
                                  / m_manager.FrameRate();
    EXPECT_GT(m_manager.AudioBytesEncoded() + 640, videoMs * 32);
    EXPECT_LE(m_manager.AudioBytesEncoded(), videoMs * 32);

    std::vector<MediaTest::AdtsFrame> frames;
    ASSERT_TRUE(MediaTest::ParseAdts(TestSupport::ReadFile(m_manager.AacPath()), frames));
    EXPECT_GE(std::int64_t(frames.size()) * 1024, std::int64_t(videoMs) * 16 - 1024);
}

TEST_F(RecordManagerTest, StopWithNothingDeliveredEndsCleanly)
{
    start();
    ASSERT_TRUE(m_manager.StopRecodrd());
    EXPECT_TRUE(QFileInfo::exists(m_manager.AacPath()));
    EXPECT_EQ(m_manager.AudioBytesEncoded(), 0u);
    EXPECT_FALSE(m_manager.StopRecodrd());  // only once
}

TEST_F(RecordManagerTest, FailedVideoStartStartsNothing)
{
    m_manager.SetLibraryFiles(m_dir.filePath("none"), m_dir.filePath("none"));
    EXPECT_FALSE(m_manager.StartRecord(mp4(), 0, 4));
    EXPECT_FALSE(m_manager.ErrorText().isEmpty());
    EXPECT_FALSE(m_manager.IsRecording());
    deliver(0);
    EXPECT_EQ(m_manager.AudioBytesQueued(), 0u);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Rec_2024-01-01_101010.h264")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Rec_2024-01-01_101010.aac")));
}

TEST_F(RecordManagerTest, FailedAudioStartStopsTheVideoAgain)
{
    // The AAC file cannot be created where a folder of that name stands.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Rec_2024-01-01_101010.aac"));
    EXPECT_FALSE(m_manager.StartRecord(mp4(), 0, 4));
    EXPECT_FALSE(m_manager.IsRecording());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Rec_2024-01-01_101010.h264")));
}
