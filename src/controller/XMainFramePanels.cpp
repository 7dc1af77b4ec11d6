// What the conference side asks of the room window and its panels: questions, the control
// bar, the status bar, the participant list, the screen-view window, the chat-group dialog,
// the room window during the sharing of the own screen, and the room's part of a presenter
// change and of a participant's changed channels. Each step is skipped while its window does
// not exist.
#include "controller/XMainFrame.h"

#include "chat/DlgMgrChatGroup.h"
#include "conference/ConfParams.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgScreenShareSet.h"
#include "docshare/DlgToolBox.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "room/DlgControlBar.h"
#include "room/DlgFullDockX.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "ui/DlgPopMsg.h"
#include "video/LayoutContentWnd.h"
#include "video/VideoCycle.h"

#include <QApplication>

#include <algorithm>

namespace {

bool IsShownInWindow(const XLayoutManager &layout, uint16_t mediaId)
{
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        if (layout.GetMediaIdAt(i) == mediaId)
            return true;
    }
    return false;
}

} // namespace

CDlgUserList *XMainFrame::RoomUserList() const
{
    return m_room ? m_room->GetUserList() : nullptr;
}

// ---- Questions ---------------------------------------------------------------------------

void XMainFrame::CloseQuestion(unsigned kind)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = dynamic_cast<CDlgPopMsg *>(widget);
        if (box && box->GetKind() == kind && box->isVisible()) {
            QV_LOG_INFO("question of kind %u closed", kind);
            box->OnCancel();
        }
    }
}

// ---- Bars --------------------------------------------------------------------------------

void XMainFrame::RefreshStatusBar()
{
    CDlgStatusBar *bar = m_room ? m_room->GetStatusBar() : nullptr;
    if (!bar)
        return;
    bar->UpdateRecordState();
    bar->RefreshMicButton();
    bar->RefreshFloorButton();
    bar->RefreshButtons();
}

void XMainFrame::SetControlBarState(unsigned textId, uint32_t value)
{
    if (CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr)
        bar->SendToolbarCmd(GetLangString(textId), int(value));
}

void XMainFrame::RefreshControlBar()
{
    if (!m_room)
        return;
    ReleaseViewLockIfBarred();
    if (CDlgControlBar *bar = m_room->GetControlBar())
        bar->UpdateButtons();
    if (CDlgFullDockX *dock = m_room->GetFullDock())
        dock->RefreshButtons();
}

void XMainFrame::ShowRoomTitle(uint32_t value)
{
    if (CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr)
        bar->ShowRoomTitle(value);
}

void XMainFrame::ShowParticipantCount(int count)
{
    if (CDlgUserList *list = RoomUserList())
        list->SetUserCount(count);
    if (CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr)
        bar->UpdateMeetingTime(count);
}

// ---- The room window while the own screen is shared ------------------------------------------

void XMainFrame::ShowRoomMaximizedIfMinimized()
{
    if (m_room && m_room->isMinimized())
        m_room->showMaximized();
}

void XMainFrame::HideRoomForOwnShare()
{
    if (!m_room)
        return;
    // The sharing choice may keep the room on screen (the room itself is shared).
    CDlgScreenShareSet *choice = m_room->GetScreenShareSet();
    if (!choice || choice->GetShareFlags() == 0) {
        m_room->GetLayoutManager().ShowAllVideos(false);
        m_room->hide();
    }
    // The floating panels stay with the sharer.
    if (CDlgUserList *list = RoomUserList(); list && list->IsFloating())
        list->show();
    // The full-screen bar and its slide tab come to the top of the screen: the sharer stops
    // the sharing there.
    m_room->UpdateZOrder(m_room->IsFullScreen() ? 1 : 0);
}

void XMainFrame::RestoreRoomAfterShare()
{
    // The room's close ends the sharing too; a closing room is not shown again.
    if (!m_room || m_bWorkStopped)
        return;
    if (m_room->IsFullScreen())
        m_room->SetFullScreen(1);
    else if (!m_room->isVisible() || m_room->isMinimized())
        m_room->showMaximized();
    m_room->GetLayoutManager().ShowAllVideos(true);
    m_room->LayoutPanels(0);
    m_room->UpdateZOrder(m_room->IsFullScreen() ? 1 : 0);
}

void XMainFrame::HideScreenShareSettings()
{
    CDlgScreenShareSet *choice = m_room ? m_room->GetScreenShareSet() : nullptr;
    if (choice && choice->isVisible())
        choice->hide();
}

void XMainFrame::SetScreenPlayControlMode(uint32_t mode)
{
    XMainFrameVideo *video = GetVideo();
    if (CLayoutContentWnd *view = video ? video->Layout().GetScreenPlayDlg() : nullptr)
        view->SetControlMode(mode);
}

