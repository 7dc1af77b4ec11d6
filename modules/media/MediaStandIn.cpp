// The exported functions of the media library stand-in.
#include "StandInChannel.h"
#include "StandInDevices.h"
#include "StandInHost.h"

#include "interfaces/MediaExports.h"

#include <cstring>

// Gives the media library its C interface: channels are created and released here, and devices and
// audio formats are listed by a count and a lookup by index. The functions keep no state of their
// own except a fixed name list; they pass calls on to StandInChannel, StandInDevices and
// StandInHost. C linkage keeps the names unmangled, and default visibility exports them even from
// a build that hides its symbols.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

// The caller owns the channel and gives it back through RIDazav_ReleaseChannel. Kind 0 passes true
// to the channel, every other value false.
QV_EXPORT IMediaChannel *RIDazav_CreateChannel(int kind)
{
    return new StandInChannel(kind == 0);
}

QV_EXPORT void RIDazav_ReleaseChannel(IMediaChannel *channel)
{
    // The cast is unchecked, so only a channel from RIDazav_CreateChannel may come here; null does
    // nothing.
    delete static_cast<StandInChannel *>(channel);
}

QV_EXPORT int RIDazav_GetCaptureDeviceCount()
{
    return StandInDevices::Present(StandInDevices::Kind::Capture,
                                   int(StandInDevices::CaptureDevices().size()));
}

QV_EXPORT int RIDazav_GetCaptureDeviceName(int index, char16_t *name, int capacity)
{
    return StandInDevices::CopyName(StandInDevices::CaptureDevices(), index, name, capacity);
}

QV_EXPORT std::uint8_t RIDazav_GetAudioFormatCount()
{
    return std::uint8_t(StandInDevices::AudioFormats().size());
}

QV_EXPORT int RIDazav_GetAudioFormat(std::uint8_t index, std::uint8_t *id, char *name,
                                     int capacity)
{
    const auto &formats = StandInDevices::AudioFormats();
    // The index is checked before it is used. The capacity must also hold the terminating zero: a
    // name of 5 characters needs at least 6. The id is optional, the name is not.
    if (index >= formats.size() || !name || capacity <= formats[index].name.size())
        return 0;
    if (id)
        *id = formats[index].id;
    std::memcpy(name, formats[index].name.constData(), std::size_t(formats[index].name.size()) + 1);
    return 1;
}

QV_EXPORT int RIDazav_GetPlaybackDeviceCount()
{
    return StandInDevices::Present(StandInDevices::Kind::Playback,
                                   int(StandInDevices::PlaybackDevices().size()));
}

QV_EXPORT int RIDazav_GetPlaybackDeviceName(int index, char16_t *name, int capacity)
{
    return StandInDevices::CopyName(StandInDevices::PlaybackDevices(), index, name, capacity);
}

QV_EXPORT int RIDazav_GetDeviceCount4()
{
    return 0;
}

QV_EXPORT int RIDazav_GetDeviceName4(int, char *, int)
{
    return 0;
}

QV_EXPORT int RIDazav_GetCameraCount()
{
    // Without a camera the stand-in still offers one capture channel, whose own source shows
    // the test picture.
    return StandInDevices::Present(StandInDevices::Kind::Camera,
                                   std::max<int>(1, int(StandInDevices::Cameras().size())));
}

// Not in the original library: tests simulate unplugging the last device of a kind (0 audio
// capture, 1 playback, 2 camera), and plugging every one in again, as the counts report them.
QV_EXPORT void RIDazav_SimulateUnplug(int kind)
{
    // Other numbers are ignored, so that the cast yields only the three kinds.
    if (kind >= 0 && kind <= 2)
        StandInDevices::Unplug(StandInDevices::Kind(kind));
}

QV_EXPORT void RIDazav_SimulateReplugAll()
{
    StandInDevices::ReplugAll();
}

QV_EXPORT int RIDazav_GetCameraName(int index, char16_t *name, int capacity)
{
    const QStringList &cameras = StandInDevices::Cameras();
    // Gives the single channel that RIDazav_GetCameraCount reports without a camera a name at
    // index 0.
    if (cameras.isEmpty()) {
        static const QStringList testCamera = {QStringLiteral("Test picture")};
        return StandInDevices::CopyName(testCamera, index, name, capacity);
    }
    return StandInDevices::CopyName(cameras, index, name, capacity);
}

QV_EXPORT void RIDazav_SetWindowHost(IMediaWindowHost *host)
{
    StandInHost::Instance().SetWindowHost(host);
}
