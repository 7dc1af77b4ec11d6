/*
 * Checks how CMediaConfig turns two ini files and a set of device counts into device and channel
 * records, and how it writes them back. The file tests store their settings first, then build a
 * CMediaConfig on the same paths, call Read and look at Param or the lookup methods, because the
 * expected values come from disk. LoadVideoLevels is also called directly on a record the test
 * supplies. The tests at the end need no files and check plain mappings from frame width to level
 * set and from size index to dimensions.
 */
#include "media/MediaConfig.h"
#include "platform/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// GoogleTest builds a new fixture for each test, so m_dir starts empty and settings written by one
// test cannot reach another.
class MediaConfigTest : public ::testing::Test
{
protected:
    CMediaConfig::Paths Paths() const
    {
        return {m_dir.filePath(QStringLiteral("Client.ini")),
                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))};
    }
    // Writes to ConfigVideo.ini whatever the section is. Level names and device ids live in
    // Client.ini, so tests that need those call Profile directly with clientIni.
    void SetVideo(const QString &section, const QString &key, const QString &value)
    {
        Profile::WritePrivateProfileString(section, key, value, Paths().videoIni);
    }
    static CMediaConfig::Inputs TwoCameras()
    {
        CMediaConfig::Inputs inputs;
        inputs.captureDevices = 2;
        inputs.playbackDevices = 2;
        inputs.cameras = 2;
        inputs.singleCamera = false;
        return inputs;
    }

    QTemporaryDir m_dir;
};

TEST_F(MediaConfigTest, EmptyFilesGiveTheDefaults)
{
    CMediaConfig config(Paths());
    config.Read(TwoCameras());
    const ST_DEVICE_PARAM &p = config.Param();
    EXPECT_EQ(p.VideoCount, 2);
    EXPECT_EQ(p.FormateID, 6);
    EXPECT_EQ(p.VAD, 1);
    EXPECT_EQ(p.AutoVol, 1);
    EXPECT_EQ(p.AEC, 1);
    EXPECT_EQ(p.ANS, 1);
    EXPECT_EQ(p.AGC, 0);
    EXPECT_EQ(config.FecLevel(), 3);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const ST_CHANNEL_PARAM &r = p.channels[c];
        EXPECT_EQ(r.Size, 1);
        EXPECT_EQ(r.FrameRate, 15);
        EXPECT_EQ(r.EncodeMode, 1);
        EXPECT_EQ(r.LevelSelect, 1);
        EXPECT_EQ(r.qualityBig, 85);
        EXPECT_EQ(r.qualityNormal, 75);
        EXPECT_EQ(+r.bitRateBig, 300);
        EXPECT_EQ(+r.bitRateNormal, 100);
        EXPECT_EQ(+r.CameBtl, 9600);
        // Read as a signed byte, the unset value is -1 whether or not the field itself is signed:
        // a stored 255 also becomes -1 here.
        EXPECT_EQ(std::int8_t(r.CommPort), -1);
        EXPECT_EQ(std::int8_t(r.CameraType), -1);
        EXPECT_EQ(r.NetStatus, 1);
    }
    EXPECT_EQ(p.channels[kBroadcastChannel].EncodeMode, 0);
    EXPECT_EQ(config.ScreenStreamChannel(), -1);
}

// Level texts field by field: an empty field counts as a field (and reads 0), so the fields
// after it keep their places; fewer than four fields leave the record as it was.
TEST_F(MediaConfigTest, LevelTextsAreReadFieldByField)
{
    struct Case
    {
        const char *text;
        int qualityBig, qualityNormal, bitRateBig, bitRateNormal;
    };
    // In the fourth case the blanks round 80 are ignored and the fifth field, 7, has no effect. In
    // the last two, even the good first field is not taken over.
    const Case cases[] = {
        {"85,,300,100", 85, 0, 300, 100},
        {",75,300,100", 0, 75, 300, 100},
        {"85,75,,100", 85, 75, 0, 100},
        {"90, 80 ,1500,800,7", 90, 80, 1500, 800},
        {"85,75,300", 1, 2, 3, 4},
        {"85,,300", 1, 2, 3, 4},
    };
    // One object serves all cases while the file changes under it, so LoadVideoLevels has to read
    // the text again on each call.
    CMediaConfig config(Paths());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetVideo(QStringLiteral("VideoLevel-1-1"), QStringLiteral("H264"),
                 QString::fromLatin1(c.text));
        // These starting values differ from every value the texts give, so a field left alone
        // cannot be mistaken for an empty field read as 0.
        ST_CHANNEL_PARAM record{};
        record.qualityBig = 1;
        record.qualityNormal = 2;
        record.bitRateBig = 3;
        record.bitRateNormal = 4;
        config.LoadVideoLevels(1, 0, record, 1);
        EXPECT_EQ(record.qualityBig, c.qualityBig);
        EXPECT_EQ(record.qualityNormal, c.qualityNormal);
        EXPECT_EQ(+record.bitRateBig, c.bitRateBig);
        EXPECT_EQ(+record.bitRateNormal, c.bitRateNormal);
    }
}