// ---- The participant list ----------------------------------------------------------------

void XMainFrame::SetAssistPartner(uint16_t userId, bool partner)
{
    CDlgUserList *list = RoomUserList();
    if (!list)
        return;
    if (partner)
        list->HasUser(userId);
    else
        list->UnmarkUser(userId);
}

void XMainFrame::ClearAssistPartners()
{
    if (CDlgUserList *list = RoomUserList())
        list->ClearTree();
}

void XMainFrame::UserListSetState(uint16_t userId, uint8_t state)
{
    if (CDlgUserList *list = RoomUserList())
        list->OnUserStateChanged(userId, state);
}

void XMainFrame::UserListSetPresenter(uint16_t userId, uint8_t state, uint8_t secondState)
{
    CDlgUserList *list = RoomUserList();
    if (!list)
        return;
    // A participant who loses the role is no longer marked; an application (1) is shown.
    if (secondState == 2 && state != 2)
        list->OnLeadingStatus(userId, 0);
    else
        list->OnLeadingStatus(userId, state);
}

void XMainFrame::RoomUserChannels(const ST_USER_ITEM_DEPT &user)
{
    CDlgUserList *list = RoomUserList();
    XMainFrameVideo *video = GetVideo();
    const CRoomControlState &state = m_conference.State();
    const bool own = user.userId == GetSelfUserId();
    bool changed = false;
    // A closed channel leaves its window, the ordered list and the participant list's marks;
    // an open one goes to the end of the ordered list, where the paging finds it next. The own
    // cameras are never paged.
    for (uint16_t channel = 0; channel < 7; ++channel) {
        const uint16_t mediaId = uint16_t(user.userId + channel);
        if (user.channels & (1u << channel)) {
            if (!own)
                m_shownIds.Touch(mediaId);
            continue;
        }
        m_shownIds.Remove(mediaId);
        if (video && IsShownInWindow(video->Layout(), mediaId)) {
            video->Sync().CloseVideoWndByMediaId(mediaId);
            changed = true;
        }
        if (list)
            list->OnUserFlags(mediaId, 0);
    }
    ResyncRotation(user);
    if (list)
        list->UpdateUser(user);
    const int count = std::min<int>(user.channelCount, 8);
    if (!state.monitorMode) {
        // Open channels are shown once the receivers are set up, up to the conference's
        // maximum of open videos; a channel beyond it is not sent to this client.
        if (state.receiversAdded) {
            const int maximum = g_ConfParams.maxBroadcastVideos ? g_ConfParams.maxBroadcastVideos
                                                                 : XLayoutManager::kVideoWindows;
            for (int channel = 0; channel < count; ++channel) {
                const uint8_t bit = uint8_t(1u << channel);
                if (!(user.channels & bit) || !(user.openChannels & bit))
                    continue;
                const uint16_t mediaId = uint16_t(user.userId + channel);
                QList<uint16_t> flagged;
                if (list)
                    list->CollectFlaggedChannels(flagged);
                const bool already = flagged.contains(mediaId);
                const int open = list ? list->CountFlaggedChannels() : 0;
                if (list)
                    list->OnUserFlags(mediaId, 1);
                if (open < maximum || already) {
                    if (video) {
                        video->Sync().UpdateVideoWnd(mediaId);
                        video->Sync().SendSyncWndLayout(true);
                        changed = true;
                    }
                } else if (m_pConfManager) {
                    m_pConfManager->CallCsSlot22(mediaId, 0);
                }
            }
        }
    } else {
        // Monitor mode shows a camera switched on later while the layout has a free window;
        // otherwise the paging brings it in its turn.
        if (CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr)
            bar->UpdateLockIcon();
        if (video && !own) {
            XLayoutManager &layout = video->Layout();
            int limit = layout.GetNominalCapacity();
            if (limit <= 0)
                limit = XLayoutManager::kVideoWindows;
            for (int channel = 0; channel < count && layout.GetWinCount() < limit; ++channel) {
                const uint16_t mediaId = uint16_t(user.userId + channel);
                if (!(user.channels & (1u << channel)) || IsShownInWindow(layout, mediaId))
                    continue;
                if (video->Sync().ShowUserVideo(mediaId, user.streamValue))
                    changed = true;
            }
        }
    }
    if (changed && video)
        video->Layout().Relayout(false);
    UpdateVideoPages();
}

