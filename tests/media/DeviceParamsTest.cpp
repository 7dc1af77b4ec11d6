/*
 * Pins down the byte layout of the device parameter block, the packed name lists and the checks on
 * counts and indices. The expected offsets are written out by hand, so a field that moves in a
 * struct fails here. One table-driven helper tries each listed field in both directions, packing
 * and unpacking. The check cases start from a record that passes and change at most one value. The
 * tests share no state and can run in any order.
 */
#include "media/DeviceNameList.h"
#include "media/DeviceParamCheck.h"
#include "media/DeviceParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// One field of a record: where it sits, how wide it is, and how to reach it in the struct.
template<typename Record>
struct FieldCase
{
    std::string name;
    std::size_t offset;
    int width;
    std::function<void(Record &, std::uint32_t)> set;
    std::function<std::uint32_t(const Record &)> get;
};

// The offset comes from the caller but the width from the struct. A field that grows from one byte
// to two therefore still passes at its own offset, while the fields after it move and fail at
// theirs. The setter casts to the field's type, so the test value must fit that width.
#define QV_FIELD(Record, field, off)                                                              \
    FieldCase<Record>{#field, off, int(sizeof(Record::field)),                                  \
                      [](Record &r, std::uint32_t v) { r.field = decltype(r.field)(v); },      \
                      [](const Record &r) { return std::uint32_t(r.field); }}

// Goes from the highest byte down, whatever the machine's own byte order: the bytes 5A A5 with
// width 2 give 0xA5, then 0xA55A. The result holds at most four bytes.
std::uint32_t ReadLe(const std::uint8_t *bytes, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Packing: a value set in the struct lands at its offset, little-endian, and nowhere else;
// unpacking: bytes written at the offset read back as the field.
template<typename Record>
void CheckFields(const std::vector<FieldCase<Record>> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No byte of the pattern is zero, which the count of non-zero bytes below relies on: in a
        // record that started as zeros it must equal the width. The two bytes of 0xA55A differ, so
        // a swap shows.
        const std::uint32_t value = c.width == 1 ? 0xA5u : 0xA55Au;
        Record record{};
        c.set(record, value);
        std::uint8_t bytes[sizeof(Record)];
        std::memcpy(bytes, &record, sizeof record);
        EXPECT_EQ(ReadLe(bytes + c.offset, c.width), value);
        int nonZero = 0;
        for (std::uint8_t b : bytes)
            nonZero += b != 0;
        EXPECT_EQ(nonZero, c.width);

        // The way back uses other values: 0x12 followed by 0x34 must read as 0x3412.
        std::memset(bytes, 0, sizeof bytes);
        bytes[c.offset] = 0x12;
        if (c.width == 2)
            bytes[c.offset + 1] = 0x34;
        Record read;
        std::memcpy(&read, bytes, sizeof read);
        EXPECT_EQ(c.get(read), c.width == 1 ? 0x12u : 0x3412u);
    }
}

// The two-byte fields at 7 and 13 start at odd offsets, so the record must stay free of padding.
// The last field sits at 23, which makes a record of 24 bytes.
TEST(DeviceParamBlock, ChannelRecordFieldsSitAtTheirOffsets)
{
    using R = ST_CHANNEL_PARAM;
    CheckFields<R>({
        QV_FIELD(R, Input, 0), QV_FIELD(R, Size, 1), QV_FIELD(R, Codec, 2),
        QV_FIELD(R, EncodeMode, 3), QV_FIELD(R, FrameRate, 4), QV_FIELD(R, KeyInterval, 5),
        QV_FIELD(R, LevelSelect, 6), QV_FIELD(R, bitRateNormal, 7),
        QV_FIELD(R, qualityNormal, 9), QV_FIELD(R, bitRateBig, 10), QV_FIELD(R, qualityBig, 12),
        QV_FIELD(R, MaxBitrate, 13), QV_FIELD(R, CommPort, 15), QV_FIELD(R, CameraType, 16),
        QV_FIELD(R, NetStatus, 17), QV_FIELD(R, CommAddr, 18), QV_FIELD(R, CameBtl, 20),
        QV_FIELD(R, AutoVideoParam, 22), QV_FIELD(R, ScreenStreamParam, 23),
    });
}

