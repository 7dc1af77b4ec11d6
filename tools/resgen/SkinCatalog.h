#pragma once

#include "SkinPainter.h"

#include <QList>
#include <QString>

// Reads the skin catalogue (resources/skin/SkinImages.txt): "id kind width height state note"
// separated by tabs; '#' starts a comment line. A kind that shows a theme icon names it after
// a colon ("icon:camera-web"). False with a reason for a bad line.
bool ReadSkinCatalog(const QString &path, QList<SkinPicture> &pictures, QString *error);

// The bitmaps and cursors that the skin carries besides the catalogue's PNG images.
const QList<unsigned> &SkinBitmapIds();
const QList<unsigned> &SkinCursorIds();
