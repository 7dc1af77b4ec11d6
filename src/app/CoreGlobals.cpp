#include "core/CoreGlobals.h"

XMainFrame *g_pdlgMain = nullptr;
XHandleManager *g_pHandleManager = nullptr;
XMediaManager *g_pMediaManager = nullptr;
CDlgStartup *g_pDlgStartup = nullptr;
CDlgConfCallIn *g_pDlgCallIn = nullptr;
IImManager *g_pImManager = nullptr;
IWebManager *g_pWebManager = nullptr;
