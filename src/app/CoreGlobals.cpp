/*
 * Defines the process-wide pointers, two of them tied to an interface pointer.
 */
#include "app/CoreGlobals.h"

ProcessSlot<XMainFrame, ILoginController> g_pdlgMain{g_pLoginController};
XHandleManager *g_pHandleManager = nullptr;
ProcessSlot<CDlgStartup, IStartupWindow> g_pDlgStartup{g_pStartupWindow};
