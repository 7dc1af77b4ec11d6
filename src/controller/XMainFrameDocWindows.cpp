// What the document windows (page tool, tool box, page tabs) ask of the room controller.
#include "controller/XMainFrame.h"

#include "docshare/DlgDoc.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgFrame.h"
#include "docshare/DlgToolBox.h"
#include "docshare/XDocManager.h"
#include "conference/ConfParams.h"
#include "room/DlgControlBar.h"
#include "foundation/ConfigManger.h"

#include <QTimer>

bool XMainFrame::IsDocControlAllowed() const
{
    return IsConfMode2();
}

void XMainFrame::SendDocViewCommand(uint16_t code, uint16_t first, uint16_t second)
{
    if (m_pDocManager)
        m_pDocManager->SendViewCommand(code, first, second);
}

int32_t XMainFrame::GetDocViewValue()
{
    return m_pDocManager ? m_pDocManager->GetViewValue() : 0;
}

uint16_t XMainFrame::OpenDocViewCount() const
{
    const int32_t views = m_pDocManager ? m_pDocManager->GetState() : -1;
    return views > 0 ? uint16_t(views) : 0;
}

uint8_t XMainFrame::DocLayoutMode() const
{
    return m_room ? m_room->CurrentRecord().mainDisplay : 0;
}

void XMainFrame::SetDocLayoutMode(uint8_t mode)
{
    // The board is drawn in the document window like any document; the room's layout 8 is
    // its media-play window, so the board takes the document layout too.
    if (m_room)
        m_room->SetLayoutMode(mode == 8 ? 4 : mode, 1);
}

void XMainFrame::ActivateDocView(uint32_t viewId)
{
    if (IDocList *list = m_pDocManager ? m_pDocManager->GetDocList() : nullptr)
        list->ActivateView(viewId);
}

void XMainFrame::CloseDocView(uint32_t viewId)
{
    if (IDocList *list = m_pDocManager ? m_pDocManager->GetDocList() : nullptr)
        list->CloseView(viewId);
}

uint32_t XMainFrame::NextDocView()
{
    IDocList *list = m_pDocManager ? m_pDocManager->GetDocList() : nullptr;
    return list ? list->NextView() : 0;
}

void XMainFrame::CloseBoard()
{
    // The board is a view of the document library like any document, and closing its tab
    // closes it; the media-file sharing, which the room's stop command ends, is not the
    // board's. The close runs after the tab's click has ended, as the tab may go with it.
    if (m_room)
        QTimer::singleShot(0, m_room, [this, room = QPointer<CQVClientDlg>(m_room)] {
            if (room)
                CloseDocView(1);
        });
}

bool XMainFrame::ConfirmCloseDocView()
{
    if (!m_room)
        return false;
    return m_room->ShowMessageBox(GetLangString(1486), GetLangString(1498), 0, 1, m_room, true)
           == IDOK;
}

DocRoomStates XMainFrame::GetDocRoomStates() const
{
    DocRoomStates states;
    states.mediaShare = m_conference.State().mediaShareState;
    states.productType = m_room ? m_room->CurrentRecord().productType : 0;
    states.monitorMode = m_conference.State().monitorMode;
    states.screenState = GetStateByte();
    states.viewState = GetViewStateByte();
    return states;
}

void XMainFrame::CreateDocWindows()
{
    if (!m_room)
        return;
    m_room->GetToolBox()->SetHost(this);
    m_room->GetFramePanel()->SetHost(this);
    delete m_pDocTabs.data();
    if (CDlgControlBar *bar = m_room->GetControlBar()) {
        // As many tabs as the conference lets documents be open, the board included; a
        // room set up without a conference log-in keeps the default pool.
        const int pool = g_ConfParams.maxOpenDocs ? g_ConfParams.maxOpenDocs : kDocTabPool;
        m_pDocTabs = new CDlgDocPageTab(this, pool, bar);
        // The bar places the strip and shows it in its floating display modes.
        bar->SetDocPageTab(m_pDocTabs);
    }
}

void XMainFrame::ResetDocumentViews()
{
    if (m_pDocManager)
        m_pDocManager->ResetView();
    if (m_pDocTabs)
        m_pDocTabs->CloseAllViews();
}

void XMainFrame::RefreshDocWindows()
{
    if (!m_room)
        return;
    const bool control = IsConfMode2();
    EnableDocToolBox();
    m_room->GetFramePanel()->ShowTool(control ? 1 : 0);
    if (m_pDocTabs)
        m_pDocTabs->UpdateEnableByConfState();
    if (CDlgDoc *doc = GetDocWindow()) {
        doc->UpdatePageInfo(control);
        doc->LayoutTools();
    }
}
