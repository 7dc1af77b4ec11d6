/*
 * Converts between a device-parameter block and the dialog's plain form in both directions,
 * without touching a widget. Filling decodes the packed name lists and turns stored bytes into
 * list selections; reading turns the selections back into bytes, with 255 in a byte standing for
 * -1 in the form. The frame size goes through its text instead of its index, because a camera's
 * own size list need not follow the size table. The level list must already be in the form when a
 * channel is filled, since no block carries it.
 */
#include "media/DeviceForm.h"

#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "media/DeviceNameList.h"
#include "platform/Profile.h"

#include <algorithm>

namespace DeviceFormRules {

namespace {

constexpr int kMaxLevelNames = 12;

// Keeps the order of the region, so that an index stored in the block selects the same entry here.
QStringList Names(const char *region, std::size_t size)
{
    QStringList names;
    for (const QByteArray &name : CDeviceNameList::Read(region, size))
        names.append(CTextConvert::GbkToWide(name));
    return names;
}

// No selection (-1) becomes 255, which Selection turns back into -1 for lists of up to 255
// entries.
std::uint8_t ByteOf(int selection)
{
    return static_cast<std::uint8_t>(selection < 0 ? 255 : selection);
}

} // namespace

// "1024K" runs through 1, 10, 102 and 1024, then stops at the K. The cap at 2^40 is applied after
// each digit, so even a very long run of digits cannot overflow the multiplication.
long long LeadingNumber(const QString &text)
{
    long long value = 0;
    for (QChar ch : text) {
        if (!ch.isDigit())
            break;
        value = std::min<long long>(value * 10 + ch.digitValue(), 1LL << 40);
    }
    return value;
}

// With three entries, 2 stays 2, 3 falls back to 0, and 255 or a negative value gives -1. An empty
// list gives -1 for every value.
int Selection(int wanted, int count)
{
    if (wanted <= count - 1)
        return wanted < 0 ? -1 : wanted;
    if (count == 0 || wanted == 255)
        return -1;
    return 0;
}

QString SizeText(int index)
{
    if (index < 0 || index >= kVideoSizeCount)
        return {};
    return QStringLiteral("%1 X %2").arg(kVideoSizes[index].width).arg(kVideoSizes[index].height);
}

// The comparison is exact, including the blanks and the capital X, so a size list must spell its
// entries as SizeText does.
int SizeIndexOfText(const QString &text)
{
    for (int i = 0; i < kVideoSizeCount; ++i) {
        if (SizeText(i) == text)
            return i;
    }
    return 255;
}

QStringList AllSizeTexts()
{
    QStringList texts;
    for (int i = 0; i < kVideoSizeCount; ++i)
        texts.append(SizeText(i));
    return texts;
}

void FillFromBlock(const ST_DEVICE_PARAM_BLOCK &block, DeviceForm &form)
{
    const ST_DEVICE_PARAM &p = block.param;
    form.captures = Names(block.captureNames, sizeof block.captureNames);
    form.capture = Selection(p.Capture, int(form.captures.size()));

    form.formats.clear();
    form.formatIds.clear();
    // An entry "006Name" gives the name "Name" and the id 6. Both lists grow together, so one
    // index serves both; ReadIntoBlock relies on that. An id that is no number becomes 0.
    for (const QByteArray &entry : CDeviceNameList::Read(block.formatNames,
                                                          sizeof block.formatNames)) {
        form.formats.append(CTextConvert::GbkToWide(entry.mid(3)));
        form.formatIds.append(entry.left(3).toInt());
    }
    form.format = Selection(p.Formate, int(form.formats.size()));

    form.players = Names(block.playbackNames, sizeof block.playbackNames);
    form.player = Selection(p.Player, int(form.players.size()));

    form.highLost = p.HighLost != 0;
    form.useTcp = p.UseTCP != 0;
    FillChannelPart(block, p.CurChannel, form);
}

void FillChannelPart(const ST_DEVICE_PARAM_BLOCK &block, int c, DeviceForm &form)
{
    if (c < 0 || c >= kMediaChannelCount)
        return;
    form.cameras = Names(block.cameraNames, sizeof block.cameraNames);
    // From here on the selected camera counts, not c: channel 5 with three camera names shows
    // camera 0 and therefore record 0.
    form.camera = Selection(c, int(form.cameras.size()));
    form.cameraEnabled = !form.cameras.isEmpty();
    form.cameraSettingsEnabled = form.cameraEnabled;

    // The camera list may name more cameras than there are channel records: those have no
    // inputs, sizes or settings to show.
    const int s = form.camera;
    const bool hasRecord = s >= 0 && s < kMediaChannelCount;
    form.inputs.clear();
    form.input = -1;
    if (hasRecord) {
        for (const QByteArray &name : CDeviceNameList::Read(block.inputNames[s],
                                                             sizeof block.inputNames[s])) {
            QV_LOG_DEBUG("UpdateDataVideoParam:nCurSel:%d %s", s, name.constData());
            form.inputs.append(CTextConvert::GbkToWide(name));
        }
        form.input = Selection(block.param.channels[s].Input, int(form.inputs.size()));
    }
    form.inputEnabled = !form.inputs.isEmpty();

    form.sizes.clear();
    form.size = -1;
    // Stays false without a channel record, so that ShowForm leaves the camera-control dialog's
    // values as they are.
    form.ptzValid = false;
    if (!hasRecord) {
        form.sizeEnabled = false;
        form.levelEnabled = false;
        form.cameraControlEnabled = false;
        return;
    }
    form.levelEnabled = true;
    form.cameraControlEnabled = true;
    form.sizes = Names(block.sizeNames[s], sizeof block.sizeNames[s]);
    const ST_CHANNEL_PARAM &record = block.param.channels[s];
    // The stored size is an index into the size table, not into this camera's list. Size 21 is
    // "1280 X 720"; if that text is third in the list, the selection is 2. A size the camera does
    // not offer selects its first entry, while 255 or an empty list selects none.
    int size = record.Size;
    if (size >= kVideoSizeCount)
        size = (size == 255 || form.sizes.isEmpty()) ? -1 : 0;
    if (size >= 0) {
        const int match = int(form.sizes.indexOf(SizeText(size)));
        form.size = match >= 0 ? match : (form.sizes.isEmpty() ? -1 : 0);
    }
    form.sizeEnabled = !form.sizes.isEmpty();

    // Stored levels start at 1 and list positions at 0, so level 5 is position 4, and a stored 0
    // selects nothing.
    form.level = Selection(int(record.LevelSelect) - 1, int(form.levels.size()));

    // The bytes are widened without a sign: "not set" arrives as 255, and ByteOf writes the same
    // 255 back.
    form.ptzValid = true;
    form.ptz.cameraType = record.CameraType;
    form.ptz.address = record.CommAddr;
    form.ptz.port = record.CommPort;
    form.ptz.baud = record.CameBtl;
}

void ReadIntoBlock(const DeviceForm &form, ST_DEVICE_PARAM_BLOCK &block)
{
    ST_DEVICE_PARAM &p = block.param;
    p.Capture = ByteOf(form.capture);
    p.Formate = ByteOf(form.format);
    // The id is taken from the list parallel to the shown names, or 255 when no format is
    // selected.
    p.FormateID = form.format >= 0 && form.format < form.formatIds.size()
                      ? std::uint8_t(form.formatIds[form.format])
                      : std::uint8_t(255);
    p.Player = ByteOf(form.player);
    // The form carries no values for AutoVol, VAD, AEC, ANS, AGC, LocalPlay and FirstSel; they get
    // these fixed values whatever the block held.
    p.AutoVol = 1;
    p.VAD = 1;
    p.HighLost = form.highLost ? 1 : 0;
    p.AEC = 1;
    p.ANS = 1;
    p.AGC = 1;
    p.LocalPlay = 0;
    p.UseTCP = form.useTcp ? 1 : 0;
    p.FirstSel = 0;
    p.CurChannel = ByteOf(form.camera);

    // Without a camera that has a record, just the audio header is written.
    const int s = form.camera;
    if (s < 0 || s >= kMediaChannelCount)
        return;
    ST_CHANNEL_PARAM &record = p.channels[s];
    record.Input = ByteOf(form.input);
    // The way back from list position to table index: position 2 showing "1280 X 720" is stored as
    // 21.
    record.Size = std::uint8_t(form.size >= 0 && form.size < form.sizes.size()
                                   ? SizeIndexOfText(form.sizes[form.size])
                                   : 255);
    // A level the list does not show (no level names, or none within the conference's bit
    // rate) keeps its value: 0 is no level at all, and owners refuse such a block.
    if (form.level >= 0)
        record.LevelSelect = std::uint8_t(form.level + 1);
    if (form.ptzValid) {
        record.CameraType = ByteOf(form.ptz.cameraType);
        record.CommAddr = std::uint16_t(form.ptz.address);
        record.CommPort = ByteOf(form.ptz.port);
        record.CameBtl = std::uint16_t(form.ptz.baud);
    }
}

void ApplyDefaults(ST_DEVICE_PARAM_BLOCK &block, const QStringList &sizeList)
{
    ST_DEVICE_PARAM &p = block.param;
    p.Capture = 0;
    p.Player = 0;
    // Format position and id are set as a fixed pair, without a look into the block's format
    // names. ReadIntoBlock later takes the id from the shown list again.
    p.Formate = 2;
    p.FormateID = 6;
    p.AutoVol = 1;
    p.VAD = 1;
    p.HighLost = 0;
    p.AEC = 1;
    p.ANS = 1;
    p.AGC = 1;
    p.LocalPlay = 0;

    // An empty list keeps index 8. A list without "1280 X 720" gives its last entry, so one ending
    // in "1920 X 1080" gives 23.
    std::uint8_t size = 8; // 640 x 480
    const qsizetype hd = sizeList.indexOf(QStringLiteral("1280 X 720"));
    if (!(hd > 0) && !sizeList.isEmpty())
        size = std::uint8_t(SizeIndexOfText(sizeList.last()));

    // Records from VideoCount on keep their values; the second bound protects the array if the
    // count is larger than eight.
    for (int c = 0; c < p.VideoCount && c < kMediaChannelCount; ++c) {
        ST_CHANNEL_PARAM &r = p.channels[c];
        r.Input = 255;
        r.Size = size;
        r.Codec = 0;
        r.EncodeMode = 1;
        r.FrameRate = 15;
        r.KeyInterval = 15;
        r.LevelSelect = 5;
        r.bitRateNormal = 0;
        r.qualityNormal = 60;
        r.bitRateBig = 0;
        r.qualityBig = 81;
        r.MaxBitrate = 0;
        r.CommPort = 0;
        r.CameraType = 0;
        r.NetStatus = 1;
        r.CommAddr = 0;
        r.CameBtl = 9600;
    }
}

QStringList ReadLevelNames(const QString &videoIniPath, int maxBitrate)
{
    QStringList names;
    const int count = std::min(Profile::GetPrivateProfileInt(QStringLiteral("VideoParam"),
                                                             QStringLiteral("LevelNum"), 1,
                                                             videoIniPath),
                               kMaxLevelNames);
    // The sections are numbered from 1. With a limit of 2048, "1024K" is listed and "4096K" is
    // left out; a count of 0 or less gives an empty list.
    for (int n = 1; n <= count; ++n) {
        const QString name = Profile::GetPrivateProfileString(
                                 QStringLiteral("VideoLevel-1-%1").arg(n),
                                 QStringLiteral("LevelName"), QString(), videoIniPath)
                                 .left(39);
        if (!name.isEmpty() && LeadingNumber(name) <= maxBitrate)
            names.append(name);
    }
    return names;
}

} // namespace DeviceFormRules
