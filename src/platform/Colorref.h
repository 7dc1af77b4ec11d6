#pragma once

#include "platform/WinTypes.h"

#include <QColor>

// COLORREF values are 0x00BBGGRR, as Windows stores them.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

// The one conversion between COLORREF and Qt colours.
inline QColor ColorFromRef(COLORREF c, int alpha = 255)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
}

inline COLORREF RefFromColor(const QColor &c)
{
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}
