/*
 * Moves the audio and video settings between two ini files and a parameter block held in memory.
 * Read fills the block from the video ini, limits the device choices by the counts it is given,
 * and builds the maximum-bitrate table from level names in the client ini; Write stores the block
 * back and puts the audio endpoint ids in the client ini. SelectLevelSet decides which level names
 * the next Read loads, so it has to be called before Read to count there, and Reset returns the
 * set to 1. ReadChannel handles one channel section and uses LoadVideoLevels for its qualities and
 * bitrates.
 */
#include "media/MediaConfig.h"

#include "foundation/StringSplit.h"
#include "media/DeviceForm.h"
#include "platform/Profile.h"

#include <algorithm>

namespace {

const QString kAudio = QStringLiteral("AudioConfig");
const QString kVideoParam = QStringLiteral("VideoParam");

// Sections count from 1 while channels count from 0: channel 0 is VideoConfig-1.
QString ChannelSection(int channel)
{
    return QStringLiteral("VideoConfig-%1").arg(channel + 1);
}

// Both numbers go in unshifted, so set 1, level 3 is VideoLevel-1-3.
QString LevelSection(int levelSet, int level)
{
    return QStringLiteral("VideoLevel-%1-%2").arg(levelSet).arg(level);
}

} // namespace

CMediaConfig::CMediaConfig(Paths paths) : m_paths(std::move(paths)) {}

// The paths survive, so a Read can follow directly. Read alone leaves the records of channels it
// does not reach as they were; this clears them.
void CMediaConfig::Reset()
{
    m_param = {};
    m_fecLevel = 3;
    m_maxBitrate.fill(0);
    m_levelSet = 1;
    m_screenStreamChannel = -1;
}

void CMediaConfig::Read(const Inputs &inputs)
{
    const QString &video = m_paths.videoIni;
    auto readInt = [&video](const QString &section, const char *key, int def) {
        return Profile::GetPrivateProfileInt(section, QLatin1String(key), def, video);
    };

    m_param.Capture = std::uint8_t(readInt(kAudio, "Capture", 0));
    // The index is checked after the cast to 8 bits: a stored -1 has become 255 and falls back to
    // device 0, like the index of a device that is gone. A device count of 0 gives 0 as well.
    if (m_param.Capture >= inputs.captureDevices)
        m_param.Capture = 0;
    m_param.Formate = std::uint8_t(readInt(kAudio, "Formate", 0));
    m_param.FormateID = std::uint8_t(readInt(kAudio, "FormateID", 6));
    m_param.Player = std::uint8_t(readInt(kAudio, "Player", 0));
    if (m_param.Player >= inputs.playbackDevices)
        m_param.Player = 0;
    m_param.VAD = std::uint8_t(readInt(kAudio, "VAD", 1));
    m_param.AutoVol = std::uint8_t(readInt(kAudio, "AutoVol", 1));
    m_param.HighLost = std::uint8_t(readInt(kAudio, "HighLost", 0));
    // The FEC level is kept outside the block, and Write does not store it.
    m_fecLevel = std::uint8_t(readInt(kAudio, "FECLevel", 3));
    m_param.AEC = std::uint8_t(readInt(kAudio, "AEC", 1));
    m_param.ANS = std::uint8_t(readInt(kAudio, "ANS", 1));
    m_param.AGC = std::uint8_t(readInt(kAudio, "AGC", 0));
    m_param.LocalPlay = std::uint8_t(readInt(kAudio, "LocalPlay", 0));

    // The level names (their numbers are the maximum bitrates) live in Client.ini.
    const int levelNum = std::clamp(readInt(kVideoParam, "LevelNum", 1), 0, kMaxLevels);
    // Clearing first keeps entries of a longer earlier list from surviving. Entry 0 stays 0
    // because the levels count from 1.
    m_maxBitrate.fill(0);
    for (int i = 1; i <= levelNum; ++i) {
        const QString name = Profile::GetPrivateProfileString(
                                 LevelSection(m_levelSet, i), QStringLiteral("LevelName"),
                                 QString(), m_paths.clientIni)
                                 .left(40);
        // A leading number of 70000 is capped at 65535 instead of wrapping to 4464; an empty name
        // leaves the entry at 0.
        if (!name.isEmpty())
            m_maxBitrate[std::size_t(i)] =
                std::uint16_t(std::min<long long>(DeviceFormRules::LeadingNumber(name), 0xFFFF));
    }

    // UseTCP comes from the caller and FirstSel starts at 0, whatever an earlier Write stored in
    // the file.
    m_param.UseTCP = inputs.useTcp;
    m_param.FirstSel = 0;
    m_param.CurChannel = std::uint8_t(readInt(kVideoParam, "Capture", 0));
    m_param.VideoCount = std::uint8_t(std::clamp(inputs.cameras, 0, kMediaChannelCount));

    // The channels are read in ascending order, so the highest one with ScreenStreamParam 1 is
    // remembered; -1 remains when there is none.
    m_screenStreamChannel = -1;
    for (int c = 0; c < m_param.VideoCount && c < kBroadcastChannel; ++c)
        ReadChannel(c, m_param.channels[c], false);
    // The broadcast channel has its own section and is read even when there is no camera.
    ReadChannel(kBroadcastChannel, m_param.channels[kBroadcastChannel], true);

    // This limit comes after the loop, so records beyond the first can be loaded although the
    // count ends at 1. Write follows the count and then leaves the sections of those channels as
    // they are.
    if (inputs.singleCamera)
        m_param.VideoCount = std::min<std::uint8_t>(m_param.VideoCount, 1);
}

