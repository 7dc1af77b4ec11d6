// The room state the room window reads, the conference-manager calls of its commands and keys,
// and the two video rotation engines.
#include "controller/XMainFrame.h"

#include "conference/ConfParams.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrameRotation.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/Log.h"
#include "room/DlgControlBar.h"
#include "room/QVClientDlg.h"
#include "video/AutoCycleVideo.h"
#include "video/VideoCycle.h"

#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace {

// Offset within ST_USER_RIGHTS of the byte that WriteOwnMicByte overwrites; it has to follow any
// change to that structure's layout.
constexpr int kMicByte = 9;

// The rotations are final classes, so comparing the dynamic type gives what dynamic_cast
// gives, without its search of the class tree (asked twice for each newcomer of a crowd).
template <typename Rotation>
Rotation *RotationAs(IVideoRotation *rotation)
{
    // Comparing exact types would miss an object of a derived class, so the rotation type must be
    // final.
    static_assert(std::is_final_v<Rotation>);
    // The null test comes first because typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    return rotation && typeid(*rotation) == typeid(Rotation) ? static_cast<Rotation *>(rotation)
                                                             : nullptr;
}

} // namespace

// Builds both engines and gives them to the conference manager, which owns them from then on. They
// receive the host as a raw pointer, so the host stays a member here, is reused by later calls and
// must outlive them.
void XMainFrame::InitRotation()
{
    if (!m_pConfManager)
        return;
    if (!m_pRotationHost)
        m_pRotationHost = std::make_unique<XMainFrameRotation>(*this);
    auto plain = std::make_unique<CVideoCycle>();
    auto automatic = std::make_unique<AutoCycleVideo>();
    // The host is set before the engines are moved away, since afterwards both local pointers are
    // null.
    plain->SetHost(m_pRotationHost.get());
    automatic->SetHost(m_pRotationHost.get());
    m_pConfManager->SetVideoRotations(std::move(plain), std::move(automatic));
}

uint8_t XMainFrame::ViewStateNow() const
{
    return m_conference.State().screenBroadcast;
}

bool XMainFrame::IsSelfPrivileged() const
{
    return m_pConfManager && (m_pConfManager->IsConfMode2() || m_pConfManager->IsConfOpen());
}

bool XMainFrame::IsRemoteViewOpen() const
{
    const CRoomControlState &state = m_conference.State();
    return state.remoteControl == 1 || state.assistState == 2;
}

// A stored maximum of 0 counts as one channel, so callers do not get zero.
int XMainFrame::GetConfCaptureChannels() const
{
    return g_ConfParams.maxChannels != 0 ? g_ConfParams.maxChannels : 1;
}

// Returns 1 for a running server recording, 2 for a local one and 0 for neither. The online
// setting decides which is looked at: while it is on, a local recording is not reported.
int XMainFrame::GetRecordState() const
{
    if (GetOnlineRecordSetting() != 0)
        return IsServerRecording() ? 1 : 0;
    return m_room && m_room->GetStatusBar() && m_room->IsLocalRecording() ? 2 : 0;
}

// The global parameters count only while a conference manager exists, and a set flag is reduced to
// 1.
uint8_t XMainFrame::GetOnlineRecordSetting() const
{
    return m_pConfManager && g_ConfParams.infoFlag4 ? 1 : 0;
}

uint8_t XMainFrame::GetConfFlag() const
{
    return m_pConfManager ? m_pConfManager->GetInfoByte70() : 0;
}

bool XMainFrame::OffersH323Call() const
{
    return m_pConfManager && m_pConfManager->HasInfoFlag16();
}

uint8_t XMainFrame::GetConfLayoutKind() const
{
    return m_pConfManager ? g_ConfParams.layoutKind : 0;
}

uint8_t XMainFrame::GetConfLayoutFlag() const
{
    return m_pConfManager ? g_ConfParams.layoutFlag : 0;
}

// Looks for the sharer in a fixed order: the own user while view state is 1, then the remote
// channel, then the sharer in the room data. With no manager or no sharer the name stays empty.
QString XMainFrame::GetSharerName() const
{
    if (!m_pConfManager)
        return {};
    uint16_t sharer = 0;
    if (ViewStateNow() == 1)
        sharer = m_pConfManager->GetSelfUserId();
    else if (m_conference.State().remoteChannelId != 0)
        sharer = m_conference.State().remoteChannelId;
    else
        sharer = m_pConfManager->GetRoomData().screenSharerId;
    QString name;
    // Clearing the low three bits turns a channel id into the id its user is looked up by: 0x0105
    // becomes 0x0100.
    if (sharer != 0)
        m_pConfManager->GetUserName(uint16_t(sharer & 0xFFF8), name);
    return name;
}

// ---- Conference-manager calls ------------------------------------------------------------------

std::vector<ST_DEPT_ITEM> XMainFrame::GetDepartments()
{
    std::vector<ST_DEPT_ITEM> departments;
    if (!m_pConfManager)
        return departments;
    const ST_DEPT_ITEM *items = nullptr;
    int count = 0;
    // A negative result, a null array or a count of zero or less all give an empty list; otherwise
    // the items are copied for the caller.
    if (m_pConfManager->QueryCsSlot7(0, &items, &count) < 0 || !items || count <= 0)
        return departments;
    departments.assign(items, items + count);
    return departments;
}

std::vector<ST_USER_ITEM_DEPT> XMainFrame::GetUsers()
{
    return m_pConfManager ? m_pConfManager->GetServerList() : std::vector<ST_USER_ITEM_DEPT>{};
}

