/*
 * Works out the room window's rectangles, first size and starting layout record from plain
 * numbers, keeping nothing between calls. NormalPanelSizes has already applied the display scale,
 * and ComputeNormal uses the sizes it is given as they are.
 */
#include "room/RoomLayout.h"

#include "foundation/DisplayScale.h"

namespace RoomLayout {

PanelSizes NormalPanelSizes()
{
    return {uint16_t(Scaled(70)), uint16_t(Scaled(320)), uint16_t(Scaled(44))};
}

Rects ComputeNormal(const LayoutRect &c, const PanelSizes &s, uint8_t productType)
{
    Rects r;
    r.controlBar = {c.left, c.top, c.right, c.top + s.top};
    int offset = 0;
    if (productType == 1) {
        // The small video is 16:9 across the panel's width: a width of 320 gives 320 * 9 / 16 =
        // 180, and the right panel starts that much lower.
        offset = s.right * 9 / 16;
        r.smallVideo = {c.right - s.right, c.top + s.top, c.right, c.top + s.top + offset};
    }
    // With all sizes 0 this is the whole client rectangle.
    r.videoArea = {c.left, c.top + s.top, c.right - s.right, c.bottom - s.bottom};
    r.rightPanel = {c.right - s.right, c.top + s.top + offset, c.right, c.bottom};
    r.statusBar = {c.left, c.bottom - s.bottom, c.right - s.right, c.bottom};
    return r;
}

QSize InitialSize(double scale, int screenWidth, int screenHeight)
{
    if (scale <= 1.5)
        return {1024 + 100, 600};
    // A 1920 x 1080 screen gives 1060 x 540.
    return {screenWidth / 2 + 100, screenHeight / 2};
}

ST_SYNCWNDLAYOUT InitialRecord(uint8_t confKind, uint8_t confFlag)
{
    ST_SYNCWNDLAYOUT record;
    record.panelsHidden = 0;
    // Without flag 1 the kind picks the winmode; with it, the kind only separates productType 1
    // (kinds 0 and 7) from 2.
    if (confFlag != 1) {
        record.productType = 0;
        record.mainDisplay = 2;
        record.dataDisplay = 0;
        switch (confKind) {
        case 0: record.winmode = 1; break;
        case 1: record.winmode = 3; break;
        case 8: record.winmode = 4; break;
        case 9: record.winmode = 5; break;
        case 16: record.winmode = 2; break;
        default: record.winmode = 8; break;
        }
        return record;
    }
    record.mainDisplay = 4;
    const bool pip = confKind == 0 || confKind == 7;
    record.productType = pip ? 1 : 2;
    record.dataDisplay = pip ? 1 : 0;
    return record;
}

uint8_t LayoutKindForCommand(unsigned id)
{
    // The kinds do not follow the id order: the first four ids give 6 to 9, the next five 1 to 5.
    switch (id) {
    case 32851: return 6;
    case 32852: return 7;
    case 32853: return 8;
    case 32854: return 9;
    case 32855: return 1;
    case 32856: return 2;
    case 32857: return 3;
    case 32858: return 4;
    case 32859: return 5;
    default: return 0;
    }
}

} // namespace RoomLayout
