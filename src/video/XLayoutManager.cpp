/*
 * Places a fixed set of video windows and three content windows in a parent, and decides which
 * window shows which video. Create makes the windows; SetWinMode and SetRect only store input,
 * which PlaceWindows turns into rectangles for Apply to set. AddVideo and DelVideo assign and
 * empty windows, and swaps reorder m_videos together with the layout record they are given, so
 * that a slot index means the same in both. Rotation marks windows and hands them to the host;
 * outside auto cycle, marked windows count as in use even when empty.
 */
#include "video/XLayoutManager.h"

#include "video/DlgScreenPlay.h"

#include "video/DlgVideoStatus.h"
#include "video/LayoutHost.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <set>

namespace {

constexpr unsigned kTextNothingToRotate = 6757;
constexpr unsigned kTextVideoMaximum = 6760;

// Widens a handle to the 64 bits that the %llx in the log lines expects.
unsigned long long HandleValue(HWND hwnd)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd));
}

} // namespace

XLayoutManager::XLayoutManager(ILayoutHost *host) : m_pHost(host) {}

XLayoutManager::~XLayoutManager()
{
    Destroy();
}

// ---- Window life ---------------------------------------------------------------------------

void XLayoutManager::Create(QWidget *parent)
{
    // Zero capacity and placed count make the next PlaceWindows start without a previous result
    // for them.
    m_nCapacity = 0;
    m_nPlacedCount = 0;
    m_bFullScreen = false;
    m_pMainDisplay = nullptr;
    m_wMainDisplayId = 0;
    m_bRotationRunning = false;
    m_pParent = parent;
    for (int i = 0; i < kVideoWindows; ++i) {
        auto *window = new CDlgVideo(m_pHost, this, parent);
        window->SetPlaceIndex(i);
        // The windows are shown at zero size and get their real place from a later Apply; this is
        // why FindShownVideoByMediaId tests the size as well as the visibility.
        window->setGeometry(0, 0, 0, 0);
        window->show();
        m_videos[size_t(i)] = window;
    }
    m_pDoc = m_docFactory ? m_docFactory(parent)
                          : new CLayoutContentWnd(CLayoutContentWnd::KindDocument, parent);
    // The media window is only marked as due; the first GetMediaPlayDlg call makes it. Until then
    // its entry in ContentWindows is null.
    m_bMediaPlayDue = true;
    auto *screenPlay = new CDlgScreenPlay(parent);
    screenPlay->SetHost(m_pScreenPlayHost);
    m_pScreenPlay = screenPlay;
    for (CLayoutContentWnd *window : ContentWindows()) {
        if (!window)
            continue;
        window->setGeometry(0, 0, 0, 0);
        window->show();
    }
}

CDlgMediaPlay *XLayoutManager::GetMediaPlayDlg()
{
    // The result can be null: before Create, after Destroy, or when the window was made once and
    // has gone since.
    if (m_pMediaPlay || !m_bMediaPlayDue || !m_pParent)
        return m_pMediaPlay;
    // Cleared before the window is made, so one Create allows one media window at most.
    m_bMediaPlayDue = false;
    m_pMediaPlay = new CDlgMediaPlay(m_pParent);
    m_pMediaPlay->SetHost(m_pMediaPlayHost);
    // Where it stands among its siblings when made with the others: right under the
    // screen-view window, which was made after it; and where the layout places it.
    if (m_pScreenPlay)
        m_pMediaPlay->stackUnder(m_pScreenPlay);
    // The rectangles may have been computed before this window existed, so it takes over its
    // stored one instead of waiting for the next Apply.
    m_pMediaPlay->setGeometry(m_rects[LayoutGeometry::kDocWindow + 1].ToQRect());
    m_pMediaPlay->show();
    return m_pMediaPlay;
}

// The order is that of the rectangles from kDocWindow on: document, media, screen view. Entries
// can be null.
std::array<CLayoutContentWnd *, 3> XLayoutManager::ContentWindows() const
{
    return {m_pDoc.data(), m_pMediaPlay.data(), m_pScreenPlay.data()};
}

// The host is kept for a media window made later and handed at once to one that already exists.
void XLayoutManager::SetMediaPlayHost(IMediaPlayHost *host)
{
    m_pMediaPlayHost = host;
    if (m_pMediaPlay)
        m_pMediaPlay->SetHost(host);
}

void XLayoutManager::SetScreenPlayHost(IScreenPlayHost *host)
{
    m_pScreenPlayHost = host;
    if (CDlgScreenPlay *view = GetScreenPlay())
        view->SetHost(host);
}

CDlgScreenPlay *XLayoutManager::GetScreenPlay() const
{
    return static_cast<CDlgScreenPlay *>(m_pScreenPlay.data());
}

// Runs again from the destructor after an explicit call; the video slots are null by then, and
// deleting null does nothing.
void XLayoutManager::Destroy()
{
    for (auto &window : m_videos) {
        delete window.data();
        window = nullptr;
    }
    delete m_pDoc.data();
    delete m_pMediaPlay.data();
    // Without this a later GetMediaPlayDlg call would make a new media window in the old parent.
    m_bMediaPlayDue = false;
    delete m_pScreenPlay.data();
    XAutoMutex lock(&m_csHandles);
    m_handles.clear();
}

void XLayoutManager::UpdateTexts()
{
    for (const auto &window : m_videos) {
        if (window)
            window->UpdateTexts();
    }
    for (CLayoutContentWnd *window : ContentWindows()) {
        if (window)
            window->UpdateTexts();
    }
}

// ---- Helpers -------------------------------------------------------------------------------

