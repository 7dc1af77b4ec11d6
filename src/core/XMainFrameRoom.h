#pragma once

#include "platform/WndCore.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CQVClientDlg;
class XMainFrame;
class XMainFrameVideo;

// One open room as the controller runs it: the target of the messages that the libraries'
// callbacks post (network events, document notices), the room's work timers (server log-ins,
// command drain, network statistics) and the video area inside the room window. It lives from
// the opening of the room to its close; messages posted to it afterwards are dropped.
class XMainFrameRoom : public CWndT<QObject>
{
public:
    XMainFrameRoom(XMainFrame &frame, CQVClientDlg *window);
    ~XMainFrameRoom() override;

    CQVClientDlg *Window() const { return m_window; }
    XMainFrameVideo &Video() { return *m_video; }

protected:
    void OnTimer(UINT_PTR id) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LRESULT OnNetMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDocNotice(const Message &message);
    // Lays out the room window around the video area.
    void PlaceVideoArea();

    XMainFrame &m_frame;
    QPointer<CQVClientDlg> m_window;
    std::unique_ptr<XMainFrameVideo> m_video;
};
