#pragma once

class CDlgConfCallIn;
class CDlgStartup;
class IImManager;
class IWebManager;
class XHandleManager;
class XMainFrame;
class XMediaManager;

// The process-wide objects. The application object creates the three singletons in this
// order and deletes the media manager and then the controller at exit; the bridge lives until
// the process ends. The start-up window sets its own pointer and the invitation pop-up's; the
// conference-entry handler creates the IM and web-manager objects, which are never released.
extern XMainFrame *g_pdlgMain;
extern XHandleManager *g_pHandleManager;
extern XMediaManager *g_pMediaManager;
extern CDlgStartup *g_pDlgStartup;
extern CDlgConfCallIn *g_pDlgCallIn;
extern IImManager *g_pImManager;
extern IWebManager *g_pWebManager;
