#pragma once

// The room window's two size flags that the control bar's maximise button reads and clears:
// the first asks for the half-screen size, the second for maximising.
struct RoomSizeFlags
{
    bool restoreHalf = false;
    bool maximize = false;
};
