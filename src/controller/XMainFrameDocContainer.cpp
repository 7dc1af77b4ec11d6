// The document window of the video area: the controller gives it the document view, itself as
// host, and the room's tool box and page frame, and keeps its page strip editable by the own
// user's document rights.
#include "controller/XMainFrame.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgDoc.h"
#include "docshare/XDocManager.h"
#include "room/QVClientDlg.h"

CDlgDoc *XMainFrame::GetDocWindow() const
{
    XMainFrameVideo *video = GetVideo();
    return video ? dynamic_cast<CDlgDoc *>(video->Layout().GetDocDlg()) : nullptr;
}

void XMainFrame::AttachDocWindow()
{
    CDlgDoc *doc = GetDocWindow();
    if (!doc || !m_room)
        return;
    doc->SetHost(this);
    doc->SetTools(m_room->GetToolBox(), m_room->GetFramePanel());
    doc->SetView(m_pDocManager ? m_pDocManager->GetView() : nullptr);
    doc->UpdatePageInfo(IsConfMode2());
}

bool XMainFrame::IsRoomFullScreen() const
{
    return m_room && m_room->IsFullScreen();
}
