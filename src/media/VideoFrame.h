#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

// One picture of a source on its way from the media library's thread to a window
// (WM_VIDEO_FRAME). `inFlight` counts the picture as undelivered until the window took it.
struct CVideoFrame
{
    QImage image;
    QRect target;                       // window coordinates; empty: the whole client area
    std::uint16_t mediaId = 0;
    std::shared_ptr<void> inFlight;
};
