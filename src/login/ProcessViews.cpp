/*
 * Defines the two process-wide view pointers, which are null until assigned.
 */
#include "login/ILoginController.h"
#include "login/IStartupWindow.h"

ILoginController *g_pLoginController = nullptr;
IStartupWindow *g_pStartupWindow = nullptr;
