// The transfer between a device-parameter block and what the device dialog shows.
#include "media/DeviceForm.h"
#include "media/DeviceNameList.h"
#include "platform/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace DeviceFormRules;

namespace {

// Writes the names into a fixed-size region of a block through CDeviceNameList, which works on the
// memory itself. The callers hand over zeroed regions, so each list starts empty.
void Put(char *region, std::size_t size, const std::vector<QByteArray> &names)
{
    CDeviceNameList list(region, size);
    for (const QByteArray &name : names)
        list.Append(name);
}

// A block of an owner with two cameras: the first offers three sizes and two inputs.
ST_DEVICE_PARAM_BLOCK TwoCameraBlock()
{
    // The braces zero the whole block: lists not filled below are empty and fields not set below
    // are 0, which the byte-wise comparisons in the tests build on.
    ST_DEVICE_PARAM_BLOCK b{};
    Put(b.captureNames, sizeof b.captureNames, {"Mic A", "Mic B"});
    Put(b.playbackNames, sizeof b.playbackNames, {"Speaker"});
    // An entry starts with a three-digit format id. The position in the list and the id are
    // separate values: below, Formate 1 is the second entry and FormateID 6 is the id in
    // "006Speex".
    Put(b.formatNames, sizeof b.formatNames, {"001PCM", "006Speex", "012Opus"});
    Put(b.cameraNames, sizeof b.cameraNames, {"Cam 0", "Cam 1"});
    Put(b.inputNames[0], sizeof b.inputNames[0], {"Composite", "S-Video"});
    Put(b.sizeNames[0], sizeof b.sizeNames[0], {"320 X 240", "640 X 480", "1280 X 720"});
    Put(b.sizeNames[1], sizeof b.sizeNames[1], {"640 X 480"});
    b.param.Capture = 1;
    b.param.Player = 0;
    b.param.Formate = 1;
    b.param.FormateID = 6;
    b.param.HighLost = 1;
    b.param.UseTCP = 0;
    b.param.VideoCount = 2;
    b.param.CurChannel = 0;
    ST_CHANNEL_PARAM &r = b.param.channels[0];
    r.Input = 1;
    // An index into the table of all sizes, not a position in this camera's list, where "640 X
    // 480" stands at position 1.
    r.Size = 8; // 640 x 480
    r.LevelSelect = 2;
    r.CameraType = 3;
    r.CommAddr = 7;
    r.CommPort = 2;
    r.CameBtl = 4800;
    r.EncodeMode = 9;   // not shown: must survive a read-back
    r.qualityBig = 77;
    return b;
}

// Level names are not part of the block, so a test has to put them into the form before
// FillFromBlock can select one. The names double from 256K: four levels give 256K, 512K, 1024K and
// 2048K.
DeviceForm FormWithLevels(int levels)
{
    DeviceForm form;
    for (int i = 0; i < levels; ++i)
        form.levels.append(QStringLiteral("%1K").arg(256 << i));
    return form;
}

} // namespace

struct SelectionCase
{
    int wanted;
    int count;
    int expected;
};

class SelectionRule : public ::testing::TestWithParam<SelectionCase>
{
};

// Turns a stored choice into a list position. Both -1 and 255 mean no choice and give -1; another
// value past the end, such as 3 or 200 of 3, falls back to the first entry; an empty list gives -1
// whatever is wanted.
TEST_P(SelectionRule, PicksTheListEntry)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ(Selection(c.wanted, c.count), c.expected) << c.wanted << " of " << c.count;
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionRule,
                         ::testing::Values(SelectionCase{0, 3, 0}, SelectionCase{2, 3, 2},
                                           SelectionCase{-1, 3, -1}, SelectionCase{3, 3, 0},
                                           SelectionCase{200, 3, 0}, SelectionCase{255, 3, -1},
                                           SelectionCase{0, 0, -1}, SelectionCase{4, 0, -1}));

