#pragma once

#include "platform/WinTypes.h"

class QWidget;

// The handle of the window that a control reports to: its parent widget when that is one of
// the program's windows, else null (reports then go nowhere).
HWND NotifyParentHwnd(const QWidget *control);
