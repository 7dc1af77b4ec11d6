// The participant panel's preview window: a video window outside the layout, rendered the same
// way the layout's windows are, shown as a frameless pop-up that stays above the room.
#include "controller/XMainFrameVideo.h"

#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"
#include "media/VideoMessages.h"
#include "platform/WndCore.h"
#include "video/DlgVideo.h"

CDlgVideo *XMainFrameVideo::PreviewWindow()
{
    if (!m_preview) {
        m_preview = std::make_unique<CDlgVideo>(this, nullptr, nullptr);
        m_preview->SetPopup(true);
        m_preview->setObjectName(QStringLiteral("PreviewVideo"));
        m_preview->setWindowFlag(Qt::Tool, true);
        m_preview->setWindowFlag(Qt::FramelessWindowHint, true);
        m_preview->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_preview->hide();
    }
    return m_preview.get();
}

uint16_t XMainFrameVideo::PreviewMediaId() const
{
    return m_preview ? m_preview->GetSourceId() : 0;
}

void XMainFrameVideo::OpenPreview(uint16_t mediaId, uint32_t streamValue)
{
    CDlgVideo *window = PreviewWindow();
    const uint16_t shown = window->GetSourceId();
    if (shown == mediaId || mediaId == 0)
        return;
    if (shown != 0)
        ClosePreview(shown);
    if (!HasSource(mediaId)) {
        QV_LOG_WARN("no video source for the preview of %u", unsigned(mediaId));
        return;
    }
    XAutoMutex lock(&m_sync->FrameLock());
    // While it is shown here the source is no rotation candidate.
    if (IsAutoCycle())
        RotationSlot(mediaId);
    else
        RemoveFromRotation(mediaId);
    MarkShown(mediaId, true);
    // A layout window that holds the source past the windows its layout shows gives its
    // pictures up to the preview until it closes.
    const int held = m_layout->IndexOfMediaId(0, mediaId);
    if (CDlgVideo *holder = held >= 0 ? m_layout->GetVideoWnd(held) : nullptr)
        holder->SetRenderer(0);
    window->SetSourceId(mediaId);
    window->SetRenderTag(streamValue);
    Render(mediaId, streamValue, window->GetSafeHwnd(), WM_VIDEO_ARRIVED);
    if (const uintptr_t caption = CaptionHandle(mediaId)) {
        window->SetRenderer(caption);
        window->SetUserName(FormatUserName(mediaId).left(140));
    }
}

void XMainFrameVideo::ClosePreview(uint16_t mediaId)
{
    if (!m_preview || mediaId == 0 || m_preview->GetSourceId() != mediaId)
        return;
    m_preview->SetSourceId(0);
    m_preview->SetStreamId(0, true);
    m_preview->SetRenderer(0);
    if (HasSource(mediaId))
        Stop(mediaId);
    m_preview->hide();
    // A layout window may hold the source as well, past the windows its layout shows: the
    // source drew into one window at a time, so its pictures go back to that window.
    const int held = m_layout->IndexOfMediaId(0, mediaId);
    if (CDlgVideo *window = held >= 0 ? m_layout->GetVideoWnd(held) : nullptr) {
        XAutoMutex lock(&m_sync->FrameLock());
        Render(mediaId, window->GetRenderTag(), window->GetSafeHwnd(), WM_VIDEO_ARRIVED);
        window->SetRenderer(CaptionHandle(mediaId));
        return;
    }
    ReturnToRotation(mediaId);
    MarkShown(mediaId, false);
}
