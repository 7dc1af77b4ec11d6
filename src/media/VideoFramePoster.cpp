#include "media/VideoFramePoster.h"

#include "media/VideoFrame.h"
#include "media/VideoMessages.h"
#include "platform/WndCore.h"

BOOL CVideoFramePoster::PostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(window, message, wParam, lParam);
}

BOOL CVideoFramePoster::PostFrame(HWND window, std::uint16_t mediaId, const QImage &frame,
                                  const QRect &target)
{
    CVideoFrame payload;
    payload.image = frame;
    payload.target = target;
    payload.mediaId = mediaId;
    return Post(window, std::move(payload));
}

BOOL CVideoFramePoster::PostPicture(HWND window, std::uint16_t mediaId,
                                    std::shared_ptr<const IVideoPicture> picture,
                                    const QImage &converted, const QRect &target)
{
    if (!picture)
        return FALSE;
    CVideoFrame payload;
    payload.image = converted;
    payload.picture = std::move(picture);
    payload.target = target;
    payload.mediaId = mediaId;
    return Post(window, std::move(payload));
}

BOOL CVideoFramePoster::Post(HWND window, CVideoFrame payload)
{
    std::shared_ptr<std::atomic<int>> counter;
    {
        std::lock_guard lock(m_mutex);
        auto &slot = m_inFlight[window];
        if (!slot)
            slot = std::make_shared<std::atomic<int>>(0);
        counter = slot;
    }
    if (counter->fetch_add(1) >= kMaxInFlight) {
        counter->fetch_sub(1);
        m_dropped.fetch_add(1);
        return FALSE;
    }
    const std::uint16_t mediaId = payload.mediaId;
    payload.inFlight = std::shared_ptr<void>(nullptr, [counter](void *) { counter->fetch_sub(1); });
    if (!::PostMessage(window, WM_VIDEO_FRAME, mediaId, 0, MakeMessageData(std::move(payload)))) {
        std::lock_guard lock(m_mutex);
        m_inFlight.erase(window);
        return FALSE;
    }
    return TRUE;
}
