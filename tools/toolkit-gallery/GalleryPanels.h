#pragma once

#include "GalleryImages.h"

class QWidget;

// The second part of the gallery: layered dialogs, the pop-up button panel, notification
// tips, bitmap, check, GDI+ image and tab buttons, report list, list boxes and statics. Each
// Build function makes one section for the gallery window to place; the builder keeps the
// stand-in skin images the sections draw with.
class GalleryPanels
{
public:
    // owner hears the notices of the pop-up panel.
    explicit GalleryPanels(QWidget *owner);

    QWidget *BuildLayered();
    QWidget *BuildPopPanel();
    QWidget *BuildTips();
    QWidget *BuildButtons();
    QWidget *BuildLists();
    QWidget *BuildStatics();

private:
    QWidget *m_owner;
    GalleryImages m_images;
};
