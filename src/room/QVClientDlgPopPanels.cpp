// The room's pop-up panels: sound effects, more and share.
#include "room/QVClientDlg.h"

#include "docshare/DlgFileList.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "login/DlgSysSet.h"
#include "room/DlgFullDockX.h"
#include "room/DlgPopClap.h"
#include "room/DlgPopMeetMng.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopShare.h"
#include "ui/BCMenu.h"

CDlgPopClap *CQVClientDlg::GetClapPanel()
{
    if (!m_pClap) {
        m_pClap = std::make_unique<CDlgPopClap>(this);
        m_pClap->Create();
        m_pClap->ShowWindow(SW_HIDE);
    }
    // The controller makes the effects with the room; a panel without them does nothing.
    m_pClap->SetEffects(m_pController ? m_pController->GetSoundEffects() : nullptr);
    return m_pClap.get();
}

void CQVClientDlg::ShowClapPanel(const QPoint &globalTopLeft)
{
    CDlgPopClap *panel = GetClapPanel();
    panel->move(globalTopLeft);
    panel->ShowWindow(SW_SHOW);
    panel->raise();
    panel->Redraw(TRUE);
}

// The more and share panels belong to the full-screen bar, which the room makes after its
// first frame or when one of them is first asked for; the room refreshes them by role and
// receives their presses.
CDlgPopMore *CQVClientDlg::GetMorePanel()
{
    if (!GetFullDock())
        return nullptr;
    CDlgPopMore *more = m_pFullDock->MorePanel();
    RefreshDockPanels(more, nullptr);
    return more;
}

void CQVClientDlg::ShowMorePanel(const QPoint &globalTopLeft)
{
    if (CDlgPopMore *more = GetMorePanel())
        more->ShowAt(globalTopLeft);
}

CDlgPopShare *CQVClientDlg::GetSharePanel()
{
    if (!GetFullDock())
        return nullptr;
    CDlgPopShare *share = m_pFullDock->SharePanel();
    RefreshDockPanels(nullptr, share);
    return share;
}

void CQVClientDlg::ShowSharePanel(const QPoint &globalTopLeft)
{
    if (CDlgPopShare *share = GetSharePanel())
        share->ShowAt(globalTopLeft);
}

void CQVClientDlg::OnMoreButton(int id)
{
    switch (id) {
    case CDlgPopMore::IdRecord:
        PostMessage(WM_COMMAND, IdOnlineRecord, 0);
        break;
    case CDlgPopMore::IdSettings:
        GetSysSetDialog()->ShowCentered();
        break;
    case CDlgPopMore::IdLeave:
        PostMessage(WM_CLOSE);
        break;
    default:
        break;
    }
}

void CQVClientDlg::OnMeetingCommand(UINT id)
{
    if (m_pFullDock)
        m_pFullDock->MorePanel()->ShowWindow(SW_HIDE);
    // The administration commands are the chair's: the rights are tested again now, they may
    // have gone since the panel was drawn.
    const bool chair = m_pController && m_pController->IsConfOpen();
    if (id != IdApplyAdmin && id != IdGiveUpAdmin && !chair) {
        QV_LOG_WARN("meeting command %u refused: not the chair", id);
        return;
    }
    OnCommand(id);
    if (id == IdGiveUpAdmin) {
        activateWindow();
        setFocus();
    }
}

void CQVClientDlg::OnShareButton(int id)
{
    switch (id) {
    case CDlgPopShare::IdFileList:
        OnCommand(IdShareNetFile);
        break;
    case CDlgPopShare::IdUpload:
        OnCommand(IdShareLocalFile);
        break;
    case CDlgPopShare::IdMedia:
        OnCommand(IdShareMedia);
        break;
    case CDlgPopShare::IdDesktop:
        OnCommand(IdShareDesktop);
        break;
    case CDlgPopShare::IdWhiteboard:
        if (const unsigned refusal = CommandRefusal(IdNewWhiteboard)) {
            ShowMessageBox(GetLangString(1), GetLangString(refusal), 0, 0, this, true);
            break;
        }
        // The document layout, with the document window in front.
        SetLayoutMode(4, 1);
        UpdateDocLayout();
        break;
    default:
        break;
    }
}
