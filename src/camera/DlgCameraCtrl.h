#pragma once

#include "platform/WndCore.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

class CQvPngButton;

// The strip of camera buttons shown over a video window. Pressing a direction or zoom button
// sends its camera action for the media source the window shows, repeats it every 100 ms
// while the button is held, and sends stop on release. The requests go to the handler that
// the room's controller sets (see RouteCameraRequest); the strip never talks to a camera.
class CDlgCameraCtrl : public CWndT<QWidget>
{
public:
    enum { IDD = 142 };
    enum ControlId {
        IDC_LEFT = 1057,
        IDC_RIGHT = 1062,
        IDC_UP = 1061,
        IDC_DOWN = 1060,
        IDC_ZOOM_A = 1063,
        IDC_ZOOM_B = 1064,
        IDC_CLOSE = 1029,
    };
    // Sent to the parent by the close button: wParam the bound video window, lParam 0.
    static constexpr UINT WM_CLOSE_CAMERA_CTRL = WM_USER + 200;
    static constexpr UINT_PTR kRepeatTimer = 1000;
    static constexpr UINT kRepeatMs = 100;

    using RequestHandler = std::function<void(std::uint16_t mediaId, int action)>;

    explicit CDlgCameraCtrl(QWidget *parent = nullptr);

    void SetTarget(std::uint16_t mediaId, QWidget *videoWindow);
    void SetRequestHandler(RequestHandler handler) { m_request = std::move(handler); }

    std::uint16_t GetMediaId() const { return m_mediaId; }
    QWidget *GetVideoWindow() const { return m_videoWindow; }
    int GetAction() const { return m_action; }
    QWidget *GetDlgItem(int id) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void OnTimer(UINT_PTR id) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnActionDown(int action);
    void OnButtonUp();
    void OnClose();
    void Request(int action);

    std::map<int, CQvPngButton *> m_buttons;
    std::uint16_t m_mediaId = 0;
    QWidget *m_videoWindow = nullptr;
    int m_action = -1;
    RequestHandler m_request;
};