bool XLayoutManager::IsAutoCycle() const
{
    return m_pHost && m_pHost->IsAutoCycle();
}

bool XLayoutManager::IsSyncedLayout() const
{
    return m_pHost && m_pHost->IsSyncedLayout();
}

// Asks the host about the window, which is a different test from the window's own rotation flag
// that IsActive reads.
bool XLayoutManager::IsReserved(const CDlgVideo *window) const
{
    return m_pHost && window && m_pHost->IsReservedForRotation(window);
}

// A window marked for rotation is active even while it shows nothing, so its place is kept in the
// layout between two videos.
bool XLayoutManager::IsActive(const CDlgVideo *window) const
{
    return window && (window->GetSourceId() != 0 || window->GetRotationFlag());
}

ST_SYNCWNDLAYOUT *XLayoutManager::CurrentRecord() const
{
    return m_pHost ? m_pHost->CurrentRecord() : nullptr;
}

// Sets window and record slot together, so that both name the same video at this index. The caller
// must pass a valid index whose window exists; a null record leaves just the window changed.
void XLayoutManager::Assign(int index, uint16_t mediaId, uint32_t tag, ST_SYNCWNDLAYOUT *record)
{
    CDlgVideo *window = m_videos[size_t(index)];
    window->SetSourceId(mediaId);
    window->SetRenderTag(tag);
    window->SetHidden(m_pHost && m_pHost->IsNoVideo());
    if (record)
        record->wVideoUserID[index] = mediaId;
}

// ---- Modes and placement -------------------------------------------------------------------

void XLayoutManager::SetWinMode(uint8_t pictureMode, uint8_t splitMode, uint8_t mainDisplayMode,
                                uint8_t contentKind)
{
    // Takes effect with the next PlaceWindows call, which may also replace the split mode with the
    // one the geometry settled on.
    m_bPictureMode = pictureMode;
    m_bSplitMode = splitMode;
    m_bMainDisplayMode = mainDisplayMode;
    m_bContentKind = contentKind;
    QV_LOG_INFO("XLayoutManager::SetWinMode :m_bMainDisplayMode:%d", mainDisplayMode);
}

void XLayoutManager::SetRect(int index, int left, int top, int right, int bottom)
{
    if (index < 0 || index > 2)
        return;
    m_areas[size_t(index)] = {left, top, right, bottom};
}

// Collects modes, areas and the active count, lets LayoutGeometry compute the rectangles and
// stores the result. Capacity, placed count, sub-layout and split mode are both input and output,
// so each call builds on the one before it.
void XLayoutManager::PlaceWindows()
{
    LayoutGeometry::Input in;
    in.pictureMode = m_bPictureMode;
    in.splitMode = m_bSplitMode;
    in.mainDisplayMode = m_bMainDisplayMode;
    in.contentKind = m_bContentKind;
    in.area0 = m_areas[0];
    in.area1 = m_areas[1];
    in.activeCount = GetWinCount();
    in.sixOrSevenWinMode = g_AppInfo.bSixOrSevenWinMode != 0;
    in.nominalCapacity = m_nCapacity;
    in.placedCount = m_nPlacedCount;
    in.autoSubLayout = m_nAutoSubLayout;
    const LayoutGeometry::Result r = LayoutGeometry::Compute(in);
    m_rects = r.rects;
    m_nCapacity = r.nominalCapacity;
    m_nPlacedCount = r.placedCount;
    m_nAutoSubLayout = r.autoSubLayout;
    m_bSplitMode = r.splitMode;
    if (r.clearLastPipId)
        m_wLastPipId = 0;
    Apply();
    // The inset is window 1 and would otherwise lie under the main picture where the two overlap.
    // Raising changes the stacking only, not the geometry.
    if (r.insetOverMain && m_videos[1])
        m_videos[1]->raise();
}

// Moves only windows whose rectangle differs from the stored one, so repeating it with unchanged
// rectangles causes no resize and no repaint.
void XLayoutManager::Apply()
{
    bool moved = false;
    const std::array<CLayoutContentWnd *, 3> content{m_pDoc.data(), m_pMediaPlay.data(),
                                                     m_pScreenPlay.data()};
    for (size_t k = 0; k < content.size(); ++k) {
        const QRect target = m_rects[LayoutGeometry::kDocWindow + k].ToQRect();
        if (content[k] && content[k]->geometry() != target) {
            content[k]->setGeometry(target);
            moved = true;
        }
    }
    for (int i = 0; i < kVideoWindows; ++i) {
        CDlgVideo *window = m_videos[size_t(i)];
        const QRect target = m_rects[size_t(i)].ToQRect();
        if (window && window->geometry() != target) {
            window->setGeometry(target);
            // The children are laid out after the window has its new size, since they depend on
            // it.
            window->RelayoutChildren();
            ++m_nMoves;
            moved = true;
        }
    }
    // The parent repaints area 1 once after all moves, and not at all when nothing moved.
    if (moved && m_pParent)
        m_pParent->update(m_areas[1].ToQRect());
}

// Places the windows first, so that the layout the host sends is the new one. The flag is handed
// on to the host as it is.
void XLayoutManager::Relayout(bool sendSync)
{
    PlaceWindows();
    if (m_pHost)
        m_pHost->SendSyncWndLayout(sendSync);
}

// Relies on the automatic split modes being consecutive from Auto8 to Auto33; a mode added between
// them counts as one too.
bool XLayoutManager::IsMultiScreenMode() const
{
    return m_bPictureMode == LayoutGeometry::PictureSplit &&
           m_bSplitMode >= LayoutGeometry::Auto8 && m_bSplitMode <= LayoutGeometry::Auto33;
}