TEST(DeviceParamBlock, HeaderFieldsSitAtTheirOffsets)
{
    using P = ST_DEVICE_PARAM;
    CheckFields<P>({
        QV_FIELD(P, Capture, 0), QV_FIELD(P, Player, 1), QV_FIELD(P, Formate, 2),
        QV_FIELD(P, FormateID, 3), QV_FIELD(P, AutoVol, 4), QV_FIELD(P, VAD, 5),
        QV_FIELD(P, HighLost, 6), QV_FIELD(P, AEC, 7), QV_FIELD(P, ANS, 8), QV_FIELD(P, AGC, 9),
        QV_FIELD(P, LocalPlay, 10), QV_FIELD(P, VideoCount, 11), QV_FIELD(P, FirstSel, 12),
        QV_FIELD(P, CurChannel, 13), QV_FIELD(P, UseTCP, 14),
    });
}

TEST(DeviceParamBlock, ChannelRecordsAndListsFollowEachOther)
{
    ST_DEVICE_PARAM_BLOCK block{};
    // Each channel gets its own value, so a wrong distance between records shows. CameBtl is at 20
    // in its record: byte 35 of the block for channel 0, byte 59 for channel 1.
    for (int c = 0; c < kMediaChannelCount; ++c)
        block.param.channels[c].CameBtl = std::uint16_t(0x0100 + c);
    std::strcpy(block.inputNames[3], "S-Video");
    std::strcpy(block.sizeNames[2], "640 X 480");
    std::strcpy(block.formatNames, "006AAC");
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(&block);
    for (int c = 0; c < kMediaChannelCount; ++c)
        EXPECT_EQ(ReadLe(bytes + 15 + 24 * c + 20, 2), std::uint32_t(0x0100 + c)) << c;
    // Input lists take 250 bytes per channel from 707 on, so channel 3 starts at 1457. Size lists
    // take 128 bytes from 2707 on, so channel 2 starts at 2963.
    EXPECT_EQ(std::strcmp(reinterpret_cast<const char *>(bytes + 707 + 250 * 3), "S-Video"), 0);
    EXPECT_EQ(std::strcmp(reinterpret_cast<const char *>(bytes + 2707 + 128 * 2), "640 X 480"),
              0);
    EXPECT_EQ(std::strcmp(reinterpret_cast<const char *>(bytes + 4231), "006AAC"), 0);
}

TEST(DeviceNameList, AppendsWhileTwoBytesAreLeft)
{
    char region[12] = {};
    CDeviceNameList list(region, sizeof region);
    EXPECT_TRUE(list.Append("abcd"));       // 5 bytes used
    EXPECT_TRUE(list.Append("efgh"));       // 10 used: 5 + 4 + 2 <= 12
    EXPECT_FALSE(list.Append("i"));         // 10 + 1 + 2 > 12
    // By the sum alone an empty name would still fit, 10 + 0 + 2 = 12, so the sum is not what
    // refuses it.
    EXPECT_FALSE(list.Append(""));          // the list stays closed
    EXPECT_EQ(CDeviceNameList::Read(region, sizeof region),
              (QList<QByteArray>{"abcd", "efgh"}));
    EXPECT_EQ(region[10], 0);
    EXPECT_EQ(region[11], 0);
}

TEST(DeviceNameList, ReadStopsAtTheRegionEndOfAnUnterminatedName)
{
    // The second name runs to the last byte without a terminator; the size passed in is what has
    // to end it.
    const char region[6] = {'a', 0, 'b', 'c', 'd', 'e'};
    EXPECT_EQ(CDeviceNameList::Read(region, sizeof region), (QList<QByteArray>{"a", "bcde"}));
}

struct CheckCase
{
    const char *name;
    std::function<void(ST_DEVICE_PARAM &)> change;
    bool accepted;
};

class DeviceParamCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(DeviceParamCheckTest, CountsAndIndicesFitTheirArrays)
{
    // This record passes as it is, which the Plain case confirms. LevelSelect must be set because
    // 0 is refused. All channels are filled, not just the two in use, so that raising VideoCount
    // to 7 brings in valid records.
    ST_DEVICE_PARAM p{};
    p.VideoCount = 2;
    for (auto &r : p.channels) {
        r.LevelSelect = 1;
        r.CommPort = 255;
        r.CameraType = 255;
        r.NetStatus = 1;
    }
    GetParam().change(p);
    DeviceParamLimits limits;
    limits.captureDevices = 2;
    limits.playbackDevices = 1;
    limits.audioFormats = 3;
    QString why;
    EXPECT_EQ(CheckDeviceParam(p, limits, &why), GetParam().accepted) << qPrintable(why);
}

// Indices count from 0, so an index equal to its count is refused: Capture 2 with two devices,
// CurChannel 2 with two cameras. Size 24 is refused, yet 255 passes. Eight cameras fail here
// although ReadDeviceParamBlock takes them. The last case passes because channel 5 lies beyond the
// two in use.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceParamCheckTest,
    ::testing::Values(
        CheckCase{"Plain", [](ST_DEVICE_PARAM &) {}, true},
        CheckCase{"SevenCameras", [](ST_DEVICE_PARAM &p) { p.VideoCount = 7; }, true},
        CheckCase{"EightCameras", [](ST_DEVICE_PARAM &p) { p.VideoCount = 8; }, false},
        CheckCase{"VideoCount200", [](ST_DEVICE_PARAM &p) { p.VideoCount = 200; }, false},
        CheckCase{"CaptureBeyondDevices", [](ST_DEVICE_PARAM &p) { p.Capture = 2; }, false},
        CheckCase{"LastCapture", [](ST_DEVICE_PARAM &p) { p.Capture = 1; }, true},
        CheckCase{"PlayerBeyondDevices", [](ST_DEVICE_PARAM &p) { p.Player = 1; }, false},
        CheckCase{"FormatBeyondList", [](ST_DEVICE_PARAM &p) { p.Formate = 3; }, false},
        CheckCase{"CurrentChannelBeyondCount", [](ST_DEVICE_PARAM &p) { p.CurChannel = 2; },
                  false},
        CheckCase{"SizeBeyondTable", [](ST_DEVICE_PARAM &p) { p.channels[1].Size = 24; }, false},
        CheckCase{"SizeNone", [](ST_DEVICE_PARAM &p) { p.channels[1].Size = 255; }, true},
        CheckCase{"InputBeyondList", [](ST_DEVICE_PARAM &p) { p.channels[0].Input = 16; },
                  false},
        CheckCase{"MaxBitrateBeyondTable", [](ST_DEVICE_PARAM &p) { p.channels[0].MaxBitrate = 21; },
                  false},
        CheckCase{"LevelZero", [](ST_DEVICE_PARAM &p) { p.channels[0].LevelSelect = 0; }, false},
        CheckCase{"NetStatus4", [](ST_DEVICE_PARAM &p) { p.channels[1].NetStatus = 4; }, false},
        CheckCase{"CameraType11", [](ST_DEVICE_PARAM &p) { p.channels[0].CameraType = 11; },
                  false},
        CheckCase{"CommPort10", [](ST_DEVICE_PARAM &p) { p.channels[0].CommPort = 10; }, false},
        CheckCase{"UnusedRecordIsNotChecked",
                  [](ST_DEVICE_PARAM &p) { p.channels[5].Size = 200; }, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DeviceParamBlockRead, TakesOnlyWholeBlocksWithFittingCounts)
{
    ST_DEVICE_PARAM_BLOCK block{};
    block.param.VideoCount = 8;
    ST_DEVICE_PARAM_BLOCK out;
    EXPECT_TRUE(ReadDeviceParamBlock(&block, sizeof block, out));
    EXPECT_FALSE(ReadDeviceParamBlock(&block, sizeof block - 1, out));
    EXPECT_FALSE(ReadDeviceParamBlock(nullptr, sizeof block, out));
    block.param.VideoCount = 9;
    EXPECT_FALSE(ReadDeviceParamBlock(&block, sizeof block, out));
    // Back to a count that fits, so that the next refusal can come from CurChannel alone.
    block.param.VideoCount = 1;
    block.param.CurChannel = 8;
    EXPECT_FALSE(ReadDeviceParamBlock(&block, sizeof block, out));
}

} // namespace
