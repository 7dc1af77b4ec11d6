#include "conference/PanelOps.h"

#include "conference/IRoomControllerOps.h"
#include "conference/RoomControlState.h"
#include "conference/RoomText.h"
#include "conference/XConfManager.h"
#include "interfaces/SubCommandCodes.h"

#include "camera/CameraRequest.h"

#include <cstring>

namespace {

constexpr unsigned kTextOwnVideo = 2842;
constexpr unsigned kTextGroupSwitched = 2170;
constexpr unsigned kTextGroupLeft = 2173;
constexpr unsigned kTextDissolved = 457;
constexpr unsigned kTextDissolvedCaption = 463;
constexpr unsigned kMessageKindInfo = 0;

} // namespace

CPanelOps::CPanelOps(IRoomControllerOps &ops, CRoomControlState &state)
    : m_ops(ops), m_state(state)
{
}

uint16_t CPanelOps::GetSelfUserId() const
{
    const XConfManager *conf = m_ops.ConfManager();
    return conf ? conf->GetSelfUserId() : 0;
}

bool CPanelOps::IsOwnMediaId(uint16_t mediaId) const
{
    const uint16_t own = GetSelfUserId();
    return own != 0 && mediaId >= own && mediaId < own + 8;
}

uint32_t CPanelOps::GetUserVideoState(uint16_t mediaId) const
{
    const std::shared_ptr<ST_USER_ITEM_DEPT> user = GetUserItem(uint16_t(mediaId & 0xFFF8));
    return user && user->userId ? user->sortValue + 10 : 0;
}

bool CPanelOps::IsConfMode2() const
{
    const XConfManager *conf = m_ops.ConfManager();
    return conf && conf->IsConfMode2();
}

bool CPanelOps::IsConfOpen() const
{
    const XConfManager *conf = m_ops.ConfManager();
    return conf && conf->IsConfOpen();
}

bool CPanelOps::IsSelfPrivileged() const
{
    return IsConfMode2() || IsConfOpen();
}

std::shared_ptr<ST_USER_ITEM_DEPT> CPanelOps::GetUserItem(uint16_t userId) const
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return std::make_shared<ST_USER_ITEM_DEPT>();
    std::shared_ptr<ST_USER_ITEM_DEPT> item;
    conf->GetUserRecordCopy(userId, [&item](ST_USER_ITEM_DEPT *user) {
        item = std::make_shared<ST_USER_ITEM_DEPT>(*user);
    });
    return item;
}

QString CPanelOps::FormatUserName(uint16_t mediaId) const
{
    QString name = RoomText::UserName(m_ops.ConfManager(), mediaId);
    const int channel = mediaId & 7;
    if (channel > 0)
        name = QStringLiteral("%1-%2").arg(name).arg(channel + 1);
    if (IsOwnMediaId(mediaId))
        name = QStringLiteral("%1(%2)").arg(name, RoomText::Lang(kTextOwnVideo));
    return name;
}

int CPanelOps::GetParticipantCount() const
{
    const XConfManager *conf = m_ops.ConfManager();
    return conf ? conf->QueryRightsSlot4() : 0;
}

uint8_t CPanelOps::GetMediaShareState() const
{
    return m_state.mediaShareState;
}

void CPanelOps::CloseRoomByCommand()
{
    m_ops.ShowMessageBox(RoomText::Lang(kTextDissolvedCaption), RoomText::Lang(kTextDissolved),
                         kMessageKindInfo);
    m_state.closeWithoutConfirmation = true;
    m_ops.PostRoomClose();
}

int CPanelOps::SetConfByte275(uint8_t value)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return -1;
    return conf->AccessConfData(275, 1, &value, 0);
}

void CPanelOps::OnVideoChannelState(uint16_t mediaId, uint8_t value)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    RouteCameraRequest(
        mediaId, value, conf->GetSelfUserId(),
        [conf](uint16_t target, uint16_t code, const QByteArray &payload) {
            return conf->SendConfCommand(target, code, payload.constData(),
                                         uint16_t(payload.size()))
                   == 0;
        },
        [this](unsigned channel, int action) { m_ops.ControlOwnCamera(int(channel), action); });
}