void XLayoutManager::RelayoutIfSubLayoutChanged()
{
    // A new layout is needed only when the active count leads to another sub-layout than the
    // current one. A stored 0 means none was computed yet and always leads to a relayout.
    const int capacity = LayoutGeometry::SubLayoutCapacity(GetWinCount());
    if (m_nAutoSubLayout != 0 && m_nAutoSubLayout == capacity)
        return;
    Relayout(true);
}

// Under auto cycle one video can stand in two windows, so different ids are counted: 9, 9 and 17
// make 2. Otherwise active windows are counted, and the same three make 3.
int XLayoutManager::GetWinCount() const
{
    if (IsAutoCycle()) {
        std::set<uint16_t> ids;
        for (const auto &window : m_videos) {
            if (window && window->GetSourceId() != 0)
                ids.insert(window->GetSourceId());
        }
        return int(ids.size());
    }
    return int(std::count_if(m_videos.begin(), m_videos.end(),
                             [this](const auto &window) { return IsActive(window); }));
}

// Switches the captions and, in windows flagged for rotation, the rotation markers. The windows
// themselves stay visible either way.
void XLayoutManager::ShowAllVideos(bool show)
{
    for (const auto &window : m_videos) {
        if (!window)
            continue;
        if (window->RotationMarker() && window->GetRotationFlag())
            window->RotationMarker()->setVisible(show);
        window->SetCaptionFlag(show);
    }
}

void XLayoutManager::ResetAllChildren()
{
    for (const auto &window : m_videos) {
        if (IsActive(window))
            window->RelayoutChildren();
    }
}

void XLayoutManager::SetAllCaptionFlag(bool value)
{
    for (const auto &window : m_videos) {
        if (window)
            window->SetCaptionFlag(value);
    }
}

void XLayoutManager::SetAllCaptionOption(COLORREF value)
{
    for (const auto &window : m_videos) {
        if (window)
            window->SetCaptionText(value);
    }
}

// ---- Assignment ----------------------------------------------------------------------------

HWND XLayoutManager::AddVideo(uint16_t mediaId, uint32_t renderTag, ST_SYNCWNDLAYOUT *record,
                              const ST_SYNCWNDLAYOUT &oldRecord, bool *keptShows)
{
    // The window is looked for in this order: the full-size one, one already showing the video,
    // its slot in the old layout, the first free one. When all fail the result is null and no
    // window has been changed.
    if (keptShows)
        *keptShows = false;
    if (mediaId == 0)
        return nullptr;
    // Ids whose lowest three bits are all set go to the media window and the record's broadcast
    // slot, not to a video window: 15 does, 16 does not.
    if ((mediaId & 7) == 7) {
        if (record)
            record->wVideoUserID[ST_SYNCWNDLAYOUT::kBroadcastSlot] = mediaId;
        CDlgMediaPlay *play = GetMediaPlayDlg();
        return play ? play->GetSafeHwnd() : nullptr;
    }
    const uint16_t leadId = m_pHost ? m_pHost->LeadMediaId() : 0;
    int n = -1;
    // A video the record names as full size returns to the main display directly, whatever that
    // window shows now. Auto cycle leaves this out.
    if (record && mediaId == record->fullSizeId && m_pMainDisplay && !IsAutoCycle()) {
        n = IndexOfWindow(m_pMainDisplay);
        if (n >= 0) {
            Assign(n, mediaId, renderTag, record);
            QV_LOG_INFO("XLayoutManager::AddVideo:全屏接收视频wMediaID:%d, n:%d hWnd=0x%llx",
                        mediaId, n, HandleValue(m_videos[size_t(n)]->GetSafeHwnd()));
        }
    }
    // One pass finds the window that already shows the video and the first free one, which
    // is taken only when neither a window showing it nor the old layout's place for it is.
    int freeIndex = -1;
    if (n < 0) {
        for (int i = 0; i < kVideoWindows; ++i) {
            CDlgVideo *window = m_videos[size_t(i)].data();
            if (!window)
                continue;
            const uint16_t sourceId = window->GetSourceId();
            // A window reserved for rotation does not count as found, because rotation may replace
            // its video. The search goes on, and the caller learns of it through keptShows.
            if (sourceId == mediaId && IsReserved(window)) {
                // Without a window of its own the video is still shown by this one.
                if (keptShows)
                    *keptShows = true;
            } else if (sourceId == mediaId) {
                // The window keeps its source and render tag here; only the record slot is brought
                // into line.
                n = i;
                QV_LOG_INFO("XLayoutManager::AddVideo:已接收了该视频wMediaID:%d, n:%d hWnd=0x%llx",
                            mediaId, n, HandleValue(window->GetSafeHwnd()));
                if (record)
                    record->wVideoUserID[i] = mediaId;
                break;
            }
            // An empty source is not enough to be free: the handle must not be listed as in use,
            // and the window must not be reserved for rotation.
            if (sourceId == 0 && freeIndex < 0 && !IsHandleInUse(window->GetSafeHwnd())
                && !IsReserved(window))
                freeIndex = i;
        }
    }
    // Puts a video back where the old layout had it, but only with a lead present and the layout
    // not synced.
    if (n < 0 && !IsSyncedLayout() && leadId != 0) {
        for (int i = 0; i < kVideoWindows; ++i) {
            if (oldRecord.wVideoUserID[i] != mediaId)
                continue;
            CDlgVideo *window = m_videos[size_t(i)];
            if (window && !IsHandleInUse(window->GetSafeHwnd()) && !IsReserved(window) &&
                window->GetSourceId() != mediaId) {
                n = i;
                Assign(i, mediaId, renderTag, record);
                QV_LOG_INFO(
                    "同步有该视频wMediaID == m_winLayoutOld.wVideoUserID[n]:%d, wMediaID:%d",
                    oldRecord.wVideoUserID[i], mediaId);
            }
            // Only the first slot naming the video is considered. If its window is taken, the free
            // window found above is used instead.
            break;
        }
    }
    if (n < 0 && freeIndex >= 0) {
        n = freeIndex;
        Assign(n, mediaId, renderTag, record);
        QV_LOG_INFO("XLayoutManager::AddVideo:接收视频wMediaID:%d, n:%d hWnd=0x%llx", mediaId, n,
                    HandleValue(m_videos[size_t(n)]->GetSafeHwnd()));
    }
    // keptShows can be true together with this null: a reserved window shows the video, but no
    // other window was available for it.
    if (n < 0)
        return nullptr;
    CDlgVideo *chosen = m_videos[size_t(n)];
    AddHandle(chosen->GetSafeHwnd());

    if (mediaId == leadId) {
        // Read before the swap, because afterwards place 0 holds the lead's window and the former
        // first one stands at n.
        const bool firstWasMember = m_videos[0] && m_videos[0]->IsSourceInConference();
        ExchangeIndices(0, n, record);
        // The displaced member would now stand at n, possibly behind rotation windows. It changes
        // places with the first of them, so with a rotation window at 1 and n = 4 it ends at 1.
        if (IsAutoCycle() && firstWasMember && n != 0 && n != 1) {
            for (int i = 1; i < kVideoWindows; ++i) {
                if (m_videos[size_t(i)]->GetRotationFlag()) {
                    ExchangeIndices(i, n, record);
                    break;
                }
            }
        }
    }
    // A conference member other than the lead goes to the first rotation window's place, which
    // keeps members in front of the rotating videos.
    if (IsAutoCycle() && chosen->IsSourceInConference() && mediaId != leadId) {
        // Looked up again instead of using n, since the swaps move windows between slots.
        const int at = IndexOfWindow(chosen);
        for (int i = 0; i < kVideoWindows; ++i) {
            if (m_videos[size_t(i)]->GetRotationFlag()) {
                if (i != at)
                    ExchangeIndices(i, at, record);
                break;
            }
        }
    }
    if (IsAutoCycle())
        CompactVideos();
    // Skipped in full screen, where a relayout would overwrite the full-screen rectangles.
    if (IsMultiScreenMode() && !m_bFullScreen)
        RelayoutIfSubLayoutChanged();
    // Picture-in-picture is placed anew for each added video, without the sync message that
    // Relayout would have the host send.
    if (m_bPictureMode == LayoutGeometry::PictureSplit &&
        m_bSplitMode == LayoutGeometry::SplitPip && !IsAutoCycle())
        PlaceWindows();
    return chosen->GetSafeHwnd();
}

