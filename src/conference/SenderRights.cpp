/*
 * Answers whether a command's sender may act on this client. It draws on the state bytes collected
 * by OnRightsChanged, the live participant record and the presenter id in the shared room state.
 * MayChange combines the two tests by command code, and DevicePredicate hands out the stricter one
 * as a callable.
 */
#include "conference/SenderRights.h"

#include "conference/IRoomControllerOps.h"
#include "conference/RoomControlState.h"
#include "conference/XConfManager.h"
#include "interfaces/SubCommandCodes.h"

#include "camera/CameraRequest.h"

CSenderRights::CSenderRights(IRoomControllerOps &ops, const CRoomControlState &state)
    : m_ops(ops), m_state(state)
{
}

void CSenderRights::OnRightsChanged(uint16_t userId, uint8_t state)
{
    m_states[uint16_t(userId & 0xFFF8)] = state;
}

void CSenderRights::Forget(uint16_t userId)
{
    m_states.erase(uint16_t(userId & 0xFFF8));
}

bool CSenderRights::IsPrivileged(uint16_t mediaId) const
{
    const uint16_t userId = mediaId & 0xFFF8;
    if (userId == 0)
        return false;
    XConfManager *conf = m_ops.ConfManager();
    if (!conf)
        return false;
    // Only a participant who is in the conference holds a right.
    bool present = false;
    // 0xFF is no administrator state, so this start value grants nothing.
    uint8_t kind = 0xFF;
    conf->GetUserRecordCopy(userId, [&](ST_USER_ITEM_DEPT *user) {
        present = true;
        kind = user->kind;
    });
    if (!present)
        return false;
    const auto it = m_states.find(userId);
    // A reported change outranks the record: state 5 in the map wins over a record kind of 1.
    return IsAdminState(it != m_states.end() ? it->second : kind);
}

bool CSenderRights::IsPresenter(uint16_t mediaId) const
{
    const uint16_t userId = mediaId & 0xFFF8;
    // Without the zero test, an unset presenter id of 0 would match sender ids 0 to 7.
    return userId != 0 && userId == (m_state.presenterId & 0xFFF8);
}

bool CSenderRights::MayChange(uint16_t code, uint16_t fromMediaId) const
{
    switch (code) {
    case SUBCOMMAND_SETDEVPARAM:
    case SUBCOMMAND_CAMERA:
    case SUBCOMMAND_DISSOLVE:
        return IsPrivileged(fromMediaId);
    case SUBCOMMAND_SYNCWNDLAYOUT:
    case SUBCOMMAND_SCREEN:
    case SUBCOMMAND_MEDIA:
        return IsPrivileged(fromMediaId) || IsPresenter(fromMediaId);
    default:
        return true;
    }
}

std::function<bool(uint16_t)> CSenderRights::DevicePredicate() const
{
    // The callable keeps a pointer to this object and must not outlive it.
    return [this](uint16_t sender) { return IsPrivileged(sender); };
}
