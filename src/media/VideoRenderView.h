#pragma once

#include "media/VideoRenderTarget.h"
#include "platform/WndCore.h"

#include <QWidget>

// A plain window that shows one source through a render target: the preview of the device
// test and the simplest user of CVideoRenderTarget.
class CVideoRenderView : public CWndT<QWidget>
{
public:
    explicit CVideoRenderView(QWidget *parent = nullptr);

    CVideoRenderTarget &RenderTarget() { return m_target; }
    // Media id of the last WM_VIDEO_ARRIVED or WM_VIDEO_STOPPED; 0 before.
    std::uint16_t ArrivedId() const { return m_arrivedId; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LRESULT OnFrame(const Message &message);
    LRESULT OnArrived(WPARAM wParam, LPARAM lParam);

    CVideoRenderTarget m_target;
    std::uint16_t m_arrivedId = 0;
};
