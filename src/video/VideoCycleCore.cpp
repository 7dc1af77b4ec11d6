/*
 * Moves media ids from a queue into reserved video windows. New ids enter through PushBack or
 * PushBackUser, which both end in PushBackDescribed, where the participant's channel mask and name
 * decide. Step takes the first id the subclass calls eligible, has the host switch a window to it
 * and queues it again if the window did not take it. Removal works the other way: out of the queue
 * first, then out of the windows that show the id. Windows and candidates have a lock each, and
 * both are released before a window is stopped or changed or the host is called.
 */
#include "video/VideoCycleCore.h"

#include "video/DlgVideo.h"
#include "video/RotationHost.h"

#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"
#include "interfaces/IConfUserManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// A media id is the participant's id plus a channel number in its low three bits. Channels 0 to 6
// are walked, so bit 7 of a mask is not looked at here.
constexpr int kChannels = 7;

} // namespace

const QString &CVideoCycleCore::BroadcastPictureName()
{
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const QString name = QStringLiteral("会议广播画面");
    return name;
}

int CVideoCycleCore::SetOption(IConfUserManager *users)
{
    m_pUsers = users;
    return 1;
}

void CVideoCycleCore::SetInterval(int ms)
{
    // For example, 3000 becomes 10000 and 600000 becomes 500000.
    m_nInterval = std::clamp(ms, kMinInterval, kMaxInterval);
}

void CVideoCycleCore::SetUserManager(IConfUserManager *users, int intervalMs)
{
    SetOption(users);
    SetInterval(intervalMs);
}

// ---- Reserved windows --------------------------------------------------------------------------

bool CVideoCycleCore::AddCycleWindow(CDlgVideo *window, int placeIndex)
{
    if (!window)
        return false;
    XAutoMutex lock(&m_csWindows);
    // A window is listed once. Adding it again leaves its first place index in force, even when
    // another one is passed.
    const bool listed = std::any_of(m_windows.begin(), m_windows.end(),
                                    [window](const Entry &e) { return e.window == window; });
    if (listed)
        return false;
    m_windows.push_back({window, placeIndex});
    return true;
}

void CVideoCycleCore::RemoveCycleWindow(CDlgVideo *window)
{
    XAutoMutex lock(&m_csWindows);
    // Entries whose window has been destroyed go as well, since their QPointer has turned null.
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [window](const Entry &e) {
                                       return e.window.isNull() || e.window == window;
                                   }),
                    m_windows.end());
}

bool CVideoCycleCore::IsCycleWindow(const CDlgVideo *window) const
{
    if (!window)
        return false;
    XAutoMutex lock(&m_csWindows);
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [window](const Entry &e) { return e.window == window; });
}

std::vector<CDlgVideo *> CVideoCycleCore::Windows() const
{
    XAutoMutex lock(&m_csWindows);
    std::vector<CDlgVideo *> windows;
    for (const Entry &e : m_windows) {
        // A destroyed window may still have an entry, so the result, and WindowCount with it, can
        // be smaller than the list.
        if (e.window)
            windows.push_back(e.window);
    }
    return windows;
}

int CVideoCycleCore::WindowCount() const
{
    return int(Windows().size());
}

void CVideoCycleCore::StopAllWindows(bool clearAll)
{
    std::vector<Entry> windows;
    {
        XAutoMutex lock(&m_csWindows);
        // The list is emptied before the first window is stopped, so calls coming back from
        // StopVideo find no reserved windows and the lock free.
        windows.swap(m_windows);
    }
    // Each stopped window hands its source back to the candidates.
    for (const Entry &e : windows) {
        if (e.window)
            e.window->StopVideo(false);
    }
    // This has to follow the stops: cleared earlier, the queue would fill again with the sources
    // handed back.
    if (clearAll) {
        XAutoMutex lock(&m_csCandidates);
        m_candidates.clear();
    }
}

// ---- Candidates --------------------------------------------------------------------------------

bool CVideoCycleCore::LookUpUser(uint16_t userId, uint8_t *channels,
                                 bool *broadcastPicture) const
{
    if (!m_pUsers)
        return false;
    // The shared pointer keeps the record alive while Describe reads it.
    const std::shared_ptr<ST_USER_ITEM_DEPT> user = m_pUsers->Slot12(userId, 1);
    if (!user)
        return false;
    Describe(*user, channels, broadcastPicture);
    return true;
}