void XMainFrame::ResyncRotation(const ST_USER_ITEM_DEPT &user)
{
    CVideoCycleCore *rotation = ActiveRotation();
    if (!rotation)
        return;
    CVideoCycle *manual = IsAutoRotation() ? nullptr : GetVideoCycle();
    XMainFrameVideo *video = GetVideo();
    // The closed channels leave the rotation; the open ones not shown anywhere join it. A
    // channel a window shows now stays where it is (it comes back to the rotation when that
    // window lets it go), and the rotation's choice of participants is kept.
    ST_USER_ITEM_DEPT offered = user;
    for (uint16_t channel = 0; channel < 7; ++channel) {
        const uint8_t bit = uint8_t(1u << channel);
        const uint16_t mediaId = uint16_t(user.userId + channel);
        if (!(user.channels & bit)) {
            rotation->RemoveMedia(mediaId);
            if (manual)
                manual->RemoveEligible(mediaId);
        } else if (video && IsShownInWindow(video->Layout(), mediaId)) {
            offered.channels = uint8_t(offered.channels & ~bit);
        }
    }
    rotation->PushBackUser(offered);
}

// ---- Presenter ---------------------------------------------------------------------------

void XMainFrame::RoomPresenterChanged(uint16_t userId, uint8_t state, uint8_t secondState)
{
    const bool own = userId != 0 && userId == GetSelfUserId();
    XMainFrameVideo *video = GetVideo();
    const bool fullScreen = m_room && m_room->IsFullScreen();
    if (own && state == 2) {
        if (m_conference.State().monitorMode)
            LeaveMonitorMode();
        else
            StopUnwantedVideos();
        OpenFirstOwnChannel();
        if (m_room) {
            // The presenter's layout is a video layout: data displays turn into the split view.
            ST_SYNCWNDLAYOUT &record = m_room->CurrentRecord();
            if (record.productType == 1 || record.productType == 2)
                record.winmode = 8;
            if (record.mainDisplay == 8 || record.mainDisplay == 16) {
                record.mainDisplay = 4;
                m_room->ShowNormalLayout(1);
            }
        }
        // The new presenter's layout goes to everybody.
        if (video)
            video->Sync().SendSyncWndLayout(true);
    }
    if (own && secondState == 2) {
        if (!IsAutoRotation()) {
            // The former presenter's full-size video gives way to the normal layout, and the
            // layout as it is now goes to everybody (nothing is sent when it did not change).
            if (video) {
                ST_SYNCWNDLAYOUT &record = video->Sync().Current();
                if (record.fullSizeId != 0) {
                    const uint16_t full = record.fullSizeId;
                    record.fullSizeId = 0;
                    video->FullVideo(full, false);
                }
                video->Sync().SendSyncWndLayout(true);
            }
            StopRotation();
        }
        if (m_room && fullScreen)
            m_room->GetToolBox()->hide();
        // In a closed conference the user list follows the participant in the main window.
        if (!(m_pConfManager && m_pConfManager->IsConfOpen()))
            LocateMainWindowUser(userId);
    }
    if (state == 2) {
        SetDocToolsEnabled(own ? 1 : 0, own ? 1 : 0);
        // The page strip, the tool strip and the file store's open follow the new role.
        RefreshDocWindows();
        RefreshFileStore();
        if (m_room) {
            CDlgControlBar *bar = m_room->GetControlBar();
            if (own && bar && bar->DocViewCount() > 0)
                m_room->GetToolBox()->show();
            else if (!own && fullScreen)
                m_room->GetToolBox()->hide();
        }
    } else if (state == 0 && secondState == 2) {
        // Without a presenter the chair's stored layout holds again.
        if (video && video->Sync().Received().wVideoUserID[0] != 0)
            video->Sync().ApplySyncedIds(true);
        SetDocToolsEnabled(0, 0);
        RefreshDocWindows();
        RefreshFileStore();
    }
}

void XMainFrame::OpenFirstOwnChannel()
{
    const uint16_t self = GetSelfUserId();
    if (self == 0 || !m_pConfManager)
        return;
    CDlgUserList *list = RoomUserList();
    XMainFrameVideo *video = GetVideo();
    const int maximum = g_ConfParams.maxBroadcastVideos ? g_ConfParams.maxBroadcastVideos
                                                         : XLayoutManager::kVideoWindows;
    for (uint16_t channel = 0; channel < 8; ++channel) {
        if (!(m_ownState[0] & (1u << channel)))
            continue;
        const uint16_t mediaId = uint16_t(self + channel);
        const int open = list ? list->CountFlaggedChannels() : 0;
        if (open < maximum || (video && IsShownInWindow(video->Layout(), mediaId)))
            m_pConfManager->CallCsSlot22(mediaId, 1);
        return;
    }
}

// ---- Chat --------------------------------------------------------------------------------

void XMainFrame::RefreshChatRights()
{
    CDlgUserList *list = RoomUserList();
    if (list && m_pConfManager)
        list->UpdateChatRights(m_pConfManager->GetRoomData().rights271);
}

void XMainFrame::RefreshChatGroupDialog()
{
    if (m_room)
        m_room->GetChatGroupDialog()->RefreshLists();
}