bool XMainFrame::HasUsers() const
{
    return m_pConfManager && m_pConfManager->HasUsers();
}

uint8_t XMainFrame::GetSelfFloorState() const
{
    return m_pConfManager ? m_pConfManager->IsUserFlag79Set() : 0;
}

uint8_t XMainFrame::GetInterjectionByte() const
{
    return m_pConfManager ? m_pConfManager->GetRoomData().switch272 : 0;
}

// Changes one byte of the own rights, both in the shared block and in the data written for the own
// user id. Returns -1 without a manager or rights block, 0 when the own user entry is missing,
// otherwise that entry's sort value.
int64_t XMainFrame::WriteOwnMicByte(uint8_t value)
{
    if (!m_pConfManager)
        return -1;
    const std::shared_ptr<ST_USER_RIGHTS> block = m_pConfManager->GetUserList();
    if (!block)
        return -1;
    ST_USER_RIGHTS copy = *block;
    // The byte is set by offset in a full copy, so the other rights are written back as they were
    // read.
    reinterpret_cast<uint8_t *>(&copy)[kMicByte] = value;
    *block = copy;
    m_pConfManager->WriteUserData(m_pConfManager->GetSelfUserId(), &copy);
    const std::shared_ptr<ST_USER_ITEM_DEPT> self = m_pConfManager->GetUserMap();
    return self ? int64_t(self->sortValue) : 0;
}

void XMainFrame::MarkSelfDisconnected()
{
    if (m_pConfManager)
        m_pConfManager->SetSelfStateRole(1, 0);
}

// A result of 0 from the manager counts as success. Only then is the password stored, so a refused
// one does not replace the password kept for reconnecting.
bool XMainFrame::ApplyChairRight(const QString &password)
{
    if (!m_pConfManager || m_pConfManager->GetUserText(password) != 0)
        return false;
    // Applied again after a reconnect.
    SetChairPassword(password);
    return true;
}

void XMainFrame::GiveUpChairRight()
{
    // A reconnect no longer claims the chair again.
    m_strChairPassword.clear();
    // The password above is cleared even without a manager; only this call depends on one.
    if (m_pConfManager)
        m_pConfManager->QueryCsSlot16();
}

void XMainFrame::AwardAllSpeakers()
{
    if (m_pConfManager)
        m_pConfManager->AwardAllSpeakers();
}

void XMainFrame::SetServerRecord(uint32_t on)
{
    if (m_pConfManager)
        m_pConfManager->CallCsSlot31(on);
}

bool XMainFrame::IsServerRecording() const
{
    // Only the lowest bit counts: a value of 3 means recording, a value of 2 does not.
    return m_pConfManager && (m_pConfManager->GetRoomData().recording274 & 1) != 0;
}

// ---- The room's commands -----------------------------------------------------------------------

void XMainFrame::SendSyncWndLayout(bool send)
{
    if (XMainFrameVideo *video = GetVideo())
        video->Sync().SendSyncWndLayout(send);
}

void XMainFrame::StopMediaShare()
{
    m_conference.Share().StopMediaShare();
}

void XMainFrame::BroadcastMyVideo()
{
    // The object's answer (OnScreenShare 1) ends the room's sharing state.
    if (IScreenShare *screen = GetScreenShare())
        screen->Stop();
}

void XMainFrame::OnApplyControl(uint32_t remoteUserId, uint32_t kind)
{
    m_conference.Control().OnApplyControl(remoteUserId, kind);
}

// The text sits in the member only while the note and the tip are shown, and is empty again on
// return.
void XMainFrame::ShowStatusText(const QString &text)
{
    m_strStatus = text;
    AddNoteText(m_strStatus);
    ShowMsgTip(m_strStatus);
    m_strStatus.clear();
}

// ---- Video rotation ------------------------------------------------------------------------------

CVideoCycle *XMainFrame::GetVideoCycle() const
{
    return m_pConfManager ? RotationAs<CVideoCycle>(m_pConfManager->GetVideoCycle()) : nullptr;
}

AutoCycleVideo *XMainFrame::GetAutoCycle() const
{
    return m_pConfManager ? RotationAs<AutoCycleVideo>(m_pConfManager->GetAutoCycleVideo())
                          : nullptr;
}

// Picks the engine by the automatic flag. The result is null without a manager or when its engine
// is not of the expected type, so callers must test it.
CVideoCycleCore *XMainFrame::ActiveRotation() const
{
    if (m_bAutoCycle != 0)
        return GetAutoCycle();
    return GetVideoCycle();
}

bool XMainFrame::IsRotationRunning() const
{
    XMainFrameVideo *video = GetVideo();
    return video && video->Layout().IsRotationRunning();
}

// Runs one step of the automatic rotation and returns its interval, read after the step. A return
// of 0 means that no automatic rotation is selected or available.
int XMainFrame::PumpRotation()
{
    AutoCycleVideo *rotation = m_bAutoCycle != 0 ? GetAutoCycle() : nullptr;
    if (!rotation)
        return 0;
    rotation->PumpAndRelayout();
    return rotation->GetInterval();
}

// Both engines get the interval, so switching between plain and automatic rotation keeps the same
// pace.
void XMainFrame::SetRotationInterval(int ms)
{
    if (CVideoCycle *plain = GetVideoCycle())
        plain->SetInterval(ms);
    if (AutoCycleVideo *automatic = GetAutoCycle())
        automatic->SetInterval(ms);
}