TEST(DeviceForm, SizeTextsRoundTripThroughTheTable)
{
    EXPECT_EQ(SizeText(0), QStringLiteral("160 X 120"));
    EXPECT_EQ(SizeText(23), QStringLiteral("1920 X 1080"));
    EXPECT_TRUE(SizeText(24).isEmpty());
    EXPECT_EQ(SizeIndexOfText(QStringLiteral("1280 X 720")), 21);
    // The text must match the table exactly, with spaces and a capital X; otherwise the result is
    // 255, the stored value for no size.
    EXPECT_EQ(SizeIndexOfText(QStringLiteral("1280x720")), 255);
    EXPECT_EQ(AllSizeTexts().size(), kVideoSizeCount);
}

TEST(DeviceForm, FillsAudioAndTheCurrentChannelFromABlock)
{
    DeviceForm form = FormWithLevels(4);
    // The form already has its level names here; the call fills the other lists and sets the
    // selections.
    FillFromBlock(TwoCameraBlock(), form);

    EXPECT_EQ(form.captures, (QStringList{"Mic A", "Mic B"}));
    EXPECT_EQ(form.capture, 1);
    // A format entry is shown without its three-digit id, which becomes the item's data.
    EXPECT_EQ(form.formats, (QStringList{"PCM", "Speex", "Opus"}));
    EXPECT_EQ(form.formatIds, (QList<int>{1, 6, 12}));
    EXPECT_EQ(form.format, 1);
    EXPECT_EQ(form.player, 0);
    EXPECT_TRUE(form.highLost);
    EXPECT_FALSE(form.useTcp);

    EXPECT_EQ(form.cameras, (QStringList{"Cam 0", "Cam 1"}));
    EXPECT_EQ(form.camera, 0);
    EXPECT_TRUE(form.cameraEnabled);
    EXPECT_EQ(form.inputs, (QStringList{"Composite", "S-Video"}));
    EXPECT_EQ(form.input, 1);
    EXPECT_EQ(form.sizes.size(), 3);
    // The stored index 8 is turned into its text and then looked up in the camera's own list,
    // which gives position 1.
    EXPECT_EQ(form.size, 1); // "640 X 480"
    EXPECT_TRUE(form.sizeEnabled);
    // Stored levels count from 1 and list positions from 0, so level 2 is position 1.
    EXPECT_EQ(form.level, 1);
    EXPECT_TRUE(form.cameraControlEnabled);
    ASSERT_TRUE(form.ptzValid);
    EXPECT_EQ(form.ptz.cameraType, 3);
    EXPECT_EQ(form.ptz.address, 7);
    EXPECT_EQ(form.ptz.port, 2);
    EXPECT_EQ(form.ptz.baud, 4800);
}

struct StoredSizeCase
{
    const char *name;
    std::uint8_t size;
    bool emptyList;
    int expected;
};

class StoredSize : public ::testing::TestWithParam<StoredSizeCase>
{
};

// Changes only the stored size of channel 0, or empties its size list, and looks at the entry the
// form selects. The size box is enabled whenever the list has entries, even if nothing is
// selected.
TEST_P(StoredSize, SelectsTheSizeEntry)
{
    const StoredSizeCase &c = GetParam();
    ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();
    block.param.channels[0].Size = c.size;
    if (c.emptyList)
        std::memset(block.sizeNames[0], 0, sizeof block.sizeNames[0]);
    DeviceForm form;
    FillFromBlock(block, form);
    EXPECT_EQ(form.size, c.expected);
    EXPECT_EQ(form.sizeEnabled, !c.emptyList);
}

