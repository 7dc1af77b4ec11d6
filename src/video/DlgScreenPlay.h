#pragma once

#include "video/LayoutContentWnd.h"
#include "video/ScreenInput.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <optional>

class CQvPngButton;
class IScreenPlayHost;
class IScreenShare;
class QLabel;
class QScrollBar;

// The room's window that shows a participant's shared screen. The screen-sharing library
// hands it the remote size (WM_SCREEN_REMOTE_SIZE; 0 x 0 when viewing ends) and the pictures
// (WM_VIDEO_FRAME); the
// window fits them by its fit mode (0 keep the aspect ratio and centre, 1 one to one with
// scroll bars, other values stretch), and, while the controller has set control mode 1 (this
// client controls the screen), turns mouse and keyboard into remote-control messages that it
// hands to the library. The layout manager creates it; the controller gives it its host.
class CDlgScreenPlay : public CLayoutContentWnd
{
public:
    static constexpr int kIdRefresh = 1251;
    // The width the vertical scroll bar takes from the page when both bars show.
    static constexpr int kBarWidth = 16;
    static constexpr int kLineStep = 2;

    explicit CDlgScreenPlay(QWidget *parent);
    ~CDlgScreenPlay() override;

    void SetHost(IScreenPlayHost *host) { m_host = host; }

    // A viewed screen started or changed size: resets the scroll position and the bars.
    void OnInitScrollbars(int width, int height);
    void SetFitMode(std::uint8_t mode);
    std::uint8_t GetFitMode() const { return m_fitMode; }
    // The room switched the viewer to full screen (true) or back.
    void HandleFullDlg(bool full);
    bool IsFull() const { return m_bFull; }

    // The remote pixel under a client point; none while no remote size is known.
    std::optional<QPoint> ClientToRemote(QPoint point) const;

    QSize RemoteSize() const { return m_remote; }
    QPoint ScrollPos() const { return m_scroll; }
    QSize PageSize() const { return m_page; }
    QScrollBar *HorizontalBar() const { return m_hBar; }
    QScrollBar *VerticalBar() const { return m_vBar; }
    QLabel *HintLabel() const { return m_hint; }
    const QImage &Picture() const { return m_picture; }
    // The client area the picture is fitted into (without the scroll bars that show).
    QSize ViewSize() const;

    void UpdateTexts() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    LRESULT OnRemoteSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnPicture(const Message &message);
    IScreenShare *Library() const;
    void MouseMessage(std::uint16_t message, QPoint point);
    void Send(const std::optional<ScreenControlMessage> &message);
    void ScrollBy(int dx, int dy);
    void PlaceBars();
    void PlaceHint();

    IScreenPlayHost *m_host = nullptr;
    std::uint8_t m_fitMode = 0;
    QPoint m_scroll;
    QSize m_remote;
    QSize m_page;
    bool m_bFull = false;
    CScreenInput m_input;
    QImage m_picture;
    QScrollBar *m_hBar = nullptr;
    QScrollBar *m_vBar = nullptr;
    QLabel *m_hint = nullptr;
    CQvPngButton *m_refresh = nullptr;
};
