#pragma once

#include "media/VideoFrame.h"

#include <cstdint>

class QPainter;
struct Message;

// The picture side of a video window. The media library draws each picture of a source on its
// own thread and posts it to the window as WM_VIDEO_FRAME (VideoMessages.h) carrying a
// CVideoFrame; painting happens only on the UI thread. A window that shows video keeps one
// render target and:
//   - names the source it shows with SetSourceId (0 shows nothing; pictures of other sources,
//     e.g. a rotation pre-roll into the same window, are ignored until the window switches);
//   - hands every WM_VIDEO_FRAME message to TakeFrame and calls update() when it returns true;
//   - calls Paint from its paintEvent.
// Only the latest picture is kept. All operations run on the window's (UI) thread.
class CVideoRenderTarget
{
public:
    void SetSourceId(std::uint16_t mediaId);
    std::uint16_t SourceId() const { return m_sourceId; }

    // Takes the picture of a WM_VIDEO_FRAME message; true when it is the window's new picture.
    bool TakeFrame(const Message &message);
    // The same for a picture at hand.
    bool TakeFrame(CVideoFrame frame);

    // Paints the latest picture into its target rectangle (the whole client area when it
    // names none), scaled when sizes differ (a decoded picture is converted at that size); a
    // window without a picture is filled black.
    void Paint(QPainter &painter, const QRect &clientRect);

    void Clear();
    bool HasFrame() const { return !m_frame.image.isNull() || m_frame.picture; }
    // The latest picture as an image (a decoded picture converted at its own size).
    QImage Frame() const;
    // Pictures taken since the source was set.
    std::uint64_t FramesTaken() const { return m_framesTaken; }

private:
    CVideoFrame m_frame;
    QImage m_scratch;                   // where a decoded picture is converted when it must be
    std::uint16_t m_sourceId = 0;
    std::uint64_t m_framesTaken = 0;
};