void CPanelOps::OnVideoCommand(uint8_t action, uint16_t mediaId)
{
    const std::shared_ptr<ST_USER_ITEM_DEPT> item = GetUserItem(uint16_t(mediaId & 0xFFF8));
    if (!item || item->userId == 0)
        return;
    XConfManager *conf = m_ops.ConfManager();
    const bool ownGroupMain = !conf || OwnGroup() == 0;
    const bool open = action != 0;
    if (open) {
        if (ownGroupMain)
            m_ops.OpenMediaSource(mediaId, item->streamValue);
    } else {
        const bool broadcast = mediaId == m_ops.BroadcastMediaId();
        if (broadcast || item->floorState == 2) {
            if (broadcast && ownGroupMain)
                m_ops.OpenMediaSource(mediaId, item->streamValue);
        } else {
            m_ops.CloseMediaSource(mediaId);
        }
    }
    // The talker's channel is his open video, not a floor request: the list keeps his floor
    // state as the floor changes gave it, and only learns where he stands.
    if (m_ops.HasUserList() && conf)
        conf->FindUserLocked(mediaId, 0xFF, open ? 1 : 0, 0xFF);
    m_ops.UserListSetSortValue(mediaId, item->sortValue + 10);
}

// ---- Chat groups ------------------------------------------------------------------------------

uint32_t CPanelOps::GroupOf(const ST_USER_ITEM_DEPT &user)
{
    uint32_t group = 0;
    std::memcpy(&group, user.reserved92, sizeof group);
    return group;
}

uint32_t CPanelOps::OwnGroup() const
{
    const XConfManager *conf = m_ops.ConfManager();
    const auto rights = conf ? conf->GetUserList() : nullptr;
    return rights ? rights->groupId : 0;
}

uint32_t CPanelOps::OwnPreviousGroup() const
{
    const XConfManager *conf = m_ops.ConfManager();
    const auto rights = conf ? conf->GetUserList() : nullptr;
    return rights ? rights->previousGroupId : 0;
}

int CPanelOps::CountGroupMembers(uint32_t group) const
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return 0;
    int count = 0;
    conf->ForEachUserBind([&count, group](ST_USER_ITEM_DEPT *user, int &) {
        if (GroupOf(*user) == group)
            ++count;
    });
    return count;
}

void CPanelOps::StartGroupAudio(uint32_t group)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    const uint16_t self = conf->GetSelfUserId();
    conf->ForEachUserBind([&](ST_USER_ITEM_DEPT *user, int &) {
        if (user->userId == self || GroupOf(*user) != group || user->floorState != 2)
            return;
        m_ops.StartUserAudio(user->userId, user->streamValue);
        m_ops.UserListSetState(user->userId, 2);
    });
}

void CPanelOps::StopGroupAudio(uint32_t group)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    const uint16_t self = conf->GetSelfUserId();
    const uint16_t broadcast = m_ops.BroadcastMediaId() & 0xFFF8;
    conf->ForEachUserBind([&](ST_USER_ITEM_DEPT *user, int &) {
        if (user->userId == self || GroupOf(*user) != group || user->floorState != 2)
            return;
        if (user->userId != broadcast)
            m_ops.StopUserAudio(user->userId);
        m_ops.UserListSetState(user->userId, 0);
    });
}

void CPanelOps::SwitchGroupAudio()
{
    StopGroupAudio(OwnPreviousGroup());
    StartGroupAudio(OwnGroup());
    m_ops.AddNoteText(RoomText::Lang(kTextGroupSwitched));
}

void CPanelOps::RegroupAudio()
{
    StopGroupAudio(OwnPreviousGroup());
    StartGroupAudio(0);
    const uint16_t self = GetSelfUserId();
    if (self)
        m_ops.UserListSetState(self, m_state.speaking ? 2 : 0);
    m_ops.RefreshChatGroupDialog();
}

void CPanelOps::LeaveGroup()
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    const auto rights = conf->GetUserList();
    if (rights) {
        rights->previousGroupId = rights->groupId;
        rights->groupId = 0;
        conf->WriteUserData(conf->GetSelfUserId(), rights.get());
    }
    RegroupAudio();
    const uint16_t self = conf->GetSelfUserId();
    conf->SendConfCommand(0, SUBCOMMAND_GROUPUPDATE, &self, sizeof self);
    m_ops.AddNoteText(RoomText::Lang(kTextGroupLeft));
}

void CPanelOps::OnChatGroupCommand(uint16_t userId)
{
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return;
    const std::shared_ptr<ST_USER_ITEM_DEPT> user = GetUserItem(userId);
    const std::shared_ptr<ST_USER_RIGHTS> rights = conf->CallRightsSlot14(userId);
    if (!user || user->userId == 0 || !rights)
        return;
    const uint32_t current = OwnGroup();
    if (rights->groupId == current && user->floorState == 2) {
        m_ops.StartUserAudio(userId, user->streamValue);
    } else if (rights->previousGroupId == current) {
        if (userId != (m_ops.BroadcastMediaId() & 0xFFF8))
            m_ops.StopUserAudio(userId);
        if (current != 0 && CountGroupMembers(current) == 1)
            LeaveGroup();
    }
    m_ops.UserListSetState(userId, user->floorState);
    m_ops.RefreshChatGroupDialog();
}
