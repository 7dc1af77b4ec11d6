#pragma once

#include "platform/WinTypes.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>

class QImage;
class QRect;
class QSize;

// A decoded picture in the decoder's own format (planar YUV), converted to the window's RGB
// pixels only where and at the size it is shown, so that a picture is converted once, straight
// into what the window paints from. The picture never changes; the operations are safe from
// any thread.
class IVideoPicture
{
public:
    virtual QSize Size() const = 0;
    // Writes the picture, scaled to `size`, as RGB32 pixels (0xffRRGGBB) into `bits`, rows
    // `bytesPerLine` apart. False when it cannot convert to that size.
    virtual bool ConvertInto(uchar *bits, qsizetype bytesPerLine, const QSize &size) const = 0;

protected:
    ~IVideoPicture() = default;
};

// How the media library reaches the client's windows. Windows are named by the handles of the
// client's window layer (HWND); the handle space belongs to the client, so the library gets
// this host (RIDazav_SetWindowHost) instead of posting on its own. The operations are safe
// from any thread and never block on the UI thread.
//
// Pictures are drawn by the library on its own threads into a QImage, or handed over as they
// were decoded (IVideoPicture), usually with their image at the size they are painted; the
// client posts them to the window, whose render target paints the latest one on the UI thread
// (see src/media/VideoRenderTarget.h).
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
    // The same for a decoded picture, with the image it was already converted into at the size
    // it is painted (a null image: the window converts the picture as it paints it). The
    // picture stays the window's picture at its own size (a snapshot of it).
    virtual BOOL PostPicture(HWND window, std::uint16_t mediaId,
                             std::shared_ptr<const IVideoPicture> picture,
                             const QImage &converted, const QRect &target) = 0;
    // The pictures posted from the calling thread until EndBatch wait and go to their windows
    // together then, so that the UI thread wakes once for a burst of pictures of several
    // streams. Batches do not nest.
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;

protected:
    ~IMediaWindowHost() = default;
};
