#pragma once

class XMediaManager;

// The program makes the process-wide media manager (g_pMediaManager) on first use: its library
// and the device lists serve the room and the settings, not the log-in window.
// g_pMediaManager, made now when it is missing and the application allows it.
XMediaManager *TheMediaManager();
// The application allows it from its start until its exit begins.
void SetMediaManagerMadeOnFirstUse(bool allowed);