// Empties the first window showing the video, then either closes the gap or, in a synced layout,
// asks the host for videos to follow. Returns false, with nothing changed, for id 0, media window
// ids and videos that no window shows.
bool XLayoutManager::DelVideo(uint16_t mediaId, ST_SYNCWNDLAYOUT *record)
{
    if (mediaId == 0 || (mediaId & 7) == 7)
        return false;
    const int i = IndexOfMediaId(0, mediaId);
    if (i < 0)
        return false;
    const uint16_t leadId = m_pHost ? m_pHost->LeadMediaId() : 0;
    CDlgVideo *window = m_videos[size_t(i)];
    window->SetSourceId(0);
    window->SetStreamId(0, true);
    window->SetHidden(false);
    if (record)
        record->wVideoUserID[i] = 0;
    RemoveHandle(window->GetSafeHwnd());
    // IsSyncedLayout is true only with a host, so the pointer needs no test of its own. The
    // counter stops at 0.
    if (IsSyncedLayout())
        m_pHost->SetPositionCounter(std::max(0, m_pHost->PositionCounter() - 1));
    QV_LOG_INFO("XLayoutManager::DelVideo:停止接收视频wMediaID:%d, nIndex:%d hWnd=0x%llx", mediaId,
                i, HandleValue(window->GetSafeHwnd()));

    // Determined after the source was cleared, so the emptied window counts only if it is flagged
    // for rotation outside auto cycle.
    const int last = LastUsedIndex();
    // Moves the last used window into the gap: with i = 2 and last = 5 the video from 5 goes to 2
    // and the empty window to 5. Rotation windows, auto cycle and a lead outside mode 2 keep the
    // order as it is.
    auto fillHole = [&] {
        if (i < last && !window->GetRotationFlag() && !IsAutoCycle() &&
            (leadId == 0 || m_pHost->ConferenceMode() == 2))
            ExchangeIndices(i, last, record);
    };
    if (!IsSyncedLayout()) {
        fillHole();
    } else {
        ILayoutHost &host = *m_pHost;
        const std::vector<uint16_t> list = host.OrderedIds();
        std::vector<uint16_t> taken;
        // Collects up to count ids from the list position on, passing over zeros, ids the host
        // reports as shown and ids that already have a window here.
        auto take = [&](int from, int count) {
            for (int k = std::max(0, from); k < int(list.size()) && int(taken.size()) < count;
                 ++k) {
                if (list[size_t(k)] != 0 && !host.IsShown(list[size_t(k)]) &&
                    IndexOfMediaId(0, list[size_t(k)]) < 0)
                    taken.push_back(list[size_t(k)]);
            }
        };
        // No window is in use any more, so the list starts over and a whole layout's worth of
        // videos is taken.
        if (last == -1) {
            host.SetControlBarToolbarFlag(1);
            host.SetPositionCounter(0);
            take(0, m_nCapacity);
        } else {
            take(host.PositionCounter(), 1);
            // Nothing follows the counter, yet the whole list would fit and not all of it is
            // shown: with capacity 9, 6 ids listed and 4 windows active, the search restarts at 0
            // to pick up those passed over.
            if (taken.empty() && GetWinCount() < int(list.size()) && GetWinCount() < m_nCapacity &&
                int(list.size()) <= m_nCapacity) {
                host.SetPositionCounter(0);
                take(0, m_nCapacity);
            }
        }
        if (taken.empty()) {
            fillHole();
        } else {
            // The counter moves on before the first ShowVideo call, so whatever reads it during
            // these calls sees the new position.
            host.SetPositionCounter(host.PositionCounter() + int(taken.size()));
            for (uint16_t id : taken)
                host.ShowVideo(id);
        }
    }
    if (IsMultiScreenMode() && !m_bFullScreen)
        RelayoutIfSubLayoutChanged();
    return true;
}

