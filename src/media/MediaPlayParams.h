#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The play record of a media file handed to the media library with StartVideo on the broadcast
// channel; from byte 512 on it is also what every playback command of the file source takes.
struct MediaPlayParams
{
    char16_t path[256];             // UTF-16, NUL-terminated, at most 255 characters
    std::uint32_t notifyWindow;     // window handle number told about the playback
    std::uint32_t notifyMessage;
    double duration;                // seconds, written by the library
    std::uint8_t reserved1[40];
    std::uint32_t videoWidth;
    std::uint32_t videoHeight;
    std::uint8_t reserved2[28];
    std::uint32_t paused;
    double position;                // seconds
    std::int32_t volume;            // 0 full, down to -10000
    std::uint32_t reserved3;
};
#pragma pack(pop)

static_assert(sizeof(MediaPlayParams) == 624);
static_assert(offsetof(MediaPlayParams, notifyWindow) == 512);
static_assert(offsetof(MediaPlayParams, notifyMessage) == 516);
static_assert(offsetof(MediaPlayParams, duration) == 520);
static_assert(offsetof(MediaPlayParams, videoWidth) == 568);
static_assert(offsetof(MediaPlayParams, videoHeight) == 572);
static_assert(offsetof(MediaPlayParams, paused) == 604);
static_assert(offsetof(MediaPlayParams, position) == 608);
static_assert(offsetof(MediaPlayParams, volume) == 616);
