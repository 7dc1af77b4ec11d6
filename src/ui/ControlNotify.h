#pragma once

#include "platform/WinTypes.h"

class QWidget;

// Control ids and notices to the parent window. Every toolkit control carries the id its
// owner gives it and tells its parent about events synchronously, through the parent's
// message table (the parent is a window of the program, a CWndT<...>).

void SetDlgCtrlID(QWidget *control, int id);
// 0 when the control has no id.
int GetDlgCtrlID(const QWidget *control);

// The handle of the nearest ancestor that is a window of the program, else null (reports then
// go nowhere).
HWND NotifyParentHwnd(const QWidget *control);

// Sends message to the nearest ancestor that is a window of the program; 0 when there is none.
LRESULT NotifyParent(const QWidget *control, UINT message, WPARAM wParam, LPARAM lParam);