// Connects a renderer to the window AddVideo chose, so it has to follow that call; an id without a
// window is ignored. For a media window id only the handle is used, and the name is dropped.
void XLayoutManager::SetVideoTitle(uint16_t mediaId, const QString &name, uintptr_t renderHandle)
{
    if ((mediaId & 7) == 7) {
        if (CDlgMediaPlay *play = GetMediaPlayDlg())
            play->SetPlayerHandle(renderHandle);
        return;
    }
    const int i = IndexOfMediaId(0, mediaId);
    if (i < 0)
        return;
    m_videos[size_t(i)]->SetRenderer(renderHandle);
    m_videos[size_t(i)]->SetUserName(name);
}

// Under auto cycle, windows flagged for rotation are passed over, so a video that only they show
// gives null.
CDlgVideo *XLayoutManager::FindVideoByMediaId(uint16_t mediaId) const
{
    if (mediaId == 0)
        return nullptr;
    for (const auto &window : m_videos) {
        if (window && window->GetSourceId() == mediaId &&
            !(IsAutoCycle() && window->GetRotationFlag()))
            return window;
    }
    return nullptr;
}

// Unlike FindVideoByMediaId this accepts rotation windows, but only a window that is visible and
// has an area.
CDlgVideo *XLayoutManager::FindShownVideoByMediaId(uint16_t mediaId) const
{
    if (mediaId == 0)
        return nullptr;
    for (const auto &window : m_videos) {
        if (window && window->GetSourceId() == mediaId && window->isVisible()
            && !window->size().isEmpty())
            return window;
    }
    return nullptr;
}

// The search includes start, and a negative start counts as 0. Id 0 is refused because it marks
// empty windows and would match one of them.
int XLayoutManager::IndexOfMediaId(int start, uint16_t mediaId) const
{
    if (mediaId == 0)
        return -1;
    for (int i = std::max(0, start); i < kVideoWindows; ++i) {
        if (m_videos[size_t(i)] && m_videos[size_t(i)]->GetSourceId() == mediaId)
            return i;
    }
    return -1;
}

int XLayoutManager::IndexOfMediaIdOutsideRotation(uint16_t mediaId) const
{
    if (mediaId == 0)
        return -1;
    for (int i = 0; i < kVideoWindows; ++i) {
        const CDlgVideo *window = m_videos[size_t(i)];
        if (window && window->GetSourceId() == mediaId && !IsReserved(window))
            return i;
    }
    return -1;
}

CDlgVideo *XLayoutManager::GetVideoWnd(int n) const
{
    return n >= 0 && n < kVideoWindows ? m_videos[size_t(n)].data() : nullptr;
}

uint16_t XLayoutManager::GetMediaIdAt(int n) const
{
    const CDlgVideo *window = GetVideoWnd(n);
    return window ? window->GetSourceId() : 0;
}

// A null window gives -1 even if a slot is null too.
int XLayoutManager::IndexOfWindow(const CDlgVideo *window) const
{
    for (int i = 0; i < kVideoWindows; ++i) {
        if (window && m_videos[size_t(i)] == window)
            return i;
    }
    return -1;
}

int XLayoutManager::LastUsedIndex() const
{
    for (int i = kVideoWindows - 1; i >= 0; --i) {
        const CDlgVideo *window = m_videos[size_t(i)];
        if (!window)
            continue;
        // Outside auto cycle an empty window flagged for rotation still counts as used.
        if (IsAutoCycle() ? window->GetSourceId() != 0 : IsActive(window))
            return i;
    }
    return -1;
}

// Stricter than LastUsedIndex: a source counts only if it belongs to the conference. Rotation
// windows count as well, except under auto cycle.
int XLayoutManager::LastActiveIndex() const
{
    for (int i = kVideoWindows - 1; i >= 0; --i) {
        const CDlgVideo *window = m_videos[size_t(i)];
        if (!window)
            continue;
        const bool member = window->GetSourceId() != 0 && window->IsSourceInConference();
        if (IsAutoCycle() ? member : (member || window->GetRotationFlag()))
            return i;
    }
    return -1;
}

int XLayoutManager::FirstEmptyIndex() const
{
    for (int i = 0; i < kVideoWindows; ++i) {
        if (m_videos[size_t(i)] && m_videos[size_t(i)]->GetSourceId() == 0)
            return i;
    }
    // With no empty window the answer is 0, not -1, so SetFullScreen falls back to the first
    // window.
    return 0;
}

