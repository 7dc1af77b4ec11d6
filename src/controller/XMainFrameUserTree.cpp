// What the participant panel asks of the controller beyond the room's own calls.
#include "controller/XMainFrame.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "room/DlgUserList.h"
#include "video/DlgSpeek.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

namespace {

// Text numbers for GetLangString, used by RemoteAssist for the box it shows on refusal.
constexpr unsigned kTextCaption = 1;
constexpr unsigned kTextAssistImpossible = 2470;

// Compares two ids without their low three bits, so different channels of one user match: 0x0102
// and 0x0105 both give 0x0100. Ids below 8 reduce to 0 and match nothing, not even themselves.
bool SameUser(uint16_t a, uint16_t b)
{
    return (a & 0xFFF8) != 0 && (a & 0xFFF8) == (b & 0xFFF8);
}

} // namespace

bool XMainFrame::IsMediaShown(uint16_t mediaId) const
{
    XMainFrameVideo *video = GetVideo();
    // On screen: a layout window beyond the layout's count keeps its source unseen.
    return video && video->Layout().FindShownVideoByMediaId(mediaId) != nullptr;
}

QWidget *XMainFrame::GetPreviewWindow() const
{
    XMainFrameVideo *video = GetVideo();
    return video ? video->PreviewWindow() : nullptr;
}

uint16_t XMainFrame::GetPreviewMediaId() const
{
    XMainFrameVideo *video = GetVideo();
    return video ? video->PreviewMediaId() : 0;
}

// Looks for the exact media id, unlike ShowSpeakingMark, which matches the user. An id of 0 is
// turned away.
void XMainFrame::MarkVideoChannel(uint16_t mediaId, bool open)
{
    XMainFrameVideo *video = GetVideo();
    if (!video || mediaId == 0)
        return;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = video->Layout().GetVideoWnd(i);
        if (!window || window->GetSourceId() != mediaId)
            continue;
        if (CDlgSpeek *mark = window->SpeakIndicator())
            mark->SetHighlight(open);
        // The search ends at the first window with this source, even if that window has no mark.
        return;
    }
}

void XMainFrame::ShowSpeakingMark(uint16_t userId, bool speaking)
{
    XMainFrameVideo *video = GetVideo();
    if (!video || userId == 0)
        return;
    // A floating first window leaves the marks as they are.
    const CDlgVideo *first = video->Layout().GetVideoWnd(0);
    if (first && first->IsPopup())
        return;
    // The loop runs through all windows without stopping, since one user may be shown in several
    // through different channels.
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = video->Layout().GetVideoWnd(i);
        if (!window || !SameUser(window->GetSourceId(), userId))
            continue;
        if (CDlgSpeek *mark = window->SpeakIndicator())
            mark->SetSpeakState(speaking);
    }
}

// A result of 0 means either no entry or a stored 0. The lookup uses find so that asking does not
// add an entry.
uint8_t XMainFrame::GetRequestEntry(uint16_t userId) const
{
    const auto it = m_requests.find(userId);
    return it == m_requests.end() ? 0 : it->second;
}

void XMainFrame::SetRequestEntry(uint16_t userId, uint8_t value)
{
    if (userId != 0)
        m_requests[userId] = value;
}

void XMainFrame::UserListSetRight(uint16_t userId, uint32_t value, uint8_t state)
{
    // The list receives the value raised by 10: a value of 2 arrives as 12.
    if (CDlgUserList *list = RoomUserList())
        list->UpdateUserRight(userId, value + 10, state);
}

void XMainFrame::UserListSetSortValue(uint16_t userId, uint32_t value)
{
    if (CDlgUserList *list = RoomUserList())
        list->SetUserData(userId, value);
}

void XMainFrame::ShowDeviceSettings(uint16_t userId)
{
    if (XMainFrameVideo *video = GetVideo())
        video->ShowDeviceSettings(userId);
}

// The running flag tells whether control is active or requested with anyone at all, while the
// enabled flag is worked out for this user.
XMainFrame::AssistEntry XMainFrame::GetAssistEntry(uint16_t userId) const
{
    const CRoomControlState &state = m_conference.State();
    const bool controlling = state.remoteControl == 1;
    const bool pending = state.controlRequestPending;
    AssistEntry entry;
    entry.running = controlling || pending;
    const ST_CONF_INFO *info = m_pConfManager ? m_pConfManager->GetConfInfo() : nullptr;
    // Bits 0 and 3 of the conference's switches allow remote assistance.
    const bool allowed = info && (info->flags22 & 0x09) == 0x09;
    // The user must be present, not be the own user, and neither state may rule assistance out.
    // While control runs or a request is pending, only the peer concerned stays enabled, so that
    // it can be ended or withdrawn but no second one started.
    entry.enabled = allowed && IsUserPresent(userId) && !SameUser(userId, GetSelfUserId())
                    && state.screenBroadcast != 1 && state.remoteControl != 2
                    && (!controlling || SameUser(userId, state.remoteControlId))
                    && (!pending || SameUser(userId, state.requestPeer));
    return entry;
}

// Acts as a toggle for one user and checks the same conditions as GetAssistEntry. Returns false
// after telling the user that assistance is impossible, true once the request has been handed on.
bool XMainFrame::RemoteAssist(uint16_t userId)
{
    const CRoomControlState &state = m_conference.State();
    if (!GetAssistEntry(userId).enabled) {
        ShowMessageBox(GetLangString(kTextCaption), GetLangString(kTextAssistImpossible), 0);
        return false;
    }
    // A pending request is withdrawn, a running control ended, otherwise control is asked for.
    const uint8_t value = state.controlRequestPending ? 2 : state.remoteControl == 1 ? 0 : 1;
    // A pending request is tested first, so it sends 2 even if control is marked as running;
    // running control alone sends 0, and neither sends 1.
    m_conference.Control().SendRequestControl(userId, value);
    return true;
}
