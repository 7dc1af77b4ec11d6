#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The play parameters of a media file broadcast on channel 7 (IVideoCapture::StartPlay). The
// library writes the duration and the position back into it; from byte 512 on it is the part
// the playback commands take.
struct MediaPlayParams
{
    static constexpr int kMaxPathChars = 255;
    static constexpr std::uint32_t kNotifyMessage = 2030;

    char16_t path[256];            // 0: UTF-16, NUL-terminated
    std::uint32_t notifyWindow;    // 512: the handle value of the window told about the file
    std::uint32_t notifyMessage;   // 516: kNotifyMessage
    double duration;               // 520: seconds
    std::uint8_t reserved528[40];  // 528
    std::uint32_t videoWidth;      // 568
    std::uint32_t videoHeight;     // 572
    std::uint8_t reserved576[28];  // 576
    std::uint32_t paused;          // 604: 1 paused, 0 playing
    double position;               // 608: seconds
    std::int32_t volume;           // 616: 0 full, down to -10000
    std::uint32_t reserved620;     // 620
};
#pragma pack(pop)

static_assert(sizeof(MediaPlayParams) == 624);
static_assert(offsetof(MediaPlayParams, notifyWindow) == 512);
static_assert(offsetof(MediaPlayParams, duration) == 520);
static_assert(offsetof(MediaPlayParams, videoWidth) == 568);
static_assert(offsetof(MediaPlayParams, paused) == 604);
static_assert(offsetof(MediaPlayParams, position) == 608);
static_assert(offsetof(MediaPlayParams, volume) == 616);