void XLayoutManager::CloseAllVideos()
{
    if (!m_pHost)
        return;
    // The ids are gathered before the first close, because removing a video can move other windows
    // and a loop over the slots could then miss one.
    std::vector<uint16_t> ids;
    for (const auto &window : m_videos) {
        if (window && window->GetSourceId() != 0)
            ids.push_back(window->GetSourceId());
    }
    for (uint16_t id : ids)
        m_pHost->CloseVideo(id);
}

void XLayoutManager::SwitchAllSources(bool off)
{
    if (!m_pHost)
        return;
    for (const auto &window : m_videos) {
        if (!window || window->GetSourceId() == 0)
            continue;
        // A video on hold stays paused even when all the others are switched on again.
        if (window->GetHoldFlag())
            m_pHost->SetVideoPaused(window->GetSourceId(), true);
        else
            m_pHost->SetVideoPaused(window->GetSourceId(), off);
    }
}

// ---- Swaps ---------------------------------------------------------------------------------

void XLayoutManager::ExchangeIndices(int i, int j, ST_SYNCWNDLAYOUT *record)
{
    // Equal or invalid indices are ignored, so callers can pass a failed lookup's -1 unchecked.
    if (i == j || i < 0 || j < 0 || i >= kVideoWindows || j >= kVideoWindows)
        return;
    ExchangeDlgVideoEx(m_videos[size_t(i)], m_videos[size_t(j)], record);
}

// Swaps two windows completely: geometry, docking, place index, main flag, array slot and record
// entry. Each window keeps its own video, so it is the places that change hands. A null record
// leaves only the record out.
bool XLayoutManager::ExchangeDlgVideoEx(CDlgVideo *a, CDlgVideo *b, ST_SYNCWNDLAYOUT *record)
{
    if (!a || !b || a == b)
        return false;
    const int ia = IndexOfWindow(a);
    const int ib = IndexOfWindow(b);
    const bool mainA = a->GetMainFlag();
    const bool mainB = b->GetMainFlag();
    const uint16_t idA = a->GetSourceId();
    const uint16_t idB = b->GetSourceId();
    const bool popupA = a->IsPopup();
    const bool popupB = b->IsPopup();
    QRect rectA = popupA ? a->geometry() : a->geometry();
    QRect rectB = b->geometry();

    // A docked window's geometry is relative to its parent and a floating one's to the screen, so
    // the docked rectangle is converted and the parent and pop-up state change as well.
    if (popupA != popupB) {
        CDlgVideo *floating = popupA ? a : b;
        CDlgVideo *docked = popupA ? b : a;
        // Read before setParent, which hides a widget; for the same reason the newly docked window
        // is shown again below.
        const bool floatingVisible = floating->isVisible();
        const QRect floatRect = floating->geometry();
        QRect dockRect = docked->geometry();
        QWidget *room = docked->parentWidget() ? docked->parentWidget() : m_pParent;
        if (room)
            dockRect.moveTopLeft(room->mapToGlobal(dockRect.topLeft()));
        floating->setParent(room);
        floating->SetPopup(false);
        docked->SetPopup(true);
        docked->setWindowOpacity(1.0);
        docked->setVisible(floatingVisible);
        floating->show();
        if (m_pHost) {
            // The window that becomes floating is paused unless it is on hold, and the one that
            // becomes docked is resumed.
            if (docked->GetSourceId() != 0 && !docked->GetHoldFlag())
                m_pHost->SetVideoPaused(docked->GetSourceId(), true);
            if (floating->GetSourceId() != 0)
                m_pHost->SetVideoPaused(floating->GetSourceId(), false);
        }
        // The formerly docked window takes the floating place; the other the docked one.
        docked->setGeometry(floatRect);
        if (room)
            dockRect.moveTopLeft(room->mapFromGlobal(dockRect.topLeft()));
        floating->setGeometry(dockRect);
    } else {
        a->setGeometry(rectB);
        b->setGeometry(rectA);
    }
    a->RelayoutChildren();
    b->RelayoutChildren();

    const int placeA = a->GetPlaceIndex();
    const int placeB = b->GetPlaceIndex();
    a->SetPlaceIndex(placeB);
    b->SetPlaceIndex(placeA);
    // The window that now has place 1 is the inset and must lie above the main picture.
    if (m_bSplitMode == LayoutGeometry::SplitPip) {
        if (a->GetPlaceIndex() == 1)
            a->raise();
        if (b->GetPlaceIndex() == 1)
            b->raise();
    }
    // The main flag belongs to the place, not to the window, so each window takes over the
    // other's, and the stored main display follows.
    a->SetMainFlag(mainB);
    b->SetMainFlag(mainA);
    if (mainA || mainB) {
        CDlgVideo *nowMain = mainA ? b : a;
        m_pMainDisplay = nowMain;
        m_wMainDisplayId = nowMain->GetSourceId();
        if (record)
            record->fullSizeId = m_wMainDisplayId;
    }
    // The slots change only if both windows are managed here; array and record are swapped
    // together to stay in step.
    if (ia >= 0 && ib >= 0) {
        std::swap(m_videos[size_t(ia)], m_videos[size_t(ib)]);
        if (record)
            std::swap(record->wVideoUserID[ia], record->wVideoUserID[ib]);
    }
    QV_LOG_INFO("CRecvListMgr::ExchangeDlgVideoEx wMediaId1=%d wMediaId1=%d", idA, idB);
    return true;
}

bool XLayoutManager::SwapVideoWnd(int i, int j, ST_SYNCWNDLAYOUT *record)
{
    if (i < 0 || j < 0 || i >= kVideoWindows || j >= kVideoWindows || i == j) {
        QV_LOG_WARN("SwapVideoWnd refused: %d, %d", i, j);
        return false;
    }
    return ExchangeDlgVideoEx(m_videos[size_t(i)], m_videos[size_t(j)], record);
}

