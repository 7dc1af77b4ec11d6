#pragma once

#include "app/DlgStartup.h"
#include "conference/ProcessModules.h"
#include "controller/XMainFrame.h"
#include "foundation/ProcessSlot.h"
#include "login/DlgConfCallIn.h"
#include "login/ILoginController.h"
#include "login/IStartupWindow.h"
#include "media/XMediaManager.h"

class XHandleManager;

// The process-wide objects. The application object creates the three singletons in this
// order and deletes the media manager and then the controller at exit; the bridge lives until
// the process ends. The start-up window sets its own pointer and the invitation pop-up's; the
// conference-entry handler creates the IM and web-manager objects, which are never released.
// The controller and the start-up window are published to the layers below through the
// interfaces those declare (ILoginController, IStartupWindow); the media manager, the
// invitation pop-up and the IM and web-manager objects are declared where their classes are.
// Publishing converts to those interfaces, so the classes are complete here.
extern ProcessSlot<XMainFrame, ILoginController> g_pdlgMain;
extern XHandleManager *g_pHandleManager;
extern ProcessSlot<CDlgStartup, IStartupWindow> g_pDlgStartup;
