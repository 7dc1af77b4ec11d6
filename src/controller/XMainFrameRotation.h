#pragma once

#include "video/RotationHost.h"

class XMainFrame;

// The room controller as the two video rotation engines see it: it switches and stops the
// windows of the open room's video area and reports the automatic rotation's passes to the
// room window. Without an open room every call does nothing.
class XMainFrameRotation final : public IRotationHost
{
public:
    explicit XMainFrameRotation(XMainFrame &frame) : m_frame(frame) {}

    void SwitchWindow(CDlgVideo *window, uint16_t mediaId) override;
    void StopMedia(uint16_t mediaId) override;
    void ClearShownId(int placeIndex) override;
    void SendLayout() override;
    int VideoMaximum() const override;
    int FlaggedChannelCount() const override;
    uint8_t StateByte() const override;
    bool IsAutomaticLayout() const override;
    void RotationPassDone(int switched) override;

private:
    XMainFrame &m_frame;
};
