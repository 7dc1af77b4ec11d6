#pragma once

#include <QString>

// Where the skin bundle keeps its pictures: PNG images, bitmaps and cursors, each a PNG file
// named by its id. A cursor's hot spot is the PNG text entry kCursorHotSpotKey ("x,y").
namespace SkinBundleLayout {

inline QString PngPath(unsigned id) { return QStringLiteral("/png/%1.png").arg(id); }
inline QString BitmapPath(unsigned id) { return QStringLiteral("/bmp/%1.png").arg(id); }
inline QString CursorPath(unsigned id) { return QStringLiteral("/cur/%1.png").arg(id); }
inline constexpr const char *kCursorHotSpotKey = "HotSpot";

} // namespace SkinBundleLayout
