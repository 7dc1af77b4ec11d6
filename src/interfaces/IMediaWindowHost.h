#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class QImage;
class QRect;

// How the media library reaches the client's windows. Windows are named by the handles of the
// client's window layer (HWND); the handle space belongs to the client, so the library gets
// this host (RIDazav_SetWindowHost) instead of posting on its own. Both operations are safe
// from any thread and never block on the UI thread.
//
// Pictures are drawn by the library on its own threads into a QImage and handed over here;
// the client posts them to the window, whose render target paints the latest one on the UI
// thread (see src/media/VideoRenderTarget.h).
class IMediaWindowHost
{
public:
    // Posts a notify message (e.g. video arrived) to a window; FALSE when there is no such
    // window.
    virtual BOOL PostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Hands one picture of source `mediaId` to a window, to be painted into `target` (window
    // coordinates; an empty rectangle fills the client area). FALSE when the window is gone or
    // the picture was dropped because the window has not painted the ones before it yet.
    virtual BOOL PostFrame(HWND window, std::uint16_t mediaId, const QImage &frame,
                           const QRect &target) = 0;

protected:
    ~IMediaWindowHost() = default;
};
