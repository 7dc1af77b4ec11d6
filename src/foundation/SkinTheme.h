#pragma once

#include "platform/WinTypes.h"

// The theme values that the skinned controls and dialog bases use; filled when the skin
// colours are loaded. Colours are COLORREF values (red in the low byte).
struct SkinTheme
{
    double dScale = 1.0;          // the display scale when the skin colours were loaded
    COLORREF clrColour1 = 0xA56553;
    COLORREF clrColour2 = 0xFFFFFF;
    COLORREF clrColour3 = 0x291D1B;
    COLORREF clrColour4 = 0xA56553;
    COLORREF clrColour5 = 0x291D1B;
    COLORREF clrAccent = 0xED8533;    // title bands of dialogs, primary buttons
    COLORREF clrDialogBorder = 0xCE8A60;  // the thin frame of the skinned dialogs
    COLORREF clrLightLine = 0xDDDDDD;
    COLORREF clrDarkText = 0x333333;
    COLORREF clrColour9 = 0x40A23E;
    int nTitleHeight = 31;        // pixels at dScale
    int nSize2 = 36;
    int nSize3 = 30;
    int nSize4 = 36;
    int nSize5 = 30;
};

// The list and window colours of the current skin, from Skin.ini.
struct SkinColors
{
    COLORREF clrList = 0;        // [ListCol_s]
    COLORREF clrListBk = 0;      // [ListBKCol_s]
    COLORREF clrAudio = 0;       // [AudioCol_s]
    COLORREF clrBack = 0;        // [BackCol_s]
    COLORREF clrLine = 0;        // [LineCol_s]
    COLORREF clrPlayBack = 0;    // [PlayBackCol_s]
    COLORREF clrComDlgLine = 0;  // [ComDlgLine_s]
};

extern SkinTheme g_SkinTheme;
extern SkinColors g_SkinColors;
