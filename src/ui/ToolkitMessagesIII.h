#pragma once

#include "platform/WinTypes.h"

// Messages of the scroll bars, menus, sliders and the date-time picker.

// Windows' own numbers for the scroll and command messages.
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_COMMAND = 0x0111;

// The drop-down calendar of a date-time picker closed (posted, wParam 0, lParam 0).
constexpr UINT WM_DTP_CLOSEUP = WM_USER + 88;
// The scroll-bar frame places its clipping child and the skinned window (posted to itself).
constexpr UINT UM_DESTMOVE = WM_USER + 100;
// A slider moved (sent, wParam the control id or notification value, lParam 0).
constexpr UINT WM_SLIDER_POS = WM_USER + 101;

// Scroll codes in the low word of WM_HSCROLL / WM_VSCROLL; they also name a bar's parts.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_ENDSCROLL = 8;

// Field selectors of SCROLLINFO.
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Track-menu flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi)
{
    return WPARAM(MAKELONG(lo, hi));
}
