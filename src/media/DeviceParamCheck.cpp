/*
 * Checks received device settings in two steps, each of which stops at the first value out of
 * range and gives a reason. ReadDeviceParamBlock checks the length and the two fields that index
 * the channel records, then hands out the block; CheckDeviceParam compares the settable part with
 * the owner's device lists.
 */
#include "media/DeviceParamCheck.h"

#include <cstring>

namespace {

// Returns false so that a check can set the reason and refuse in one statement; the reason is
// optional.
bool Fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

// An index into a list of `count` entries; index 0 stands for "the first" also when the owner
// has no device of the kind.
bool IndexFits(int index, int count)
{
    return index == 0 || index < count;
}

// A signed byte that is either "not set" (-1), "none" (0) or 1..max.
bool OptionalFits(std::uint8_t value, int max)
{
    // The cast makes 255 count as -1, which passes, while 254 becomes -2 and is refused.
    const int v = static_cast<std::int8_t>(value);
    return v >= -1 && v <= max;
}

} // namespace

bool CheckDeviceParam(const ST_DEVICE_PARAM &p, const DeviceParamLimits &limits, QString *why)
{
    // This comes first because the loop below runs up to VideoCount; maxVideoCount must therefore
    // not exceed the eight records.
    if (p.VideoCount > limits.maxVideoCount)
        return Fail(why, QStringLiteral("VideoCount %1").arg(p.VideoCount));
    if (!IndexFits(p.Capture, limits.captureDevices))
        return Fail(why, QStringLiteral("Capture %1").arg(p.Capture));
    if (!IndexFits(p.Player, limits.playbackDevices))
        return Fail(why, QStringLiteral("Player %1").arg(p.Player));
    if (!IndexFits(p.Formate, limits.audioFormats))
        return Fail(why, QStringLiteral("Formate %1").arg(p.Formate));
    // With no cameras at all, current channel 0 still passes.
    if (!IndexFits(p.CurChannel, p.VideoCount))
        return Fail(why, QStringLiteral("current channel %1").arg(p.CurChannel));
    for (int c = 0; c < p.VideoCount; ++c) {
        const ST_CHANNEL_PARAM &r = p.channels[c];
        const QString where = QStringLiteral("channel %1 ").arg(c);
        if (r.Input != 255 && r.Input >= 16)
            return Fail(why, where + QStringLiteral("Input %1").arg(r.Input));
        if (r.Size != 255 && r.Size >= kVideoSizeCount)
            return Fail(why, where + QStringLiteral("Size %1").arg(r.Size));
        // Levels count from 1, so 0 is refused here.
        if (r.LevelSelect < 1 || r.LevelSelect > limits.levels)
            return Fail(why, where + QStringLiteral("LevelSelect %1").arg(r.LevelSelect));
        if (r.MaxBitrate > limits.levels)
            return Fail(why, where + QStringLiteral("MaxBitrate %1").arg(r.MaxBitrate));
        if (r.NetStatus > 3)
            return Fail(why, where + QStringLiteral("NetStatus %1").arg(r.NetStatus));
        if (!OptionalFits(r.CommPort, 9))
            return Fail(why, where + QStringLiteral("CommPort %1").arg(r.CommPort));
        if (!OptionalFits(r.CameraType, 10))
            return Fail(why, where + QStringLiteral("CameraType %1").arg(r.CameraType));
    }
    return true;
}

bool ReadDeviceParamBlock(const void *data, std::size_t length, ST_DEVICE_PARAM_BLOCK &block,
                          QString *why)
{
    // The exact length is what allows the fixed-size copy below.
    if (!data || length != sizeof(ST_DEVICE_PARAM_BLOCK))
        return Fail(why, QStringLiteral("length %1").arg(length));
    // The checks run on a local copy, so a refused block leaves the caller's one unchanged.
    ST_DEVICE_PARAM_BLOCK copy;
    std::memcpy(&copy, data, sizeof copy);
    if (copy.param.VideoCount > kMediaChannelCount)
        return Fail(why, QStringLiteral("VideoCount %1").arg(copy.param.VideoCount));
    if (copy.param.CurChannel >= kMediaChannelCount)
        return Fail(why, QStringLiteral("current channel %1").arg(copy.param.CurChannel));
    block = copy;
    return true;
}
