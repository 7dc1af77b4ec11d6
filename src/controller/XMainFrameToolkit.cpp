#include "controller/XMainFrame.h"

#include "conference/XConfManager.h"
#include "docshare/DlgDocPageTab.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "login/IStartupWindow.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/MyTreeCtrl.h"
#include "room/QVClientDlg.h"
#include "ui/DlgPopMsg.h"

// ---- IToolkitRoom ------------------------------------------------------------------------

HWND XMainFrame::GetButtonPanelWindow() const
{
    // The room's status bar takes the press and release that check buttons forward.
    CDlgStatusBar *bar = m_room ? m_room->GetStatusBar() : nullptr;
    return bar ? bar->GetSafeHwnd() : nullptr;
}

HWND XMainFrame::GetDocTabWindow() const
{
    // The page tabs take the choices of their overflow panel and of the share panel's
    // document switch.
    return m_pDocTabs ? m_pDocTabs->GetSafeHwnd() : nullptr;
}

bool XMainFrame::KeepsPopPanelOpen(const QWidget *owner) const
{
    // The participant panel's trees keep their pop-up panel open for the next choice.
    CDlgUserList *list = m_room ? m_room->GetUserList() : nullptr;
    if (!list || !owner)
        return false;
    return owner == list->MainTree() || owner == list->SpeakersTree() ||
           owner == list->SearchTree();
}

bool XMainFrame::AreTipsSuppressed() const
{
    // No tips without an open room, after it was left, or while it is minimised.
    return !m_room || m_room->HasLeft() || m_bRoomMinimized.load() != 0;
}

// ---- IPopMsgRoom -------------------------------------------------------------------------

HWND XMainFrame::GetPopMsgCompanion(int slot) const
{
    return slot == 0 || slot == 1 ? m_popMsgCompanions[std::size_t(slot)] : nullptr;
}

void XMainFrame::SetPopMsgCompanion(int slot, HWND window)
{
    if (slot == 0 || slot == 1)
        m_popMsgCompanions[std::size_t(slot)] = window;
}

BYTE XMainFrame::GetSecondStateByte() const
{
    // 1 while this client controls a remote screen: an assistance question is moot then.
    return m_conference.State().remoteControl;
}

BYTE XMainFrame::GetViewStateByte() const
{
    // Both questions belong to the open room: once it is gone or left they are moot.
    return m_room && !m_room->HasLeft() ? 0 : 1;
}

int XMainFrame::GetWatchedValue(int index) const
{
    const CRoomControlState &state = m_conference.State();
    switch (index) {
    case 0:
        // The participant whose control request the question answers has left.
        return state.askingPeer != 0 && !IsUserPresent(uint16_t(state.askingPeer & 0xFFF8))
            ? 1 : 0;
    case 1:
        // The connection is lost: no answer could reach the asker.
        return IsConnectionLost() ? 1 : 0;
    default:
        return 0;
    }
}

// ---- IOwnUserSource ----------------------------------------------------------------------

OwnUserCardValues XMainFrame::GetOwnUserCardValues() const
{
    OwnUserCardValues values;
    // The web user block is the own user's only after a web log-in.
    if (m_nLoginKind == 2)
        values.displayName = RecordText::Wide(m_webUserInfo.displayName);
    if (values.displayName.isEmpty())
        values.displayName = GetLoginUserName();
    values.loginKind = m_nLoginKind;
    values.account = CTextConvert::ToCString(RecordText::Narrow(m_webUserInfo.account));
    values.number = int(m_room ? m_room->GetConfId() : m_nConfId);
    if (m_room) {
        values.text = m_room->GetConfName();
        // The conference's count, as the room's title and the panel's title show it.
        values.shortText = QString::number(m_pConfManager ? m_pConfManager->QueryRightsSlot4() : 0);
    }
    return values;
}

HWND XMainFrame::GetStartupWindow() const
{
    return g_pStartupWindow ? g_pStartupWindow->GetStartupHwnd() : nullptr;
}