void CVideoCycleCore::Describe(const ST_USER_ITEM_DEPT &user, uint8_t *channels,
                               bool *broadcastPicture)
{
    if (channels)
        *channels = user.channels;
    if (broadcastPicture) {
        // Read in place: a crowd's newcomers are each looked up as they come.
        char16_t name[sizeof(ST_USER_ITEM_DEPT::name) / sizeof(char16_t)];
        // Copying the bytes makes the read independent of the alignment and element type of the
        // record's field.
        std::memcpy(name, user.name, sizeof(name));
        // The text ends at the first null or, when the name fills the whole field, at the end of
        // the array, so nothing past it is read.
        const QStringView view(name, std::find(std::begin(name), std::end(name), u'\0'));
        *broadcastPicture = view.contains(BroadcastPictureName());
    }
}

void CVideoCycleCore::PushBack(uint16_t mediaId)
{
    if (mediaId == 0)
        return;
    {
        XAutoMutex lock(&m_csCandidates);
        // An early way out that saves the participant look-up. The lock is released before the
        // look-up, so PushBackDescribed tests for a duplicate again when it appends.
        if (std::find(m_candidates.begin(), m_candidates.end(), mediaId) != m_candidates.end())
            return;
    }
    uint8_t channels = 0;
    bool broadcastPicture = false;
    // The mask clears the channel bits: id 0x0123 belongs to participant 0x0120, channel 3.
    if (LookUpUser(uint16_t(mediaId & 0xFFF8), &channels, &broadcastPicture))
        PushBackDescribed(mediaId, channels, broadcastPicture);
}

void CVideoCycleCore::PushBackDescribed(uint16_t mediaId, uint8_t channels,
                                        bool broadcastPicture)
{
    // The id's low three bits choose the mask bit: 0x0123 needs bit 3 (value 8) set in channels.
    if (mediaId == 0 || (channels & (1u << (mediaId & 7))) == 0 || broadcastPicture)
        return;
    XAutoMutex lock(&m_csCandidates);
    if (std::find(m_candidates.begin(), m_candidates.end(), mediaId) != m_candidates.end())
        return;
    QV_LOG_DEBUG("PushBack wMediaID:%d", int(mediaId));
    m_candidates.push_back(mediaId);
}

void CVideoCycleCore::PushBackUser(uint16_t userId)
{
    uint8_t channels = 0;
    bool broadcastPicture = false;
    if (LookUpUser(userId, &channels, &broadcastPicture))
        PushBackChannels(userId, channels, broadcastPicture);
}

void CVideoCycleCore::PushBackUser(const ST_USER_ITEM_DEPT &user)
{
    // Without the participant look-up the rotation takes nobody, whichever way he comes.
    if (!m_pUsers)
        return;
    uint8_t channels = 0;
    bool broadcastPicture = false;
    Describe(user, &channels, &broadcastPicture);
    PushBackChannels(user.userId, channels, broadcastPicture);
}

void CVideoCycleCore::PushBackChannels(uint16_t userId, uint8_t channels, bool broadcastPicture)
{
    // With userId 16 and mask 0x05, the ids 16 and 18 are pushed.
    for (int c = 0; c < kChannels; ++c) {
        if (channels & (1u << c))
            PushBackDescribed(uint16_t(userId + c), channels, broadcastPicture);
    }
}

void CVideoCycleCore::DropCandidate(uint16_t mediaId)
{
    XAutoMutex lock(&m_csCandidates);
    m_candidates.erase(std::remove(m_candidates.begin(), m_candidates.end(), mediaId),
                       m_candidates.end());
}

