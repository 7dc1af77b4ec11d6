// The room's pop-up panels: sound effects, more and share.
#include "room/QVClientDlg.h"

#include "docshare/DlgFileList.h"
#include "login/DlgSysSet.h"
#include "foundation/Log.h"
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

CDlgPopMore *CQVClientDlg::GetMorePanel()
{
    if (!m_pMore) {
        m_pMore = std::make_unique<CDlgPopMore>(this);
        m_pMore->SetCommandSink([this](int id) { OnMoreButton(id); });
        m_pMore->SetMeetingCommandSink([this](UINT id) { OnMeetingCommand(id); });
        m_pMore->Create();
        m_pMore->ShowWindow(SW_HIDE);
    }
    const bool chair = m_pController && m_pController->IsConfOpen();
    // With the conference's online recording off, the button records locally for everybody.
    const bool allowed = !m_pController || m_pController->GetOnlineRecordSetting() == 0;
    const bool recording = IsLocalRecording()
        || (m_pController && m_pController->IsServerRecording());
    m_pMore->Refresh(chair, allowed, recording);
    return m_pMore.get();
}

void CQVClientDlg::ShowMorePanel(const QPoint &globalTopLeft)
{
    GetMorePanel()->ShowAt(globalTopLeft);
}

CDlgPopShare *CQVClientDlg::GetSharePanel()
{
    if (!m_pShare) {
        m_pShare = std::make_unique<CDlgPopShare>(this);
        m_pShare->SetCommandSink([this](int id) { OnShareButton(id); });
        m_pShare->Create();
        m_pShare->ShowWindow(SW_HIDE);
    }
    m_pShare->Refresh(m_pController && m_pController->IsConfMode2());
    return m_pShare.get();
}

void CQVClientDlg::ShowSharePanel(const QPoint &globalTopLeft)
{
    GetSharePanel()->ShowAt(globalTopLeft);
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
    if (m_pMore)
        m_pMore->ShowWindow(SW_HIDE);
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
        // The document layout, with the document window in front.
        SetLayoutMode(4, 1);
        UpdateDocLayout();
        break;
    default:
        break;
    }
}
