#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QImage>

class QPainter;
class QRect;

// Paints a decoded picture of the media library (IVideoPicture) into `target` of a window. The
// picture is converted once, at the size it is shown: straight into the pixels that the painter
// draws on (a window's backing store) when they are plain RGB32 and the whole target may be
// painted; else into `scratch`, which the caller keeps for the next picture, and drawn from
// there. A picture that cannot be converted shows black.
void PaintVideoPicture(QPainter &painter, const IVideoPicture &picture, const QRect &target,
                       QImage &scratch);
