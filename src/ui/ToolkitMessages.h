#pragma once

#include "platform/WinTypes.h"

// Notices that the toolkit's controls send to their parent windows, and the few Windows
// messages the toolkit handles itself. The numbers are fixed: other windows and other clients'
// code paths depend on them.

constexpr UINT WM_DTP_CLOSEUP = WM_USER + 88;
// The scroll-bar frame places its clipping child and the skinned window (posted to itself).
constexpr UINT UM_DESTMOVE = WM_USER + 100;
constexpr UINT WM_SLIDER_POS = WM_USER + 101;
constexpr UINT WM_BUTTON_HOVER = WM_USER + 102;
constexpr UINT WM_BUTTON_LEAVE = WM_USER + 103;
constexpr UINT WM_BUTTON_DOWN = WM_USER + 104;
constexpr UINT WM_BUTTON_UP = WM_USER + 105;
constexpr UINT WM_REFRESH_LIST = WM_USER + 252;
constexpr UINT WM_SEARCH_CHANGED = WM_USER + 253;
constexpr UINT WM_SEARCH_ENTER = WM_USER + 254;
constexpr UINT WM_POPBUTTON_NOTIFY = WM_USER + 431;
constexpr UINT WM_POPBUTTON_CLICK = WM_USER + 432;
constexpr UINT WM_DOCTAB_NOTIFY = WM_USER + 4353;
constexpr UINT WM_ITEM_REFRESH = WM_USER + 4354;

// wParam of WM_DOCTAB_NOTIFY.
constexpr WPARAM DOCTAB_ACTIVATE = 1;
constexpr WPARAM DOCTAB_CLOSE = 2;