// Capture asks for device 5 of 2 and falls back to 0; Player asks for 1, which exists, and is
// kept. VideoCount is 1 although two cameras are reported, because singleCamera takes precedence.
TEST_F(MediaConfigTest, SingleCameraModeUsesOneRecordAndDeviceIndicesFallBack)
{
    SetVideo(QStringLiteral("AudioConfig"), QStringLiteral("Capture"), QStringLiteral("5"));
    SetVideo(QStringLiteral("AudioConfig"), QStringLiteral("Player"), QStringLiteral("1"));
    CMediaConfig::Inputs inputs = TwoCameras();
    inputs.singleCamera = true;
    CMediaConfig config(Paths());
    config.Read(inputs);
    EXPECT_EQ(config.Param().VideoCount, 1);
    EXPECT_EQ(config.Param().Capture, 0);
    EXPECT_EQ(config.Param().Player, 1);
}

// Sections count channels from 1 and records from 0: VideoConfig-1 fills channels[0], and the flag
// in VideoConfig-2 makes ScreenStreamChannel return 1. Size 30 is out of range and becomes 8, not
// the 1 used for an absent key.
TEST_F(MediaConfigTest, OutOfRangeSizeAndShortLevelText)
{
    SetVideo(QStringLiteral("VideoConfig-1"), QStringLiteral("Size"), QStringLiteral("30"));
    SetVideo(QStringLiteral("VideoConfig-2"), QStringLiteral("ScreenStreamParam"),
             QStringLiteral("1"));
    SetVideo(QStringLiteral("VideoLevel-1-2"), QStringLiteral("H264"), QStringLiteral("10,20"));
    CMediaConfig config(Paths());
    config.Read(TwoCameras());
    EXPECT_EQ(config.Param().channels[0].Size, 8);
    EXPECT_EQ(config.ScreenStreamChannel(), 1);

    ST_CHANNEL_PARAM record{};
    record.qualityBig = 1;
    record.bitRateNormal = 2;
    // The last argument gives the first number of the section name and the first argument the
    // second: this call reads VideoLevel-1-2, and the later one with 3 reads VideoLevel-3-2.
    config.LoadVideoLevels(2, 0, record, 1);
    EXPECT_EQ(record.qualityBig, 1);
    EXPECT_EQ(+record.bitRateNormal, 2);
    SetVideo(QStringLiteral("VideoLevel-3-2"), QStringLiteral("H264"),
             QStringLiteral("90,80,1500,800"));
    config.LoadVideoLevels(2, 0, record, 3);
    EXPECT_EQ(record.qualityBig, 90);
    EXPECT_EQ(record.qualityNormal, 80);
    EXPECT_EQ(+record.bitRateBig, 1500);
    EXPECT_EQ(+record.bitRateNormal, 800);
}

// Levels are numbered from 1. Level 20 gives 100 * 20 = 2000, while level 21, though the file
// names it 2100, gives 0, as do 0 and -1.
TEST_F(MediaConfigTest, MaxBitrateTableHoldsAtMostTwentyLevels)
{
    SetVideo(QStringLiteral("VideoParam"), QStringLiteral("LevelNum"), QStringLiteral("25"));
    for (int i = 1; i <= 25; ++i)
        Profile::WritePrivateProfileString(QStringLiteral("VideoLevel-1-%1").arg(i),
                                           QStringLiteral("LevelName"),
                                           QString::number(100 * i), Paths().clientIni);
    CMediaConfig config(Paths());
    config.Read(TwoCameras());
    EXPECT_EQ(+config.MaxBitrate(0), 0);
    EXPECT_EQ(+config.MaxBitrate(1), 100);
    EXPECT_EQ(+config.MaxBitrate(20), 2000);
    EXPECT_EQ(+config.MaxBitrate(21), 0);
    EXPECT_EQ(+config.MaxBitrate(-1), 0);
}