CDlgVideo *XLayoutManager::HitTest(int x, int y) const
{
    auto contains = [x, y](const CDlgVideo *window) {
        // Pop-up windows are left out because their geometry is in screen coordinates, while the
        // point is relative to the parent.
        return window && !window->isHidden() && !window->IsPopup() && window->width() > 0 &&
               window->height() > 0 && window->geometry().contains(x, y);
    };
    // The inset covers part of the main picture, so it is tested first; in slot order window 0
    // would win there.
    const bool pip = m_bSplitMode == LayoutGeometry::SplitPip;
    if (pip && contains(m_videos[1]))
        return m_videos[1];
    for (int i = 0; i < kVideoWindows; ++i) {
        if (contains(m_videos[size_t(i)]))
            return m_videos[size_t(i)];
    }
    return nullptr;
}

bool XLayoutManager::SwapVideoByPoint(int x1, int y1, int x2, int y2, ST_SYNCWNDLAYOUT *record)
{
    CDlgVideo *source = HitTest(x1, y1);
    CDlgVideo *target = HitTest(x2, y2);
    // The target must be active, while the source window need not be.
    if (!source || !target || source == target || !IsActive(target))
        return false;
    if (!ExchangeDlgVideoEx(source, target, record))
        return false;
    if (m_pHost)
        m_pHost->SendSyncWndLayout(true);
    return true;
}

// Moves a video behind the others, to the last active place, so that conference members stay in
// front.
void XLayoutManager::SwapVideoByMediaId(uint16_t mediaId, ST_SYNCWNDLAYOUT *record)
{
    const int i = IndexOfMediaIdOutsideRotation(mediaId);
    if (i < 0)
        return;
    const int last = LastActiveIndex();
    // Done before the swap, after which slot i holds a different window.
    m_videos[size_t(i)]->SetOptionValue(0);
    if (i < last) {
        ExchangeIndices(i, last, record);
        // The swap may have brought a rotation window to i. The first member from i on then takes
        // the place; if that is i itself, nothing moves.
        if (IsAutoCycle() && m_videos[size_t(i)]->GetRotationFlag()) {
            for (int k = i; k < kVideoWindows; ++k) {
                if (m_videos[size_t(k)]->GetSourceId() != 0 &&
                    m_videos[size_t(k)]->IsSourceInConference()) {
                    ExchangeIndices(i, k, record);
                    break;
                }
            }
        }
    } else if (last == -1 && IsAutoCycle()) {
        for (int k = kVideoWindows - 1; k > i; --k) {
            if (m_videos[size_t(k)]->GetRotationFlag()) {
                ExchangeIndices(i, k, record);
                break;
            }
        }
    }
    if (m_bPictureMode == LayoutGeometry::PictureSplit &&
        m_bSplitMode == LayoutGeometry::SplitPip && !IsAutoCycle()) {
        // Set before PlaceWindows, which clears it again when the geometry asks for that.
        m_wLastPipId = mediaId;
        PlaceWindows();
    }
}

// Closes a gap at index with the last used window. The result is -1 when no window is in use, 1
// when a rotation window stands there and 0 under a lead outside mode 2, all without a swap;
// otherwise it is index.
int XLayoutManager::MoveVideoToIndex(int index, ST_SYNCWNDLAYOUT *record)
{
    const int last = LastUsedIndex();
    if (last == -1)
        return -1;
    if (index >= last)
        return index;
    CDlgVideo *window = GetVideoWnd(index);
    if (window && window->GetRotationFlag())
        return 1;
    if (m_pHost && m_pHost->LeadMediaId() != 0 && m_pHost->ConferenceMode() != 2)
        return 0;
    ExchangeIndices(index, last, record);
    return index;
}

// Pulls rotation windows that show a video forward into empty places, so that shown videos have no
// gaps before them. With place 1 empty and a rotating video at 3, those two swap. All windows must
// exist.
void XLayoutManager::CompactVideos()
{
    ST_SYNCWNDLAYOUT *record = CurrentRecord();
    for (int i = 0; i < kVideoWindows; ++i) {
        if (m_videos[size_t(i)]->GetSourceId() != 0)
            continue;
        for (int k = i + 1; k < kVideoWindows; ++k) {
            if (m_videos[size_t(k)]->GetRotationFlag() && m_videos[size_t(k)]->GetSourceId() != 0) {
                ExchangeIndices(i, k, record);
                break;
            }
        }
    }
    for (int i = 0; i < kVideoWindows; ++i) {
        const CDlgVideo *window = m_videos[size_t(i)];
        if (!window->GetRotationFlag() || window->GetSourceId() != 0)
            continue;
        for (int k = i + 1; k < kVideoWindows; ++k) {
            if (m_videos[size_t(k)]->GetRotationFlag() && m_videos[size_t(k)]->GetSourceId() != 0) {
                ExchangeIndices(i, k, record);
                break;
            }
        }
    }
}

// Unlike CompactVideos this moves up rotation windows that show nothing, too. It starts only if
// some usable window is empty.
void XLayoutManager::CompactIfNeeded()
{
    const bool anyEmpty = std::any_of(m_videos.begin(), m_videos.end(), [](const auto &window) {
        return window && window->IsUsable() && window->GetSourceId() == 0;
    });
    if (!anyEmpty)
        return;
    ST_SYNCWNDLAYOUT *record = CurrentRecord();
    for (int i = 0; i < kVideoWindows; ++i) {
        if (m_videos[size_t(i)]->GetSourceId() != 0)
            continue;
        for (int k = i + 1; k < kVideoWindows; ++k) {
            if (m_videos[size_t(k)]->GetRotationFlag()) {
                ExchangeIndices(i, k, record);
                break;
            }
        }
    }
}

