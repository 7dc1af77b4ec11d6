#pragma once

#include "platform/WndCore.h"

#include <QWidget>

// A window of the video area that is not a video window: the document window, the media-play
// window (the broadcast picture) and the screen-view window. Until their own classes take over
// the layout manager holds them through this base: a handle, a place in the layout, and the
// newest broadcast picture posted to it (WM_VIDEO_FRAME) for the media-play window.
class CLayoutContentWnd : public CWndT<QWidget>
{
public:
    enum Kind { KindDocument, KindMediaPlay, KindScreenView };

    CLayoutContentWnd(Kind kind, QWidget *parent);

    Kind GetKind() const { return m_kind; }
    // The player state the layout manager hands over for channel 7.
    void SetPlayerHandle(uintptr_t handle) { m_playerHandle = handle; }
    uintptr_t GetPlayerHandle() const { return m_playerHandle; }
    // The screen-view window's control mode: 0 viewing only, 1 remote control or assistance.
    void SetControlMode(uint32_t mode) { m_nControlMode = mode; }
    uint32_t GetControlMode() const { return m_nControlMode; }
    virtual void UpdateTexts() { update(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The newest broadcast picture and where it goes (empty: the whole client area).
    const QImage &Frame() const { return m_frame; }
    const QRect &FrameTarget() const { return m_frameTarget; }
    void ClearFrame() { m_frame = QImage(); }

private:
    LRESULT OnVideoFrame(const Message &message);

    Kind m_kind;
    uintptr_t m_playerHandle = 0;
    uint32_t m_nControlMode = 0;
    QImage m_frame;
    QRect m_frameTarget;
};
