#pragma once

#include "video/VideoCycleCore.h"

// The automatic video rotation (the automatic-rotation setting is not 0). It has no thread:
// the room window's timer 16 runs one pass per interval on the UI thread (PumpAndRelayout),
// which fills the reserved windows from the candidates while the conference's video maximum
// allows and tells the room how many windows it switched.
class AutoCycleVideo final : public CVideoCycleCore
{
public:
    AutoCycleVideo() = default;

    // Stops every reserved window; clearAll also empties the candidates.
    void ReleaseAll(bool clearAll) { StopAllWindows(clearAll); }
    // Reserved windows that show a source.
    int CountShown() const;
    // One pass (timer 16); the number of windows switched. Nothing without candidates.
    int PumpAndRelayout();
    // Ends what a window shows and hands its source back to the candidates.
    void StopWindow(CDlgVideo *window);

protected:
    // Every queued source may rotate: the automatic rotation filters nothing.
    bool IsEligibleCandidate(uint16_t) const override { return true; }
    // A cleared window is filled again by the next pass of timer 16.
    void AfterWindowCleared() override {}
};
