#pragma once

#include "interfaces/IScreenShare.h"
#include "media/VideoFramePoster.h"

#include <functional>
#include <memory>

// Holds the screen-sharing library's one object: made by the library's create function
// (ordinal 1) and released by its release function (ordinal 2). Empty, and logged, when the
// library or the object is missing; every user of the object tests for it.
class XMainFrameScreenShare
{
public:
    // Loads the screen-sharing library and makes its object.
    static std::unique_ptr<XMainFrameScreenShare> Load();
    // Holds the given object; release (may be empty) is called once at the end. With
    // setWindowHost the library reaches the view window through this holder's poster.
    XMainFrameScreenShare(IScreenShare *object, std::function<void()> release,
                          PFN_ScreenShare_SetWindowHost setWindowHost = nullptr);
    ~XMainFrameScreenShare();

    XMainFrameScreenShare(const XMainFrameScreenShare &) = delete;
    XMainFrameScreenShare &operator=(const XMainFrameScreenShare &) = delete;

    IScreenShare *Get() const { return m_object; }

private:
    IScreenShare *m_object;
    std::function<void()> m_release;
    PFN_ScreenShare_SetWindowHost m_setWindowHost;
    CVideoFramePoster m_poster;
};
