#pragma once

#include <cstdint>

class CDlgVideo;

// What the two video rotation engines need of the room controller. Every call comes on the UI
// thread.
class IRotationHost
{
public:
    virtual ~IRotationHost() = default;

    // Switches a reserved window to the id: the window keeps its picture until the new one is
    // ready, or switches at once when it is empty or the id is an own one (under the frame lock).
    virtual void SwitchWindow(CDlgVideo *window, uint16_t mediaId) = 0;
    // The media object of an id stops rendering it.
    virtual void StopMedia(uint16_t mediaId) = 0;
    // The shown-id entry of a window place is cleared.
    virtual void ClearShownId(int placeIndex) = 0;
    // Sends the layout synchronisation after the windows changed.
    virtual void SendLayout() = 0;

    // ---- What the automatic rotation's pass reads
    virtual int VideoMaximum() const = 0;
    // Channels that the user tree flags as shown outside the rotation.
    virtual int FlaggedChannelCount() const = 0;
    // 1 while the own screen is shared: the pass stops.
    virtual uint8_t StateByte() const = 0;
    // The layout is one of the automatic multi-window layouts.
    virtual bool IsAutomaticLayout() const = 0;
    // A pass of the automatic rotation ended with `switched` windows switched.
    virtual void RotationPassDone(int switched) = 0;
};
