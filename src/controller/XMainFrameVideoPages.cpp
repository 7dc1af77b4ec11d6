// The control bar's video page tabs: the pages of the conference's ordered list of media ids,
// one layout-full each, and receiving the videos of one page.
#include "controller/XMainFrame.h"

#include "controller/XMainFrameVideo.h"
#include "foundation/Log.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/DlgVideoPageTab.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include <algorithm>
#include <vector>

void XMainFrame::ConnectVideoPages()
{
    CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr;
    if (!bar)
        return;
    bar->VideoPageTab()->SetHost(this);
    bar->UpdateVideoPager();
}

void XMainFrame::UpdateVideoPages()
{
    if (CDlgControlBar *bar = m_room ? m_room->GetControlBar() : nullptr)
        bar->UpdateVideoPager();
}

bool XMainFrame::IsSyncedLayout() const
{
    return m_conference.State().syncedLayoutSet;
}

int XMainFrame::PageIdCount() const
{
    return m_shownIds.Count();
}

int XMainFrame::PageCapacity() const
{
    XMainFrameVideo *video = GetVideo();
    return video ? video->Layout().GetNominalCapacity() : 0;
}

int XMainFrame::LayoutInUse() const
{
    XMainFrameVideo *video = GetVideo();
    if (!video || video->Layout().GetPictureMode() != LayoutGeometry::PictureSplit)
        return 0;
    return video->Layout().GetSplitMode();
}

int XMainFrame::ShownVideoCount() const
{
    XMainFrameVideo *video = GetVideo();
    return video ? video->Layout().GetWinCount() : 0;
}

void XMainFrame::ReceiveVideosFrom(int position)
{
    XMainFrameVideo *video = GetVideo();
    if (!video || position < 0)
        return;
    XLayoutManager &layout = video->Layout();
    int capacity = layout.GetNominalCapacity();
    if (capacity <= 0)
        capacity = XLayoutManager::kVideoWindows;
    const std::vector<uint16_t> ids = m_shownIds.Ids();
    std::vector<uint16_t> page;
    for (size_t i = size_t(position); i < ids.size() && int(page.size()) < capacity; ++i)
        page.push_back(ids[i]);

    // The other participants' videos that are not on the page make way; the own cameras, the
    // broadcast and the rotation's windows stay.
    std::vector<uint16_t> leaving;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = layout.GetVideoWnd(i);
        const uint16_t id = window ? window->GetSourceId() : 0;
        if (id == 0 || (id & 7) == 7 || video->IsOwnMediaId(id) ||
            video->IsReservedForRotation(window) ||
            std::find(page.begin(), page.end(), id) != page.end())
            continue;
        leaving.push_back(id);
    }
    // While the chair's layout is followed, each freed window steps the position counter back
    // by one and is refilled from it, and an empty layout from the start of the list: the
    // counter stands far enough past the list while the old page goes, and one old video
    // stays until the new page is in.
    video->SetPositionCounter(int(ids.size() + leaving.size()) + 1);
    const uint16_t lastLeaving = leaving.empty() ? 0 : leaving.back();
    if (!leaving.empty())
        leaving.pop_back();
    for (uint16_t id : leaving)
        video->Sync().CloseVideoWndByMediaId(id);
    for (uint16_t id : page) {
        if (layout.IndexOfMediaId(0, id) >= 0)
            continue;
        video->Sync().UpdateVideoWnd(id);
        // A stream this client does not receive yet is asked of the server; its answer opens
        // the source into the window the id has now.
        if (!video->HasSource(id))
            video->DeferMedia(id, true);
    }
    if (lastLeaving != 0)
        video->Sync().CloseVideoWndByMediaId(lastLeaving);
    // A window follows the chair's places for an id it had there: the page takes the layout's
    // first windows, in list order, around the windows the own cameras and the rotation keep.
    size_t next = 0;
    for (int i = 0; i < capacity && i < XLayoutManager::kVideoWindows && next < page.size(); ++i) {
        CDlgVideo *window = layout.GetVideoWnd(i);
        const uint16_t id = window ? window->GetSourceId() : 0;
        if (id != 0 && (video->IsOwnMediaId(id) || video->IsReservedForRotation(window)))
            continue;
        const int at = layout.IndexOfMediaId(0, page[next++]);
        if (at >= 0 && at != i)
            layout.SwapVideoWnd(i, at, &video->Sync().Current());
    }
    layout.Relayout(false);
    // The participant list marks what the room shows now, so that a later look at the list
    // (leaving monitor mode, a new presenter) keeps the page.
    if (CDlgUserList *list = RoomUserList()) {
        for (uint16_t id : leaving)
            list->OnUserFlags(id, 0);
        if (lastLeaving != 0)
            list->OnUserFlags(lastLeaving, 0);
        for (uint16_t id : page) {
            if (layout.IndexOfMediaId(0, id) >= 0)
                list->OnUserFlags(id, 1);
        }
        list->update();
    }
    const int after = position + int(page.size());
    video->SetPositionCounter(after);
    m_wPagePosition = uint16_t(after);
    QV_LOG_DEBUG("video page from %d: %d videos", position, int(page.size()));
    video->Sync().SendSyncWndLayout(true);
}
