#pragma once

#include <QImage>
#include <QString>

// One picture of the skin catalogue.
struct SkinPicture
{
    unsigned id = 0;
    QString kind;   // drawing style: icon, close, button, panel, logo, ...
    int width = 0;  // logical size; the high-DPI variant is drawn at twice this size
    int height = 0;
    bool hover = false;
};

// Draws the skin pictures in one flat style: light surfaces, a blue accent, grey glyphs.
namespace SkinPainter {

// The picture at factor 1 (normal) or 2 (high-DPI).
QImage Draw(const SkinPicture &pic, int factor);

// The bitmaps and cursors of the skin, drawn the same way.
QImage DrawBitmap(unsigned id);
QImage DrawCursor(unsigned id, int *hotX, int *hotY);

// The kinds that Draw knows.
bool IsKnownKind(const QString &kind);

} // namespace SkinPainter
