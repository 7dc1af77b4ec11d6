#pragma once

#include "GalleryImages.h"

class QWidget;

// The third part of the gallery: skinned scroll bars round views and alone, the bitmap
// sliders, the date-time picker and the owner-drawn menu. Each Build function makes one
// section for the gallery window to place; the builder keeps the stand-in skin images.
class GalleryPanelsIII
{
public:
    QWidget *BuildScrollBars();
    QWidget *BuildSliders();
    QWidget *BuildDateTime();
    QWidget *BuildMenu();

private:
    // A scroll-bar skin: 9 by 3 cells (arrows, thumbs, tracks, corner; normal, hover, pressed).
    const QImage *ScrollSkin(int cell);

    GalleryImages m_images;
};
