#pragma once

#include "platform/WinTypes.h"

#include <vector>

// The items of a video window's menu and their states.
struct VideoMenuItem
{
    UINT id = 0;
    unsigned textId = 0;
    bool enabled = true;
    bool checked = false;
};

struct VideoMenuState
{
    bool confOpen = false; // chair or administrator
    int conferenceMode = 0;
    bool hasSource = false;
    bool ownOrPrivileged = false; // the window shows an own channel, or the user is privileged
    bool cameraPanelOpen = false;
    int displayMode = 1; // 1 fill, 2 keep 4:3, 3 keep 16:9
};

std::vector<VideoMenuItem> BuildVideoMenu(const VideoMenuState &state);

// Language texts of the items and of the video window.
namespace VideoTexts {
constexpr unsigned kDeviceSettings = 6100;
constexpr unsigned kCameraPanel = 6103;
constexpr unsigned kSnapshot = 6106;
constexpr unsigned kFill = 6109;
constexpr unsigned kKeep43 = 6112;
constexpr unsigned kKeep169 = 6115;
constexpr unsigned kNoVideo = 6118;
constexpr unsigned kSnapshotSaved = 6121;
constexpr unsigned kSnapshotFailed = 6124;
constexpr unsigned kSnapshotFolder = 6127;
constexpr unsigned kSpeakerLimit = 2245;
} // namespace VideoTexts
