#pragma once

#include "video/LayoutRect.h"
#include "video/SyncWndLayout.h"

#include <QSize>

#include <cstdint>

// The geometry and layout-record rules of the conference-room window, free of windows so that
// they can be checked on their own.
namespace RoomLayout {

// The panel sizes around the video area; all 0 while the panels are hidden.
struct PanelSizes
{
    uint16_t top = 0;    // control bar height
    uint16_t right = 0;  // participant panel width
    uint16_t bottom = 0; // status bar height

    friend bool operator==(const PanelSizes &, const PanelSizes &) = default;
};

// The normal sizes at the current display scale: 70, 320 and 44 pixels scaled.
PanelSizes NormalPanelSizes();

// Where the room's parts go for a client rectangle in the normal layout.
struct Rects
{
    LayoutRect controlBar;
    LayoutRect smallVideo; // rectangle 0 of the layout manager; empty unless productType 1
    LayoutRect videoArea;  // rectangle 1
    LayoutRect rightPanel;
    LayoutRect statusBar;
};
Rects ComputeNormal(const LayoutRect &client, const PanelSizes &sizes, uint8_t productType);

// The room's first size before it is maximised, for a screen of the given size.
QSize InitialSize(double scale, int screenWidth, int screenHeight);

// The current layout record that a room starts with, from the conference's layout kind and
// layout flag (kept from the log-in).
ST_SYNCWNDLAYOUT InitialRecord(uint8_t confKind, uint8_t confFlag);

// A layout-menu command's layout kind (32851..32859), 0 for other ids.
uint8_t LayoutKindForCommand(unsigned id);

} // namespace RoomLayout
