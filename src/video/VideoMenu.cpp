/*
 * Builds a video window's menu from the given state alone; the device item leads when the
 * conference is open or in mode 2, and the three display modes always close the list.
 */
#include "video/VideoMenu.h"

#include "media/VideoMessages.h"

std::vector<VideoMenuItem> BuildVideoMenu(const VideoMenuState &s)
{
    std::vector<VideoMenuItem> items;
    auto device = VideoMenuItem{IDM_VIDEO_DEVICE, VideoTexts::kDeviceSettings, s.ownOrPrivileged};
    if (s.confOpen) {
        items.push_back(device);
        items.push_back(
            {IDM_VIDEO_CAMERA, VideoTexts::kCameraPanel, s.ownOrPrivileged, s.cameraPanelOpen});
        items.push_back({IDM_VIDEO_SNAPSHOT, VideoTexts::kSnapshot, s.hasSource});
    } else if (s.conferenceMode == 2) {
        items.push_back(device);
    }
    // At most one mode is checked: displayMode 2 with a source checks the second.
    items.push_back(
        {IDM_VIDEO_FILL, VideoTexts::kFill, s.hasSource, s.hasSource && s.displayMode == 1});
    items.push_back(
        {IDM_VIDEO_KEEP43, VideoTexts::kKeep43, s.hasSource, s.hasSource && s.displayMode == 2});
    items.push_back(
        {IDM_VIDEO_KEEP169, VideoTexts::kKeep169, s.hasSource, s.hasSource && s.displayMode == 3});
    return items;
}
