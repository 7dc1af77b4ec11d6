#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QImage>
#include <QSize>

// A picture of the media library converted into an image of its own (RGB32) at `size`, its own
// size when none is given: for those who keep or read a picture rather than paint it. Null when
// it cannot be converted.
inline QImage VideoPictureImage(const IVideoPicture &picture, QSize size = QSize())
{
    if (!size.isValid())
        size = picture.Size();
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull() || !picture.ConvertInto(image.bits(), image.bytesPerLine(), size))
        return {};
    return image;
}
