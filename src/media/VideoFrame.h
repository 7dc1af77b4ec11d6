#pragma once

#include "interfaces/IMediaWindowHost.h"
#include "media/VideoPictureSlots.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

// One picture of a source on its way from the media library's thread to a window
// (WM_VIDEO_FRAME): an image, or a decoded picture with the image it was converted into at the
// size it is painted, or without one when the window converts it as it paints it
// (VideoPicturePaint.h), or converted already into one of the pictures the window lent.
// `inFlight` counts the picture as undelivered until the window took it.
struct CVideoFrame
{
    // An image of source `mediaId` for the whole client area.
    static CVideoFrame OfImage(QImage image, std::uint16_t mediaId)
    {
        CVideoFrame frame;
        frame.image = std::move(image);
        frame.mediaId = mediaId;
        return frame;
    }

    QImage image;
    QRect target;                       // window coordinates; empty: the whole client area
    std::uint16_t mediaId = 0;
    std::shared_ptr<void> inFlight;
    std::shared_ptr<const IVideoPicture> picture;     // what the image was converted from
    // The decoded picture converted into a picture the window lent, at the size of that one.
    std::shared_ptr<CVideoPictureSlots::Loan> converted;
    // Lends the poster the window's pictures for the decoded pictures that follow.
    std::function<void(std::weak_ptr<CVideoPictureSlots>)> lendPictures;
};