void CMediaConfig::ReadChannel(int channel, ST_CHANNEL_PARAM &r, bool broadcast)
{
    const QString section = ChannelSection(channel);
    auto readInt = [this, &section](const char *key, int def) {
        return Profile::GetPrivateProfileInt(section, QLatin1String(key), def, m_paths.videoIni);
    };
    r.Input = std::uint8_t(readInt("Input", 0));
    r.Size = std::uint8_t(readInt("Size", 1));
    // Sizes of 24 and above become 8, and so does a stored -1, which the cast has made 255. The
    // broadcast channel keeps its value unchecked.
    if (!broadcast && r.Size > 23)
        r.Size = 8;
    r.Codec = std::uint8_t(readInt("Codec", 0));
    r.EncodeMode = std::uint8_t(readInt("EncodeMode", broadcast ? 0 : 1));
    r.FrameRate = std::uint8_t(readInt("FrameRate", 15));
    r.KeyInterval = std::uint8_t(readInt("KeyInterval", 15));
    r.LevelSelect = std::uint8_t(readInt("LevelSelect", 1));
    // Needs Codec and LevelSelect from the lines above. The records take their values from set 1,
    // independent of m_levelSet.
    LoadVideoLevels(r.LevelSelect, r.Codec, r, 1);
    // The default -1 is held as 255 in the unsigned field, here and in CameraType; Write casts
    // both back to signed so that the file shows -1 again.
    r.CommPort = std::uint8_t(readInt("CommPort", -1));
    r.CameraType = std::uint8_t(readInt("CameraType", -1));
    r.NetStatus = std::uint8_t(readInt("NetStatus", 1));
    r.MaxBitrate = std::uint16_t(readInt("MaxBitrate", 0));
    r.CommAddr = std::uint16_t(readInt("CommAddr", 0));
    r.CameBtl = std::uint16_t(readInt("CameBtl", 9600));
    // The broadcast record keeps its AutoVideoParam and ScreenStreamParam, and it cannot become
    // the screen-stream channel.
    if (broadcast)
        return;
    r.AutoVideoParam = std::uint8_t(readInt("AutoVideoParam", 0));
    r.ScreenStreamParam = std::uint8_t(readInt("ScreenStreamParam", 0));
    if (r.ScreenStreamParam == 1)
        m_screenStreamChannel = channel;
}

