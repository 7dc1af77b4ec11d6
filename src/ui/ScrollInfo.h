#pragma once

#include "platform/WinTypes.h"

// The scroll state of a bar, field for field as Windows keeps it. A bar scrolls from nMin to
// nMax - nPage + 1; nTrackPos is -1 while the thumb is not held.
struct SCROLLINFO
{
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = -1;
};
