#pragma once

#include <cstdint>

class IMediaChannel;
class IMediaWindowHost;

// The plain functions of the media library. The original library exports them by ordinal
// only; here they have fixed names. The library file is named in the module table
// (ModuleExports.h, ModuleKind::Media).
extern "C" {
// Ordinals 1, 2: kind 0 makes channel 0 (with the audio engine), 1 any other channel.
using PFN_RIDazav_CreateChannel = IMediaChannel *(*)(int kind);
using PFN_RIDazav_ReleaseChannel = void (*)(IMediaChannel *channel);
// Ordinals 5, 6: audio capture devices; names in UTF-16, > 0 on success.
using PFN_RIDazav_GetCaptureDeviceCount = int (*)();
using PFN_RIDazav_GetCaptureDeviceName = int (*)(int index, char16_t *name, int capacity);
// Ordinals 7, 8: audio formats; narrow names with a format id; non-zero on success.
using PFN_RIDazav_GetAudioFormatCount = std::uint8_t (*)();
using PFN_RIDazav_GetAudioFormat = int (*)(std::uint8_t index, std::uint8_t *id, char *name,
                                           int capacity);
// Ordinals 9, 10: audio playback devices.
using PFN_RIDazav_GetPlaybackDeviceCount = int (*)();
using PFN_RIDazav_GetPlaybackDeviceName = int (*)(int index, char16_t *name, int capacity);
// Ordinals 11, 12: a fourth device list; narrow names.
using PFN_RIDazav_GetDeviceCount4 = int (*)();
using PFN_RIDazav_GetDeviceName4 = int (*)(int index, char *name, int capacity);
// Ordinals 13, 14: cameras.
using PFN_RIDazav_GetCameraCount = int (*)();
using PFN_RIDazav_GetCameraName = int (*)(int index, char16_t *name, int capacity);
// Not in the original library: the client's window host, set before the first channel is
// made (see IMediaWindowHost.h); null removes it.
using PFN_RIDazav_SetWindowHost = void (*)(IMediaWindowHost *host);
}

inline constexpr const char kRIDazavCreateChannel[] = "RIDazav_CreateChannel";
inline constexpr const char kRIDazavReleaseChannel[] = "RIDazav_ReleaseChannel";
inline constexpr const char kRIDazavGetCaptureDeviceCount[] = "RIDazav_GetCaptureDeviceCount";
inline constexpr const char kRIDazavGetCaptureDeviceName[] = "RIDazav_GetCaptureDeviceName";
inline constexpr const char kRIDazavGetAudioFormatCount[] = "RIDazav_GetAudioFormatCount";
inline constexpr const char kRIDazavGetAudioFormat[] = "RIDazav_GetAudioFormat";
inline constexpr const char kRIDazavGetPlaybackDeviceCount[] = "RIDazav_GetPlaybackDeviceCount";
inline constexpr const char kRIDazavGetPlaybackDeviceName[] = "RIDazav_GetPlaybackDeviceName";
inline constexpr const char kRIDazavGetDeviceCount4[] = "RIDazav_GetDeviceCount4";
inline constexpr const char kRIDazavGetDeviceName4[] = "RIDazav_GetDeviceName4";
inline constexpr const char kRIDazavGetCameraCount[] = "RIDazav_GetCameraCount";
inline constexpr const char kRIDazavGetCameraName[] = "RIDazav_GetCameraName";
inline constexpr const char kRIDazavSetWindowHost[] = "RIDazav_SetWindowHost";
