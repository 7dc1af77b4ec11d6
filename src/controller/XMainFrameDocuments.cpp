// The document operations that the room's commands run (the check before leaving the room or
// opening a document, converting a local document, a new whiteboard) and the document notices
// the room window hands back from the document library.
#include "controller/XMainFrame.h"

#include "controller/XMainFrameVideo.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgToolBox.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "room/QVClientDlg.h"
#include "video/LayoutContentWnd.h"

#include <QFileInfo>

int XMainFrame::ToggleDocShare()
{
    // The document manager shares no document yet, so no document operation can be pending.
    return 1;
}

bool XMainFrame::ConvertDocument(const QString &path, bool local)
{
    if (local && QFileInfo(path).size() > kMaxDocumentBytes) {
        ShowMessageBox(GetLangString(1), GetLangString(3361), 0);
        return false;
    }
    // The document manager converts no document yet: the user learns that it failed.
    QV_LOG_INFO("不支持服务器转化");
    ShowMessageBox(GetLangString(1), GetLangString(328), 0);
    return false;
}

void XMainFrame::NewWhiteboard()
{
    // The document manager has no whiteboard yet: the room's switch to the document layout is all.
    QV_LOG_INFO("new whiteboard: no whiteboard in the document manager");
}

// ---- Document notices on the UI thread ---------------------------------------------------

void XMainFrame::ShowDocToolBox(uint8_t flag)
{
    if (!m_room)
        return;
    if (flag && (!IsConfMode2() || m_room->isMinimized()))
        return;
    CDlgToolBox *tools = m_room->GetToolBox();
    XMainFrameVideo *video = GetVideo();
    CLayoutContentWnd *doc = video ? video->Layout().GetDocDlg() : nullptr;
    bool show = doc && doc->isVisible();
    if (m_room->IsFullScreen())
        show = show && IsConfMode2();
    QV_LOG_DEBUG("document tool box flag=%d shown=%d", flag, show ? 1 : 0);
    if (tools)
        tools->ShowTool(show ? 4 : 0);
}

void XMainFrame::SetDocZoomStep(uint16_t step)
{
    if (CDlgToolBox *tools = m_room ? m_room->GetToolBox() : nullptr)
        tools->SetZoomStep(step);
}

void XMainFrame::OnDocEvent(uint16_t code, int32_t value, uint32_t value2)
{
    QV_LOG_DEBUG("document event %u value=%d value2=%u", unsigned(code), value, value2);
    if (!m_room)
        return;
    CDlgFileList *files = m_room->GetFileList();
    switch (code) {
    case 3:
        // The document window asks the room for one of its sharing commands.
        if (value == 1 && files)
            files->ShowCentered();
        else if (value == 2)
            m_room->SetTimer(CQVClientDlg::TimerLocalUpload, 100);
        else if (value == 3)
            m_room->OnCommand(CQVClientDlg::IdShareMedia);
        else if (value == 4)
            m_room->OnCommand(CQVClientDlg::IdShareDesktop);
        break;
    case 5:
        if (files)
            files->hide();
        break;
    default:
        // Codes 1, 2 (page information) and 4 go to the document tool strips, which the
        // document windows bring; nothing else is asked.
        break;
    }
}