void CMediaConfig::Write(const QString *playbackEndpoint, const QString *captureEndpoint) const
{
    const QString &video = m_paths.videoIni;
    auto write = [&video](const QString &section, const char *key, int value) {
        Profile::WritePrivateProfileString(section, QLatin1String(key), QString::number(value),
                                           video);
    };
    const ST_DEVICE_PARAM &p = m_param;
    write(kAudio, "Capture", p.Capture);
    write(kAudio, "Formate", p.Formate);
    write(kAudio, "FormateID", p.FormateID);
    write(kAudio, "Player", p.Player);
    // A null pointer keeps the id that is already in the file; the same holds for the capture id
    // below.
    if (playbackEndpoint)
        Profile::WritePrivateProfileString(kAudio, QStringLiteral("playDevId"), *playbackEndpoint,
                                           m_paths.clientIni);
    if (captureEndpoint)
        Profile::WritePrivateProfileString(kAudio, QStringLiteral("capDevId"), *captureEndpoint,
                                           m_paths.clientIni);
    // The user's switches are saved as they are, not replaced by fixed values.
    write(kAudio, "VAD", p.VAD);
    write(kAudio, "AutoVol", p.AutoVol);
    write(kAudio, "HighLost", p.HighLost);
    write(kAudio, "AEC", p.AEC);
    write(kAudio, "ANS", p.ANS);
    write(kAudio, "AGC", p.AGC);
    write(kAudio, "LocalPlay", p.LocalPlay);

    write(kVideoParam, "VideoCount", p.VideoCount);
    write(kVideoParam, "FirstSel", p.FirstSel);
    write(kVideoParam, "Capture", p.CurChannel);
    write(kVideoParam, "UseTCP", p.UseTCP);

    // Stopping at the count leaves the sections of absent cameras untouched, so their settings are
    // still there when the cameras return. The broadcast section is not written.
    for (int c = 0; c < p.VideoCount && c < kBroadcastChannel; ++c) {
        const ST_CHANNEL_PARAM &r = p.channels[c];
        const QString section = ChannelSection(c);
        write(section, "Input", r.Input);
        write(section, "Size", r.Size);
        write(section, "Codec", r.Codec);
        write(section, "EncodeMode", r.EncodeMode);
        write(section, "FrameRate", r.FrameRate);
        write(section, "KeyInterval", r.KeyInterval);
        write(section, "LevelSelect", r.LevelSelect);
        write(section, "CommPort", std::int8_t(r.CommPort));
        write(section, "CameraType", std::int8_t(r.CameraType));
        write(section, "NetStatus", r.NetStatus);
        write(section, "MaxBitrate", r.MaxBitrate);
        write(section, "CommAddr", r.CommAddr);
        write(section, "CameBtl", r.CameBtl);
        write(section, "AutoVideoParam", r.AutoVideoParam);
        write(section, "ScreenStreamParam", r.ScreenStreamParam);
    }
}

void CMediaConfig::LoadVideoLevels(std::uint8_t level, std::uint8_t codec,
                                   ST_CHANNEL_PARAM &record, int levelSet) const
{
    // Only H.264 has level values; other codecs keep what the record holds.
    if (codec != 0)
        return;
    // Without the key, the default gives 85 and 75 as the big and normal quality, and 300 and 100
    // as the big and normal bitrate.
    const QByteArray text = Profile::GetPrivateProfileString(LevelSection(levelSet, level),
                                                             QStringLiteral("H264"),
                                                             QStringLiteral("85,75,300,100"),
                                                             m_paths.videoIni)
                                .left(50)
                                .toLatin1();
    if (text.isEmpty())
        return;
    QByteArrayList parts;
    // An empty field is a field: "85,,300,100" leaves the normal quality at 0.
    if (SplitCStringA(text, parts, ",") <= 3)
        return;
    // Nothing is stored before the field count is known, so a short text cannot leave a record
    // half filled. A field that is no number becomes 0, and fields after the fourth are ignored.
    record.qualityBig = std::uint8_t(parts[0].trimmed().toInt());
    record.qualityNormal = std::uint8_t(parts[1].trimmed().toInt());
    record.bitRateBig = std::uint16_t(parts[2].trimmed().toInt());
    record.bitRateNormal = std::uint16_t(parts[3].trimmed().toInt());
}

void CMediaConfig::SelectLevelSet(int width, int /*height*/)
{
    // A width of 720 picks set 2; a following 1920 or 500 matches no branch and leaves it at 2.
    if (width <= 352)
        m_levelSet = 1;
    else if (width >= 640 && width <= 800)
        m_levelSet = 2;
    else if (width >= 1024 && width <= 1280)
        m_levelSet = 3;
}

void CMediaConfig::GetVideoSize(int sizeIndex, int *width, int *height)
{
    VideoSize size{320, 240};
    if (sizeIndex >= 0 && sizeIndex < kVideoSizeCount)
        size = kVideoSizes[sizeIndex];
    // Either pointer may be null when the caller wants one dimension.
    if (width)
        *width = size.width;
    if (height)
        *height = size.height;
}

std::uint16_t CMediaConfig::MaxBitrate(int level) const
{
    // Level 20 is still a valid index because the array has 21 entries. A level whose name was
    // empty or not loaded gives 0 too, so 0 does not tell the two cases apart.
    if (level < 0 || level > kMaxLevels)
        return 0;
    return m_maxBitrate[std::size_t(level)];
}
