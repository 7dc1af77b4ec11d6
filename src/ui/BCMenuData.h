#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QString>

class QAction;
class BCMenu;

// One item of an owner-drawn menu, owned by the menu that holds it.
struct BCMenuData
{
    QString text;              // may hold a tab and an accelerator after it
    int globalImageIndex = -1; // index into the shared image list
    int imageIndexForId = -1;  // image found for the command id
    int imageOffset = -1;      // image within the item's own list
    UINT flags = 0;            // MF_ bits, MF_OWNERDRAW included
    UINT_PTR id = 0;           // command id; 0 for separators and popups
    BCMenu *submenu = nullptr; // MF_POPUP items
    QAction *action = nullptr; // the item as the menu shows it
};
