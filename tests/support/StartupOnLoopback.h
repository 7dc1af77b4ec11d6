#pragma once

#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "app/XHandleManager.h"
#include "controller/XMainFrame.h"

// The start-up window with its conference-entry handler started, as the program runs it: the
// process-wide controller and IM bridge point at this object's own while it lives, also when a
// test ends early.
class StartupOnLoopback
{
public:
    StartupOnLoopback() { startup.StartJoinHandler(0, ST_LOGIN_PARAM{}, {}); }

    CJoinConfHander *Handler() { return startup.GetJoinHandler(); }

    XMainFrame frame;
    XHandleManager bridge;

private:
    struct Globals
    {
        Globals(XMainFrame *frame, XHandleManager *bridge)
        {
            g_pdlgMain = frame;
            g_pHandleManager = bridge;
        }
        ~Globals()
        {
            g_pdlgMain = nullptr;
            g_pHandleManager = nullptr;
        }
    } m_globals{&frame, &bridge};

public:
    CDlgStartup startup;
};
