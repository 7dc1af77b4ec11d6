// What the full-screen bar and the slide tab ask of the room window.
#include "room/QVClientDlg.h"

#include "docshare/DlgDocPageTab.h"
#include "docshare/DlgScreenShareSet.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "room/DlgControlBar.h"
#include "room/DlgExpand.h"
#include "room/DlgFullDockX.h"
#include "room/DlgPopMore.h"
#include "room/DlgPopShare.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "ui/ButtonCheck.h"
#include "ui/DocPageBtn.h"
#include "video/LayoutContentWnd.h"

// Answers what the full-screen bar and the slide tab ask about the room, and carries out their
// commands on it. The queries read the controller, the layout manager, the share dialog or the
// room's own widgets, and give 0, false or an empty rectangle when the object behind them is
// absent. The commands go on to the controller, the status bar or the slide tab, or change the
// room's layout.
uint8_t CQVClientDlg::DockStateByte() const
{
    return m_pController ? m_pController->GetStateByte() : 0;
}

uint8_t CQVClientDlg::DockViewState() const
{
    return m_pController ? m_pController->GetViewState() : 0;
}

bool CQVClientDlg::IsScreenViewShowing() const
{
    // The view always exists; it has a place in the video area only while a screen is viewed.
    const QWidget *view = m_layoutManager.GetScreenPlayDlg();
    return view && view->isVisible() && !view->geometry().isEmpty();
}

bool CQVClientDlg::IsShareSelectionSharing() const
{
    return m_pShareSet && m_pShareSet->GetShareFlags() != 0;
}

void CQVClientDlg::ApplyForViewControl()
{
    // The sharer is told that the control of his screen comes back to him.
    QV_LOG_INFO("leaving the viewed screen");
    if (m_pController)
        m_pController->OnApplyControl(0, 1);
}

void CQVClientDlg::StopOwnSharing()
{
    if (m_pController)
        m_pController->BroadcastMyVideo();
}

void CQVClientDlg::RelayoutPanels()
{
    // Despite the parameter's name, 0 is the restoring path: it lays the panels out for the
    // current full-screen state and docks the participant panel.
    LayoutPanels(0);
}

void CQVClientDlg::LeaveFullScreen()
{
    // The participant panel is docked before full screen ends, because ShowNormalLayout leaves a
    // floating panel where it is.
    if (m_pUserList) {
        m_pUserList->SetFloating(0);
        m_pUserList->show();
    }
    ExitFullScreen();
    if (m_pController && m_pController->IsConfMode2() && m_pToolBox
        && m_layoutManager.GetDocDlg() && m_layoutManager.GetDocDlg()->isVisible())
        m_pController->ShowDocToolBox(true);
}

void CQVClientDlg::StatusBarToolCommand(int command)
{
    if (m_pStatusBar)
        m_pStatusBar->OnToolCommand(command);
}

void CQVClientDlg::RefreshDockPanels(CDlgPopMore *more, CDlgPopShare *share)
{
    if (more) {
        const bool chair = m_pController && m_pController->IsConfOpen();
        // With the conference's online recording off, the button records locally for everybody.
        const bool allowed = !m_pController || m_pController->GetOnlineRecordSetting() == 0;
        // A local recording and one on the server count alike here.
        const bool recording = IsLocalRecording()
            || (m_pController && m_pController->IsServerRecording());
        more->Refresh(chair, allowed, recording);
    }
    if (share) {
        share->Refresh(m_pController && m_pController->IsConfMode2());
        std::vector<CDlgPopShare::DocItem> docs;
        uint32_t active = 0;
        // Without a control bar or page tab the share panel still gets an empty list and the
        // active id 0.
        if (CDlgDocPageTab *tabs = m_pControlBar ? m_pControlBar->DocPageTab() : nullptr) {
            for (uint32_t viewId : tabs->UsedViews())
                docs.push_back({viewId, tabs->TabOf(viewId)->GetWindowText()});
            active = tabs->ActiveId();
        }
        share->SetDocuments(docs, active);
    }
}

QRect CQVClientDlg::SlideTabButtonRect() const
{
    if (!m_pExpand)
        return {};
    // Given in screen coordinates, so that windows other than the slide tab can use it.
    const QWidget *button = m_pExpand->Button(CDlgExpand::IdCollapse);
    return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}

QRect CQVClientDlg::RoomTitleBandRect() const
{
    // In full screen, minimized or hidden the room has no title band. Otherwise it is the top
    // strip of the control bar, as wide as the bar and one scaled drag row high, in screen
    // coordinates.
    if (m_bFullScreen || isMinimized() || !isVisible() || !m_pControlBar)
        return {};
    return QRect(m_pControlBar->mapToGlobal(QPoint(0, 0)),
                 QSize(m_pControlBar->width(), Scaled(CDlgControlBar::kDragRowHeight)));
}

void CQVClientDlg::PostSlideTabCommand(unsigned command)
{
    if (m_pExpand)
        m_pExpand->PostMessage(WM_COMMAND, command);
}

void CQVClientDlg::HideSlideTab()
{
    if (m_pExpand)
        m_pExpand->ShowWindow(SW_HIDE);
}