// A level name is read as the number it begins with, as the shipped names ("300K") are written.
TEST_F(MediaConfigTest, LevelNamesAreReadByTheirLeadingNumber)
{
    struct Case
    {
        const char *name;
        int bitrate;
    };
    // Reading stops where the number ends, so "512 K" gives 512. A name that starts with a letter
    // gives 0, the same answer as a level outside the table.
    const Case cases[] = {{"300K", 300}, {"2048K", 2048}, {"512 K", 512}, {"768", 768},
                          {"K300", 0}, {"fast", 0}};
    SetVideo(QStringLiteral("VideoParam"), QStringLiteral("LevelNum"),
             QString::number(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Profile::WritePrivateProfileString(QStringLiteral("VideoLevel-1-%1").arg(i + 1),
                                           QStringLiteral("LevelName"),
                                           QString::fromLatin1(cases[i].name), Paths().clientIni);
    CMediaConfig config(Paths());
    config.Read(TwoCameras());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(+config.MaxBitrate(int(i + 1)), cases[i].bitrate) << cases[i].name;
}

// Saving keeps what the user chose: the switches, frame rate, network state and maximum
// bitrate read back as they were set, and the defaults of an untouched file survive a save.
TEST_F(MediaConfigTest, WriteThenReadKeepsTheUsersValues)
{
    CMediaConfig config(Paths());
    config.Read(TwoCameras());
    ST_DEVICE_PARAM &p = config.Param();
    p.AGC = 0;
    p.VAD = 0;
    p.AEC = 0;
    p.ANS = 0;
    p.AutoVol = 0;
    p.LocalPlay = 1;
    p.HighLost = 1;
    // Has to be a valid index for the two capture devices of TwoCameras, or the second Read would
    // fall back to 0.
    p.Capture = 1;
    p.CurChannel = 1;
    ST_CHANNEL_PARAM &r = p.channels[1];
    r.FrameRate = 25;
    r.NetStatus = 3;
    r.MaxBitrate = 4;
    r.Codec = 0;
    r.Size = 21;
    r.Input = 1;
    r.CommPort = 2;
    r.CameraType = 6;
    r.CommAddr = 3;
    r.CameBtl = 2400;
    r.AutoVideoParam = 1;
    const QString playId = QStringLiteral("speaker-id");
    const QString capId = QStringLiteral("mic-id");
    config.Write(&playId, &capId);

    CMediaConfig again(Paths());
    again.Read(TwoCameras());
    const ST_DEVICE_PARAM &q = again.Param();
    EXPECT_EQ(q.AGC, 0);
    EXPECT_EQ(q.VAD, 0);
    EXPECT_EQ(q.AEC, 0);
    EXPECT_EQ(q.ANS, 0);
    EXPECT_EQ(q.AutoVol, 0);
    EXPECT_EQ(q.LocalPlay, 1);
    EXPECT_EQ(q.HighLost, 1);
    EXPECT_EQ(q.Capture, 1);
    EXPECT_EQ(q.CurChannel, 1);
    const ST_CHANNEL_PARAM &s = q.channels[1];
    EXPECT_EQ(s.FrameRate, 25);
    EXPECT_EQ(s.NetStatus, 3);
    EXPECT_EQ(+s.MaxBitrate, 4);
    EXPECT_EQ(s.Size, 21);
    EXPECT_EQ(s.Input, 1);
    EXPECT_EQ(s.CommPort, 2);
    EXPECT_EQ(s.CameraType, 6);
    EXPECT_EQ(+s.CommAddr, 3);
    EXPECT_EQ(+s.CameBtl, 2400);
    EXPECT_EQ(s.AutoVideoParam, 1);
    // Channel 0 was not edited: its -1 must survive being saved as text and its frame rate must
    // still be the default 15.
    EXPECT_EQ(std::int8_t(q.channels[0].CommPort), -1);
    EXPECT_EQ(q.channels[0].FrameRate, 15);
    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("AudioConfig"),
                                               QStringLiteral("playDevId"), QString(),
                                               Paths().clientIni),
              playId);
    EXPECT_EQ(Profile::GetPrivateProfileString(QStringLiteral("AudioConfig"),
                                               QStringLiteral("capDevId"), QString(),
                                               Paths().clientIni),
              capId);
}

struct LevelSetCase
{
    int width;
    int expected;
};

class LevelSetTest : public ::testing::TestWithParam<LevelSetCase>
{
};

TEST_P(LevelSetTest, FollowsTheFrameWidth)
{
    CMediaConfig config({});
    config.SelectLevelSet(1280, 720);   // start from set 3
    config.SelectLevelSet(GetParam().width, 0);
    EXPECT_EQ(config.LevelSet(), GetParam().expected);
}

// Widths up to 352 expect set 1, 640 and 800 set 2, 960 and above set 3. The width 500 lies
// between the first two groups and expects 3, the set already selected by the test's first call.
INSTANTIATE_TEST_SUITE_P(Widths, LevelSetTest,
                         ::testing::Values(LevelSetCase{160, 1}, LevelSetCase{352, 1},
                                           LevelSetCase{500, 3}, LevelSetCase{640, 2},
                                           LevelSetCase{800, 2}, LevelSetCase{960, 3},
                                           LevelSetCase{1024, 3}, LevelSetCase{1280, 3},
                                           LevelSetCase{1920, 3}));

TEST(MediaConfigSizes, IndexOutsideTheTableGives320x240)
{
    int w = 0;
    int h = 0;
    CMediaConfig::GetVideoSize(21, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The previous call left 1280 and 720 in w and h, so 320 and 240 show that the fallback writes
    // both outputs.
    CMediaConfig::GetVideoSize(24, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    CMediaConfig::GetVideoSize(-1, &w, &h);
    EXPECT_EQ(w, 320);
}

} // namespace
