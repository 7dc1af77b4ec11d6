#pragma once

#include "platform/WndCore.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CQVClientDlg;
class XMainFrame;
class XMainFrameVideo;

// The controller's side of the video area of one open room window (the room window creates and
// places the area itself). It lives from the opening of the room to its close. The room window itself owns the work timers and receives
// the libraries' posts, which it hands to the controller through IRoomController.
class XMainFrameRoom : public CWndT<QObject>
{
public:
    XMainFrameRoom(XMainFrame &frame, CQVClientDlg *window);
    ~XMainFrameRoom() override;

    CQVClientDlg *Window() const { return m_window; }
    XMainFrameVideo &Video() { return *m_video; }

private:
    XMainFrame &m_frame;
    QPointer<CQVClientDlg> m_window;
    std::unique_ptr<XMainFrameVideo> m_video;
};
