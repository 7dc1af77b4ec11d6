/*
 * Answers the rotation engines from plain fields and keeps each kind of request in its own list,
 * so order is known within a list but not between them.
 */
#pragma once

#include "video/DlgVideo.h"
#include "video/RotationHost.h"

#include <cstdint>
#include <vector>

// The room controller as the rotation engines see it: switches a window at once and writes
// down what it was asked.
class FakeRotationHost final : public IRotationHost
{
public:
    void SwitchWindow(CDlgVideo *window, uint16_t mediaId) override
    {
        // With renders off a switch neither touches the window nor is recorded, as if it had not
        // been asked for.
        if (!renders)
            return;
        // The window takes the new id before the call returns, so an engine reading it next sees
        // the change. The window must not be null here.
        window->SetSourceId(mediaId);
        switches.push_back(mediaId);
    }
    void StopMedia(uint16_t mediaId) override { stopped.push_back(mediaId); }
    void ClearShownId(int placeIndex) override { cleared.push_back(placeIndex); }
    void SendLayout() override { ++layouts; }
    int VideoMaximum() const override { return maximum; }
    int FlaggedChannelCount() const override { return flagged; }
    uint8_t StateByte() const override { return state; }
    bool IsAutomaticLayout() const override { return automatic; }
    void RotationPassDone(int switched) override { passes.push_back(switched); }

    bool renders = true;
    int maximum = 16;
    int flagged = 0;
    uint8_t state = 0;
    bool automatic = false;
    std::vector<uint16_t> switches;
    std::vector<uint16_t> stopped;
    std::vector<int> cleared;
    std::vector<int> passes;
    int layouts = 0;
};