// ---- Full screen ---------------------------------------------------------------------------

void XLayoutManager::SetFullScreen(uint16_t mediaId, bool on, int index)
{
    // Also keeps AddVideo and DelVideo from laying out the automatic split modes anew while a
    // video fills the screen.
    m_bFullScreen = on;
    // The layout record names the video shown full size, so the chair's layout carries it.
    ST_SYNCWNDLAYOUT *record = CurrentRecord();
    // Leaving only clears the state; the windows keep their full-screen rectangles until
    // PlaceWindows runs.
    if (!on) {
        m_wMainDisplayId = 0;
        if (m_pMainDisplay)
            m_pMainDisplay->SetMainFlag(false);
        m_pMainDisplay = nullptr;
        if (record)
            record->fullSizeId = 0;
        return;
    }
    int n = IndexOfMediaId(0, mediaId);
    // A video without a window takes the requested slot or, if that is invalid, the first empty
    // one.
    if (n < 0)
        n = index >= 0 && index < kVideoWindows ? index : FirstEmptyIndex();
    CDlgVideo *window = m_videos[size_t(n)];
    window->SetMainFlag(true);
    m_pMainDisplay = window;
    // An empty window gives 0, and the record then names no full-size video.
    m_wMainDisplayId = window->GetSourceId();
    if (record)
        record->fullSizeId = m_wMainDisplayId;
    // Used as it stands only if there is no primary screen.
    QSize screen(1920, 1080);
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->geometry().size();
    m_rects = LayoutGeometry::FullScreen(n, screen.width(), screen.height());
    Apply();
    window->raise();
}

// Marks windows for rotation and hands each to the host. A manual rotation is refused, with a
// message, when the video maximum is reached or nothing can rotate; auto cycle skips both checks.
bool XLayoutManager::StartRotation()
{
    if (!m_pHost)
        return false;
    const bool automatic = IsAutoCycle();
    int count = std::max(1, g_AppInfo.nCycleCount);
    if (!automatic) {
        const int received = m_pHost->ReceivedVideoCount();
        const int maximum = m_pHost->VideoMaximum();
        if (received >= maximum) {
            m_pHost->ShowMessage(GetLangString(kTextVideoMaximum));
            return false;
        }
        if (m_pHost->RotationCandidateCount() < 1) {
            m_pHost->ShowMessage(GetLangString(kTextNothingToRotate));
            return false;
        }
        // Rotation may use only what the maximum leaves: a count of 4 with 14 of 16 received
        // becomes 2. The check above ensures at least 1.
        count = std::min(count, maximum - received);
    }
    m_bRotationRunning = true;
    m_nRotationCount = 0;
    for (int i = 0; i < kVideoWindows && m_nRotationCount < count; ++i) {
        CDlgVideo *window = m_videos[size_t(i)];
        // Windows showing a fixed video are passed over; empty ones and those already flagged are
        // taken.
        if (!window || (window->GetSourceId() != 0 && !window->GetRotationFlag()))
            continue;
        window->MarkForRotation(true);
        m_pHost->JoinRotation(window, i);
        ++m_nRotationCount;
    }
    QV_LOG_INFO("rotation started with %d windows", m_nRotationCount);
    // Marked windows can raise the active count and so require another sub-layout. The host gets
    // true only for a manual rotation.
    if (IsMultiScreenMode())
        Relayout(!automatic);
    m_pHost->RotationStarted();
    return true;
}

void XLayoutManager::StopRotation()
{
    const bool automatic = IsAutoCycle();
    for (int i = kVideoWindows - 1; i >= 0; --i) {
        CDlgVideo *window = m_videos[size_t(i)];
        if (window && window->GetRotationFlag())
            window->StopVideo(true);
    }
    // Runs after the windows were stopped, so that the layout is computed from what is still
    // active.
    if (IsMultiScreenMode())
        Relayout(!automatic);
    m_nRotationCount = 0;
    m_bRotationRunning = false;
    if (m_pParent)
        m_pParent->update();
    if (m_pHost)
        m_pHost->RotationStopped();
}

bool XLayoutManager::IsRotationRunning() const
{
    return m_bRotationRunning;
}

void XLayoutManager::SetTransparency(QWidget *window, int alpha)
{
    if (!window)
        return;
    // -1 means opaque; otherwise the low byte counts, so 51 gives 0.2 and 255 gives 1.0.
    window->setWindowOpacity(alpha == -1 ? 1.0 : (alpha & 255) / 255.0);
}

// ---- Handles in use ------------------------------------------------------------------------

bool XLayoutManager::IsHandleInUse(HWND hwnd) const
{
    // The handle list is read and changed only under this lock, which is held until the method
    // returns.
    XAutoMutex lock(&m_csHandles);
    return std::find(m_handles.begin(), m_handles.end(), hwnd) != m_handles.end();
}

void XLayoutManager::AddHandle(HWND hwnd)
{
    XAutoMutex lock(&m_csHandles);
    // Each handle is listed once, so adding it again for a video that is already shown changes
    // nothing.
    if (std::find(m_handles.begin(), m_handles.end(), hwnd) == m_handles.end())
        m_handles.push_back(hwnd);
}

void XLayoutManager::RemoveHandle(HWND hwnd)
{
    XAutoMutex lock(&m_csHandles);
    // A handle that is not listed leaves the list as it was.
    m_handles.erase(std::remove(m_handles.begin(), m_handles.end(), hwnd), m_handles.end());
}
