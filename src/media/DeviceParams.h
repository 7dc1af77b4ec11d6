#pragma once

#include "interfaces/SubCommandCodes.h"

#include <cstddef>
#include <cstdint>

// The local audio and video settings as they travel between clients and to the device dialog.
// Packed, multi-byte numbers little-endian.


constexpr int kMediaChannelCount = 8;
constexpr int kBroadcastChannel = 7;
constexpr int kVideoSizeCount = 24;

#pragma pack(push, 1)

// One channel record, stored in ConfigVideo.ini [VideoConfig-N] (N = channel + 1).
struct ST_CHANNEL_PARAM
{
    std::uint8_t Input;             // input index; 255 none
    std::uint8_t Size;              // frame size index 0..23; 255 none
    std::uint8_t Codec;             // 0 H.264
    std::uint8_t EncodeMode;
    std::uint8_t FrameRate;
    std::uint8_t KeyInterval;
    std::uint8_t LevelSelect;       // 1-based video level
    std::uint16_t bitRateNormal;
    std::uint8_t qualityNormal;
    std::uint16_t bitRateBig;
    std::uint8_t qualityBig;
    std::uint16_t MaxBitrate;       // index into the max-bitrate table
    std::uint8_t CommPort;          // read as signed: -1 not set, <= 0 no camera
    std::uint8_t CameraType;        // read as signed: -1 not set, <= 0 no camera; else type + 1
    std::uint8_t NetStatus;         // 0..3
    std::uint16_t CommAddr;
    std::uint16_t CameBtl;          // baud rate
    std::uint8_t AutoVideoParam;
    std::uint8_t ScreenStreamParam; // 1: the channel carries the screen stream
};

// The settable part: a 15-byte audio header and eight channel records.
struct ST_DEVICE_PARAM
{
    std::uint8_t Capture;           // audio capture device index
    std::uint8_t Player;            // audio playback device index
    std::uint8_t Formate;           // audio format index
    std::uint8_t FormateID;         // id of that format
    std::uint8_t AutoVol;
    std::uint8_t VAD;
    std::uint8_t HighLost;
    std::uint8_t AEC;
    std::uint8_t ANS;
    std::uint8_t AGC;
    std::uint8_t LocalPlay;
    std::uint8_t VideoCount;        // capture channels in use, 0..8
    std::uint8_t FirstSel;
    std::uint8_t CurChannel;        // [VideoParam] "Capture"
    std::uint8_t UseTCP;
    ST_CHANNEL_PARAM channels[kMediaChannelCount];
};

// The whole block: the settable part and the name lists of the owner's devices. Each list is
// GBK texts ended by NUL, one after another from the region's start, zero after the last.
struct ST_DEVICE_PARAM_BLOCK
{
    ST_DEVICE_PARAM param;
    char cameraNames[400];
    char deviceNames4[100];
    char inputNames[kMediaChannelCount][250];
    char sizeNames[kMediaChannelCount][128];
    char captureNames[250];
    char playbackNames[250];
    char formatNames[250];          // "%03d%s": format id, then its name
};

#pragma pack(pop)

static_assert(sizeof(ST_CHANNEL_PARAM) == 24);
static_assert(offsetof(ST_CHANNEL_PARAM, Input) == 0);
static_assert(offsetof(ST_CHANNEL_PARAM, Size) == 1);
static_assert(offsetof(ST_CHANNEL_PARAM, Codec) == 2);
static_assert(offsetof(ST_CHANNEL_PARAM, EncodeMode) == 3);
static_assert(offsetof(ST_CHANNEL_PARAM, FrameRate) == 4);
static_assert(offsetof(ST_CHANNEL_PARAM, KeyInterval) == 5);
static_assert(offsetof(ST_CHANNEL_PARAM, LevelSelect) == 6);
static_assert(offsetof(ST_CHANNEL_PARAM, bitRateNormal) == 7);
static_assert(offsetof(ST_CHANNEL_PARAM, qualityNormal) == 9);
static_assert(offsetof(ST_CHANNEL_PARAM, bitRateBig) == 10);
static_assert(offsetof(ST_CHANNEL_PARAM, qualityBig) == 12);
static_assert(offsetof(ST_CHANNEL_PARAM, MaxBitrate) == 13);
static_assert(offsetof(ST_CHANNEL_PARAM, CommPort) == 15);
static_assert(offsetof(ST_CHANNEL_PARAM, CameraType) == 16);
static_assert(offsetof(ST_CHANNEL_PARAM, NetStatus) == 17);
static_assert(offsetof(ST_CHANNEL_PARAM, CommAddr) == 18);
static_assert(offsetof(ST_CHANNEL_PARAM, CameBtl) == 20);
static_assert(offsetof(ST_CHANNEL_PARAM, AutoVideoParam) == 22);
static_assert(offsetof(ST_CHANNEL_PARAM, ScreenStreamParam) == 23);

static_assert(sizeof(ST_DEVICE_PARAM) == 207);
static_assert(offsetof(ST_DEVICE_PARAM, VideoCount) == 11);
static_assert(offsetof(ST_DEVICE_PARAM, FirstSel) == 12);
static_assert(offsetof(ST_DEVICE_PARAM, CurChannel) == 13);
static_assert(offsetof(ST_DEVICE_PARAM, UseTCP) == 14);
static_assert(offsetof(ST_DEVICE_PARAM, channels) == 15);

static_assert(sizeof(ST_DEVICE_PARAM_BLOCK) == 4481);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, cameraNames) == 207);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, deviceNames4) == 607);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, inputNames) == 707);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, sizeNames) == 2707);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, captureNames) == 3731);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, playbackNames) == 3981);
static_assert(offsetof(ST_DEVICE_PARAM_BLOCK, formatNames) == 4231);

// The frame sizes by index, the same in every client.
struct VideoSize
{
    int width;
    int height;
};
inline constexpr VideoSize kVideoSizes[kVideoSizeCount] = {
    {160, 120}, {176, 144}, {320, 176}, {320, 240}, {352, 288}, {432, 240},
    {544, 288}, {640, 360}, {640, 480}, {704, 576}, {720, 480}, {720, 576},
    {752, 416}, {800, 448}, {800, 600}, {864, 480}, {960, 544}, {960, 720},
    {1024, 576}, {1024, 768}, {1184, 656}, {1280, 720}, {1280, 960}, {1920, 1080},
};

// A channel record names a pan/tilt/zoom camera when its port and type are both above 0.
inline bool HasPtzCamera(const ST_CHANNEL_PARAM &record)
{
    return static_cast<std::int8_t>(record.CameraType) > 0
           && static_cast<std::int8_t>(record.CommPort) > 0;
}