// Index 21 is "1280 X 720", third in the camera's list, so position 2. Index 0 is a real size that
// the camera does not offer and 200 is no size at all; both select the first entry. 255 leaves the
// selection empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSize,
    ::testing::Values(StoredSizeCase{"listed", 21, false, 2},
                      StoredSizeCase{"notListed", 0, false, 0},
                      StoredSizeCase{"outOfTable", 200, false, 0},
                      StoredSizeCase{"none", 255, false, -1},
                      StoredSizeCase{"emptyList", 8, true, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// The channel record and its input and size lists stay filled on purpose: with no camera listed,
// the form must not show them.
TEST(DeviceForm, NoCamerasShowNoChannel)
{
    ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();
    block.param.VideoCount = 0;
    std::memset(block.cameraNames, 0, sizeof block.cameraNames);
    DeviceForm form = FormWithLevels(3);
    FillFromBlock(block, form);
    EXPECT_TRUE(form.cameras.isEmpty());
    EXPECT_EQ(form.camera, -1);
    EXPECT_FALSE(form.cameraEnabled);
    EXPECT_TRUE(form.inputs.isEmpty());
    EXPECT_FALSE(form.sizeEnabled);
    EXPECT_FALSE(form.levelEnabled);
    EXPECT_FALSE(form.cameraControlEnabled);

    // Reading back leaves every channel record as it was.
    ST_DEVICE_PARAM_BLOCK out = block;
    ReadIntoBlock(form, out);
    EXPECT_EQ(std::memcmp(out.param.channels, block.param.channels, sizeof out.param.channels), 0);
    // With no camera selected, the current channel is stored as 255.
    EXPECT_EQ(out.param.CurChannel, 255);
}

// Ten names stand against channel records 0 to 7, so cameras 8 and 9 can be selected but have no
// record. Reading back with camera 9 selected must write to no record, since its index lies past
// the end of the array.
TEST(DeviceForm, ACameraListLongerThanTheRecordsReadsNoRecord)
{
    ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();
    std::vector<QByteArray> names;
    for (int i = 0; i < 10; ++i)
        names.push_back(QByteArray("Cam ") + QByteArray::number(i));
    std::memset(block.cameraNames, 0, sizeof block.cameraNames);
    Put(block.cameraNames, sizeof block.cameraNames, names);
    DeviceForm form = FormWithLevels(2);
    FillFromBlock(block, form);
    ASSERT_EQ(form.cameras.size(), 10);

    form.camera = 9;
    FillChannelPart(block, 7, form);   // the record of channel 7 is there
    EXPECT_TRUE(form.cameraControlEnabled);
    // Set again after FillChannelPart, so that the read-back works with camera 9 whatever that
    // call left in the form.
    form.camera = 9;
    ST_DEVICE_PARAM_BLOCK out = block;
    ReadIntoBlock(form, out);
    EXPECT_EQ(std::memcmp(out.param.channels, block.param.channels, sizeof out.param.channels), 0);
}

// Tries the first index on either side of the valid range 0 to 7; the form must keep what it
// showed before.
TEST(DeviceForm, ChannelOutsideTheRecordsChangesNothing)
{
    DeviceForm form = FormWithLevels(2);
    FillFromBlock(TwoCameraBlock(), form);
    const DeviceForm before = form;
    FillChannelPart(TwoCameraBlock(), 8, form);
    FillChannelPart(TwoCameraBlock(), -1, form);
    EXPECT_EQ(form.cameras, before.cameras);
    EXPECT_EQ(form.sizes, before.sizes);
    EXPECT_EQ(form.size, before.size);
}

// Edits the form and reads it back over a copy of the block. Shown fields take the form's values,
// some audio fields are forced to fixed values, and fields that the form does not show keep what
// the copy held.
TEST(DeviceForm, ReadingBackWritesTheFixedAudioValuesAndTheShownChannel)
{
    const ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();
    DeviceForm form = FormWithLevels(4);
    FillFromBlock(block, form);
    form.highLost = false;
    form.useTcp = true;
    form.format = 2;
    form.size = 2;  // "1280 X 720"
    form.level = 3;
    // In order: camera type, address, port and baud rate.
    form.ptz = {1, 5, 9, 19200};

    ST_DEVICE_PARAM_BLOCK out = block;
    // Set to non-zero values first, because the read-back has to force both to 0 and the block
    // already holds 0 there.
    out.param.FirstSel = 4;
    out.param.LocalPlay = 1;
    ReadIntoBlock(form, out);
    const ST_DEVICE_PARAM &p = out.param;
    EXPECT_EQ(p.Capture, 1);
    EXPECT_EQ(p.Formate, 2);
    // The id follows the chosen entry: position 2 is "012Opus", so 12 is stored beside the
    // position.
    EXPECT_EQ(p.FormateID, 12);
    EXPECT_EQ(p.Player, 0);
    // These five were 0 in the block and have no field in the form; the read-back switches them
    // on.
    for (std::uint8_t v : {p.AutoVol, p.VAD, p.AEC, p.ANS, p.AGC})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(p.HighLost, 0);
    EXPECT_EQ(p.LocalPlay, 0);
    EXPECT_EQ(p.FirstSel, 0);
    EXPECT_EQ(p.UseTCP, 1);
    EXPECT_EQ(p.CurChannel, 0);
    const ST_CHANNEL_PARAM &r = p.channels[0];
    EXPECT_EQ(r.Input, 1);
    // The way back runs from position to text to table index: position 2, "1280 X 720", 21. The
    // level goes from position 3 to stored level 4.
    EXPECT_EQ(r.Size, 21);
    EXPECT_EQ(r.LevelSelect, 4);
    EXPECT_EQ(r.CameraType, 1);
    EXPECT_EQ(int(r.CommAddr), 5);
    EXPECT_EQ(r.CommPort, 9);
    EXPECT_EQ(int(r.CameBtl), 19200);
    EXPECT_EQ(r.EncodeMode, 9);
    EXPECT_EQ(r.qualityBig, 77);
    // Only the shown channel is written; the second camera's record stays as it was, byte for
    // byte.
    EXPECT_EQ(std::memcmp(&p.channels[1], &block.param.channels[1], sizeof p.channels[1]), 0);
    // The name lists never change.
    EXPECT_EQ(std::memcmp(out.cameraNames, block.cameraNames,
                          sizeof block - offsetof(ST_DEVICE_PARAM_BLOCK, cameraNames)),
              0);
}

// Filling and reading back must cancel out. The five fixed values are set beforehand because the
// read-back writes 1 there and would otherwise change the block.
TEST(DeviceForm, AnUneditedBlockWithTheFixedValuesReadsBackUnchanged)
{
    ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();
    block.param.AutoVol = block.param.VAD = block.param.AEC = block.param.ANS = 1;
    block.param.AGC = 1;
    DeviceForm form = FormWithLevels(4);
    FillFromBlock(block, form);
    ST_DEVICE_PARAM_BLOCK out = block;
    ReadIntoBlock(form, out);
    EXPECT_EQ(std::memcmp(&out, &block, sizeof block), 0);
}

TEST(DeviceForm, ALevelTheListDoesNotShowKeepsItsValue)
{
    const ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();   // level 2
    DeviceForm form;                                         // no level names at all
    FillFromBlock(block, form);
    EXPECT_EQ(form.level, -1);
    ST_DEVICE_PARAM_BLOCK out = block;
    ReadIntoBlock(form, out);
    // A position of -1 means that no level is shown. Storing it as position plus one would give 0
    // and lose level 2, so the stored value has to stay.
    EXPECT_EQ(out.param.channels[0].LevelSelect, 2);
}

// The size texts are handed to ApplyDefaults separately and are not the lists inside the block;
// expectedSize is an index into the table of all sizes.
struct DefaultsCase
{
    const char *name;
    QStringList sizes;
    std::uint8_t expectedSize;
};

class Defaults : public ::testing::TestWithParam<DefaultsCase>
{
};

// Puts marks into fields that must survive: AutoVideoParam and ScreenStreamParam in the two used
// channels, and the size of channel 2, which lies past VideoCount.
TEST_P(Defaults, SetTheDefaultDeviceSettings)
{
    ST_DEVICE_PARAM_BLOCK block = TwoCameraBlock();
    block.param.channels[0].AutoVideoParam = 1;
    block.param.channels[1].ScreenStreamParam = 1;
    block.param.channels[2].Size = 3;   // beyond VideoCount: untouched
    ApplyDefaults(block, GetParam().sizes);
    const ST_DEVICE_PARAM &p = block.param;
    // Compares the first eleven bytes of the parameters at once, so the order and width of the
    // leading fields are checked along with their values.
    const std::uint8_t header[11] = {0, 0, 2, 6, 1, 1, 0, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(&p, header, sizeof header), 0);
    // Both channels get the same values, although only the first one had been filled in by
    // TwoCameraBlock.
    for (int c = 0; c < 2; ++c) {
        const ST_CHANNEL_PARAM &r = p.channels[c];
        EXPECT_EQ(r.Input, 255);
        EXPECT_EQ(r.Size, GetParam().expectedSize);
        EXPECT_EQ(r.EncodeMode, 1);
        EXPECT_EQ(r.FrameRate, 15);
        EXPECT_EQ(r.KeyInterval, 15);
        EXPECT_EQ(r.LevelSelect, 5);
        EXPECT_EQ(r.qualityNormal, 60);
        EXPECT_EQ(r.qualityBig, 81);
        EXPECT_EQ(r.NetStatus, 1);
        EXPECT_EQ(r.CameraType, 0);
        EXPECT_EQ(int(r.CameBtl), 9600);
    }
    EXPECT_EQ(p.channels[0].AutoVideoParam, 1);
    EXPECT_EQ(p.channels[1].ScreenStreamParam, 1);
    EXPECT_EQ(p.channels[2].Size, 3);
}

// The place of "1280 X 720" in the list matters. As second entry it gives 8, which is "640 X 480",
// even though that list does not offer it; as first entry it gives 4 instead. An empty list also
// gives 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Defaults,
    ::testing::Values(
        DefaultsCase{"hdListed", {"320 X 240", "1280 X 720", "1920 X 1080"}, 8},
        DefaultsCase{"noHd", {"320 X 240", "800 X 600"}, 14},
        DefaultsCase{"hdFirst", {"1280 X 720", "352 X 288"}, 4},
        DefaultsCase{"emptyList", {}, 8}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DeviceForm, LevelNamesStopAtTheConferenceMaximum)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ConfigVideo.ini"));
    Profile::WritePrivateProfileString(QStringLiteral("VideoParam"), QStringLiteral("LevelNum"),
                                       QStringLiteral("15"), ini);
    // Level n gets the name 256 * n followed by K, from 256K to 3840K, except level 2, whose name
    // is left empty to show that unnamed levels are skipped.
    for (int n = 1; n <= 15; ++n) {
        const QString name = n == 2 ? QString() : QStringLiteral("%1K").arg(256 * n);
        Profile::WritePrivateProfileString(QStringLiteral("VideoLevel-1-%1").arg(n),
                                           QStringLiteral("LevelName"), name, ini);
    }
    // Levels 1, 3 and 4 (256, 768, 1024); level 2 has no name.
    EXPECT_EQ(ReadLevelNames(ini, 1024), (QStringList{"256K", "768K", "1024K"}));
    // The maximum is inclusive: 1024 keeps "1024K" and 1023 drops it.
    EXPECT_EQ(ReadLevelNames(ini, 1023), (QStringList{"256K", "768K"}));
    // At most twelve levels are read.
    EXPECT_EQ(ReadLevelNames(ini, 100000).size(), 11);
    EXPECT_TRUE(ReadLevelNames(dir.filePath(QStringLiteral("missing.ini")), 4096).isEmpty());
}
