#pragma once

struct xcb_connection_t;

// Qt's own connection to the X server; null where the program does not draw on X (another
// platform plug-in, or no application yet).
xcb_connection_t *QtXcbConnection();
