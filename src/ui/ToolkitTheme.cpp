/*
 * Derives the toolkit's fonts as changed copies of a base font, leaving the base itself untouched.
 */
#include "ui/ToolkitTheme.h"

#include "foundation/DisplayScale.h"

#include <algorithm>

namespace ToolkitTheme {

// A pixel size takes precedence over a point size, and the result stays at least 1: 12 with delta
// -20 gives 1.
QFont FontWithHeightDelta(const QFont &base, int delta)
{
    QFont font = base;
    if (base.pixelSize() > 0)
        font.setPixelSize(std::max(1, base.pixelSize() + delta));
    else if (base.pointSizeF() > 0)
        font.setPointSizeF(std::max(1.0, base.pointSizeF() + delta));
    return font;
}

QFont FontWithWeight(const QFont &base, int weight, int delta)
{
    QFont font = FontWithHeightDelta(base, delta);
    // QFont takes weights from 1 to 1000 only.
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    return font;
}

QFont DefaultFont()
{
    if (g_fontDefault.pixelSize() > 0)
        return g_fontDefault;
    QFont font = g_fontDefault;
    font.setPixelSize(Scaled(kBaseFontSize));
    return font;
}

} // namespace ToolkitTheme
