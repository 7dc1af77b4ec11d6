#pragma once

// The Windows family code that the owner-drawn menus look at: 0 Win32s; 2 Windows 95, 3 Windows
// 98, 4 Windows Me; 1 the NT family (5 NT 4, 6 Windows 2000, 7 Windows XP, 1 every later
// version). On Linux the program behaves as on a current NT system, so this is always 1.
int GetWindowsFamily();
