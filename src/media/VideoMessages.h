#pragma once

#include "platform/WinTypes.h"

// Messages that the media library posts to the video windows it renders into.
constexpr UINT WM_APP_BASE = 0x8000;
// The first picture of a source was drawn (wParam: the media id).
constexpr UINT WM_VIDEO_ARRIVED = WM_APP_BASE + 7424;   // 0x9D00
// A rotation hand-over finished: the new source drew its first picture (wParam: the media id).
constexpr UINT WM_VIDEO_STOPPED = WM_APP_BASE + 7425;   // 0x9D01
// One picture for the window; the message carries a CVideoFrame (VideoFrame.h).
constexpr UINT WM_VIDEO_FRAME = WM_APP_BASE + 7426;     // 0x9D02
