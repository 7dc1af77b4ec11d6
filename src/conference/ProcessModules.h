#pragma once

class IImManager;
class IWebManager;

// The IM and web-manager objects of the process: the conference-entry handler creates them on
// the first log-in and never releases them.
extern IImManager *g_pImManager;
extern IWebManager *g_pWebManager;
