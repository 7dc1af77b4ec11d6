/*
 * Feeds 16-bit mono PCM to the AAC encoder in blocks of several sizes and checks how many bytes
 * wait for the next frame, what the ADTS file holds, and what a failed Init leaves behind. Each
 * test has its own encoder and temporary folder. Init opens the file before Encode is called, and
 * the last short frame is written by Close, so the file is parsed only after that.
 */
#include "common/TestSupport.h"
#include "record/AacEncode.h"
#include "support/MediaTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AacEncodeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // Declared before the encoder, so the encoder is destroyed first and the folder is removed
    // after it.
    QTemporaryDir m_dir;
    CAacEncode m_aac;
};

} // namespace

TEST_F(AacEncodeTest, BlocksFillFramesOfTwoThousandBytes)
{
    ASSERT_TRUE(m_aac.Init(path("fill.aac")));
    ASSERT_EQ(m_aac.FrameInputBytes(), 2048u);
    // PCM waiting after each 640-byte block: a frame is made on the 4th and the 7th block.
    const std::uint32_t expected[] = {640, 1280, 1920, 512, 1152, 1792, 384, 1024};
    for (int i = 0; i < 8; ++i) {
        const QByteArray block = MediaTest::ToneBlock(i);
        m_aac.Encode(reinterpret_cast<const std::uint8_t *>(block.constData()), 640);
        EXPECT_EQ(m_aac.PendingBytes(), expected[i]) << "block " << i + 1;
    }
}

TEST_F(AacEncodeTest, LongAndOddBlocksAreTakenWhole)
{
    ASSERT_TRUE(m_aac.Init(path("long.aac")));
    const QByteArray pcm(5000, '\0');
    m_aac.Encode(reinterpret_cast<const std::uint8_t *>(pcm.constData()), 5000);
    // Two frames are taken in one call, 4096 of the 5000 bytes, and 904 stay. The 3 bytes that
    // follow make 907, an odd count that ends in half a sample.
    EXPECT_EQ(m_aac.PendingBytes(), 5000u - 2 * 2048u);
    m_aac.Encode(reinterpret_cast<const std::uint8_t *>(pcm.constData()), 3);
    EXPECT_EQ(m_aac.PendingBytes(), 907u);
    EXPECT_TRUE(m_aac.Close());
}

TEST_F(AacEncodeTest, FileIsAdtsAacLcAndHoldsEveryBlockAfterClose)
{
    const QString file = path("tone.aac");
    ASSERT_TRUE(m_aac.Init(file));
    // One second and a bit, so the last frame is a short one.
    const int blocks = 53;
    for (int i = 0; i < blocks; ++i) {
        const QByteArray block = MediaTest::ToneBlock(i);
        m_aac.Encode(reinterpret_cast<const std::uint8_t *>(block.constData()), 640);
    }
    ASSERT_TRUE(m_aac.Close());
    EXPECT_FALSE(m_aac.IsOpen());

    std::vector<MediaTest::AdtsFrame> frames;
    ASSERT_TRUE(MediaTest::ParseAdts(TestSupport::ReadFile(file), frames));
    for (const auto &frame : frames) {
        EXPECT_EQ(frame.profile, 1);        // AAC-LC
        EXPECT_EQ(frame.samplingIndex, 8);  // 16,000 Hz
        EXPECT_EQ(frame.channels, 1);
    }
    // The encoder's lead-in of one frame, then every input sample, the short last frame too.
    const int samples = blocks * 320;
    // 53 blocks are 16,960 samples; with the lead-in that makes 17,984, so at least 18 frames of
    // 1024.
    EXPECT_GE(std::int64_t(frames.size()) * 1024, samples + 1024);
    EXPECT_EQ(m_aac.FramesWritten(), frames.size());

    const auto streams = MediaTest::Probe(file, "aac");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, QStringLiteral("aac"));
}

TEST_F(AacEncodeTest, FailedInitLeavesNothingOpen)
{
    EXPECT_FALSE(m_aac.Init(path("missing-folder/x.aac")));
    EXPECT_FALSE(m_aac.IsOpen());
    const QByteArray block = MediaTest::ToneBlock(0);
    // Without an open file the block is dropped instead of being kept, and Close still reports
    // success.
    m_aac.Encode(reinterpret_cast<const std::uint8_t *>(block.constData()), 640);
    EXPECT_EQ(m_aac.PendingBytes(), 0u);
    EXPECT_TRUE(m_aac.Close());
}
