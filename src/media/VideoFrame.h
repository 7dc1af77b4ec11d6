#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

// One picture of a source on its way from the media library's thread to a window
// (WM_VIDEO_FRAME): an image, or a decoded picture with the image it was converted into at the
// size it is painted, or without one when the window converts it as it paints it
// (VideoPicturePaint.h). `inFlight` counts the picture as undelivered until the window took it.
struct CVideoFrame
{
    QImage image;
    QRect target;                       // window coordinates; empty: the whole client area
    std::uint16_t mediaId = 0;
    std::shared_ptr<void> inFlight;
    std::shared_ptr<const IVideoPicture> picture;     // what the image was converted from
};
