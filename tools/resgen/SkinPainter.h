#pragma once

#include <QImage>
#include <QString>

class ThemeIcons;

// One picture of the skin catalogue.
struct SkinPicture
{
    unsigned id = 0;
    QString kind;   // drawing style: icon, close, button, panel, logo, ...
    QString icon;   // the icon theme's icon of the kinds that show one (TakesThemeIcon)
    QString param;  // the value of the kinds that take one (TakesParameter): a colour, a size
    int width = 0;  // logical size; the high-DPI variant is drawn at twice this size
    int height = 0;
    bool hover = false;
};

// Draws the skin pictures in one flat style: light surfaces, a blue accent, grey glyphs.
// Backgrounds, frames and button plates are drawn here; the faces of the common commands
// (camera, microphone, close, ...) come from the icon theme, painted in the skin's colours.
namespace SkinPainter {

// The picture at factor 1 (normal) or 2 (high-DPI); null when its theme icon is missing.
QImage Draw(const SkinPicture &pic, int factor, const ThemeIcons &icons);

// The bitmaps and cursors of the skin, drawn the same way; null when a theme icon is missing.
QImage DrawBitmap(unsigned id, const ThemeIcons &icons);
QImage DrawCursor(unsigned id, int *hotX, int *hotY);

// The kinds that Draw knows, and whether a kind shows a theme icon, which the catalogue then
// names ("icon:<name>"): the generator draws no icons of its own.
bool IsKnownKind(const QString &kind);
bool TakesThemeIcon(const QString &kind);
// The kinds drawn from a value the catalogue gives after the colon ("swatch:E53935").
bool TakesParameter(const QString &kind);

} // namespace SkinPainter
