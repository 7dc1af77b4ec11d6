#pragma once

#include "platform/WinTypes.h"

#include "media/VideoFrame.h"

// Messages of the video windows. The media library posts the WM_APP ones to a window's handle
// from its own threads (::PostMessage), so every number here is fixed.
constexpr UINT kVideoWmApp = 0x8000;

// A first picture of the source arrived (the notify message of a new window); result 0.
constexpr UINT WM_VIDEO_ARRIVED = kVideoWmApp + 7424;
// A rotation hand-over finished: the window's stream id becomes its source.
constexpr UINT WM_VIDEO_STOPPED = kVideoWmApp + 7425;
// A remote channel is wanted; the window asks for the channel of its source; result 1.
constexpr UINT WM_VIDEO_CHANNEL_REQ = kVideoWmApp + 7428;
// One picture to show (wParam: media id; data: CVideoFrame). Only the newest picture counts:
// the window keeps the last one it received and repaints.
constexpr UINT WM_VIDEO_FRAME = kVideoWmApp + 7432;
// Posted to the room window on a double click (wParam source id, lParam new main flag).
constexpr UINT WM_VIDEO_DBLCLICK = kVideoWmApp + 5129;
// The source of a window changed; the window closes its camera panel.
constexpr UINT WM_VIDEO_SOURCE_CHANGED = WM_USER + 200;

// Commands of the video window's menu.
enum VideoMenuCommand : UINT {
    IDM_VIDEO_CLOSE = 32771,
    IDM_VIDEO_DEVICE = 32772,
    IDM_VIDEO_CAPTION = 32773,
    IDM_VIDEO_CAMERA = 32774,
    IDM_VIDEO_ROTATION = 32775,
    IDM_VIDEO_NONE = 32776,
    IDM_VIDEO_SNAPSHOT = 32777,
    IDM_VIDEO_FILL = 32779,
    IDM_VIDEO_KEEP43 = 32780,
    IDM_VIDEO_KEEP169 = 32781,
};