void CVideoCycleCore::RemoveMedia(uint16_t mediaId)
{
    if (mediaId == 0)
        return;
    DropCandidate(mediaId);
    // Only the windows that show the id are taken out of the lock (a crowd's newcomer is in none
    // of them); each is looked at again below, as stopping one may change the others.
    std::vector<Entry> showing;
    {
        XAutoMutex lock(&m_csWindows);
        for (const Entry &e : m_windows) {
            const CDlgVideo *window = e.window.data();
            if (window && (window->GetSourceId() == mediaId || window->GetStreamId() == mediaId))
                showing.push_back(e);
        }
    }
    bool cleared = false;
    for (const Entry &e : showing) {
        // Stopping an earlier window may have destroyed this one, so the pointer is read afresh.
        CDlgVideo *window = e.window;
        if (!window)
            continue;
        if (!cleared && window->GetSourceId() == mediaId) {
            window->SetSourceId(0);
            window->SetStreamId(0, true);
            if (m_pHost) {
                m_pHost->StopMedia(mediaId);
                m_pHost->ClearShownId(e.placeIndex);
            }
            cleared = true;
            QV_LOG_DEBUG("移除正在轮循的视频 wMediaID = %d end", int(mediaId));
        }
        // Tested apart from the source, because a window can carry the id as its stream alone.
        if (window->GetStreamId() == mediaId) {
            window->SetStreamId(0, false);
            if (m_pHost)
                m_pHost->StopMedia(mediaId);
        }
    }
    // A stopped stream may have handed the id back meanwhile.
    DropCandidate(mediaId);
    if (cleared)
        AfterWindowCleared();
}

void CVideoCycleCore::RemoveMediaRange(uint16_t userId)
{
    // One pass over the candidates and one over the windows for his channels: a crowd leaving
    // made seven of each for every one of it. Only a channel a window shows goes on through
    // RemoveMedia.
    const auto his = [userId](uint16_t id) {
        // For userId 16 this accepts 16 to 22. The sum is taken as int, so it does not wrap near
        // 65535.
        return id != 0 && id >= userId && int(id) < int(userId) + kChannels;
    };
    {
        XAutoMutex lock(&m_csCandidates);
        std::erase_if(m_candidates, his);
    }
    std::vector<uint16_t> shown;
    {
        XAutoMutex lock(&m_csWindows);
        for (const Entry &e : m_windows) {
            const CDlgVideo *window = e.window.data();
            if (!window)
                continue;
            // Source and stream are often the same id, and several windows may show it; each id is
            // collected once.
            for (const uint16_t id : {window->GetSourceId(), window->GetStreamId()}) {
                if (his(id) && std::find(shown.begin(), shown.end(), id) == shown.end())
                    shown.push_back(id);
            }
        }
    }
    std::sort(shown.begin(), shown.end());
    // Runs with no lock held, as RemoveMedia takes both locks itself and calls windows and the
    // host.
    for (const uint16_t id : shown)
        RemoveMedia(id);
}

std::vector<uint16_t> CVideoCycleCore::Candidates() const
{
    XAutoMutex lock(&m_csCandidates);
    return m_candidates;
}

int CVideoCycleCore::CandidateCount() const
{
    XAutoMutex lock(&m_csCandidates);
    return int(m_candidates.size());
}

uint16_t CVideoCycleCore::TakeNext()
{
    XAutoMutex lock(&m_csCandidates);
    // Ineligible ids in front are passed over and keep their places: from 16, 24, 32 with 16
    // ineligible, 24 is taken and 16, 32 remain. The test runs under the candidates lock, so an
    // override must not wait for the windows lock.
    const auto it = std::find_if(m_candidates.begin(), m_candidates.end(),
                                 [this](uint16_t id) { return IsEligibleCandidate(id); });
    if (it == m_candidates.end()) {
        QV_LOG_DEBUG("没找到可以轮循的视频");
        return 0;
    }
    const uint16_t id = *it;
    m_candidates.erase(it);
    return id;
}

bool CVideoCycleCore::Step(CDlgVideo *window)
{
    if (!window)
        return false;
    // From here until the switch is settled the id is in no queue, so another Step cannot take it
    // too.
    const uint16_t next = TakeNext();
    if (next == 0)
        return false;
    if (m_pHost)
        m_pHost->SwitchWindow(window, next);
    // A switch that did not happen (no media object) keeps the id in the round.
    if (window->GetSourceId() != next && window->GetStreamId() != next) {
        XAutoMutex lock(&m_csCandidates);
        // It goes to the back, so the next Step tries a different id first if another eligible one
        // is waiting.
        m_candidates.push_back(next);
        return false;
    }
    return true;
}
