#pragma once

#include "platform/Colorref.h"

#include <QFont>

// The look shared by the skinned dialogs and buttons: the title band, the accent colour of the
// primary buttons and the dialog frame. Sizes are scaled by the display scale.
namespace ToolkitTheme {

constexpr COLORREF kAccentColor = RGB(51, 133, 237);
constexpr COLORREF kDialogBorderColor = RGB(96, 138, 206);
constexpr COLORREF kLightLineColor = RGB(221, 221, 221);
constexpr COLORREF kDarkTextColor = RGB(51, 51, 51);
constexpr int kTitleHeight = 31;

int TitleHeight();

// base with its pixel height moved away from zero by delta (the fonts of the toolkit are
// pixel-sized, built from g_fontDefault).
QFont FontWithHeightDelta(const QFont &base, int delta);
// base with the weight (100..900, 400 normal, 700 bold) and the height moved by delta.
QFont FontWithWeight(const QFont &base, int weight, int delta);
// g_fontDefault, or a 12-pixel font scaled when the start-up has not built it yet.
QFont DefaultFont();

} // namespace ToolkitTheme
