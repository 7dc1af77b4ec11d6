#pragma once

#include "platform/WinTypes.h"

// Messages that reach the start-up window, the lists and the room window from other threads.
constexpr UINT WM_CONF_INVITE = WM_USER + 3000;      // wParam 0; data: ST_CONF_INVITE_RECEIVED
constexpr UINT WM_CONFLIST_CHANGED = WM_USER + 3002; // wParam 3: reconnect and refetch
constexpr UINT WM_REPEAT_LOGIN = WM_USER + 3003;     // the account logged in elsewhere
constexpr UINT WM_IM_STATE = WM_USER + 264;          // wParam: the IM state byte
// The IM service refused the log-in (wParam: the error id); the start-up window shows the
// message on the UI thread.
constexpr UINT WM_IM_LOGIN_FAILED = WM_USER + 3005;
