#pragma once

#include "platform/WinTypes.h"

class IJoinConfEntry;

// The hidden start-up window as the windows and the controller below the application see it:
// it owns the conference-entry handler, shows the list again after a room, and ends the run
// when it receives WM_CLOSE. It publishes itself here while it exists.
class IStartupWindow
{
public:
    virtual ~IStartupWindow() = default;

    virtual IJoinConfEntry *GetJoinEntry() const = 0;
    virtual void ReShowConfDlg() = 0;
    virtual HWND GetStartupHwnd() const = 0;
};

// The start-up window as published by the application; null while there is none.
extern IStartupWindow *g_pStartupWindow;
