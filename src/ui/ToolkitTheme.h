#pragma once

#include "foundation/DisplayScale.h"
#include "foundation/SkinTheme.h"
#include "platform/Colorref.h"

#include <QFont>

// The look shared by the skinned dialogs and buttons: the title band, the accent colour of the
// primary buttons and the dialog frame, as the current skin sets them (g_SkinTheme). Sizes are
// scaled by the display scale.
namespace ToolkitTheme {

inline COLORREF AccentColor() { return g_SkinTheme.clrAccent; }
inline COLORREF DialogBorderColor() { return g_SkinTheme.clrDialogBorder; }
inline COLORREF LightLineColor() { return g_SkinTheme.clrLightLine; }
inline COLORREF DarkTextColor() { return g_SkinTheme.clrDarkText; }

// The height of the title band in pixels at the current display scale (the skin's height is
// scaled again when the scale changed after the skin colours were loaded).
inline int TitleHeight()
{
    if (g_SkinTheme.dScale == g_fExchangePW)
        return g_SkinTheme.nTitleHeight;
    return static_cast<int>(g_SkinTheme.nTitleHeight * g_fExchangePW / g_SkinTheme.dScale);
}

// base with its pixel height moved away from zero by delta (the fonts of the toolkit are
// pixel-sized, built from g_fontDefault).
QFont FontWithHeightDelta(const QFont &base, int delta);
// base with the weight (100..900, 400 normal, 700 bold) and the height moved by delta.
QFont FontWithWeight(const QFont &base, int weight, int delta);
// g_fontDefault, or a 12-pixel font scaled when the start-up has not built it yet.
QFont DefaultFont();

} // namespace ToolkitTheme
