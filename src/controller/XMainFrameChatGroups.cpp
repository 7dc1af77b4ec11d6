// The voice chat groups that the group editor changes: a participant's group lives in his
// record on the conference server; the participant himself is told by a conference command and
// switches his audio (the conference side's panel operations).
#include "controller/XMainFrame.h"

#include "conference/PanelOps.h"
#include "conference/XConfManager.h"
#include "interfaces/SubCommandCodes.h"

void XMainFrame::SendUserCommandEx(uint16_t userId, uint32_t groupId)
{
    if (!m_pConfManager)
        return;
    ST_USER_ITEM_DEPT user{};
    if (GetUserRecord(userId, user) && user.floorState == 2) {
        // In a group he speaks to the group only: his floor in the room ends.
        m_pConfManager->AwardSpeek(userId, 0);
        StopUserAudio(userId);
    }
    const std::shared_ptr<ST_USER_RIGHTS> rights = m_pConfManager->CallRightsSlot14(userId);
    if (!rights) {
        QV_LOG_WARN("chat group 0x%08x: participant %u has no record", groupId, unsigned(userId));
        return;
    }
    rights->groupId = groupId;
    m_pConfManager->WriteUserData(userId, rights.get());
    m_pConfManager->SendConfCommand(userId, SUBCOMMAND_GROUPSWITCH, nullptr, 0);
}

void XMainFrame::DissolveChatGroup(uint32_t groupId)
{
    if (!m_pConfManager || groupId == 0)
        return;
    m_pConfManager->ForEachUserBind([this, groupId](ST_USER_ITEM_DEPT *user, int &) {
        if (!user || CPanelOps::GroupOf(*user) != groupId)
            return;
        m_pConfManager->SendConfCommand(user->userId, SUBCOMMAND_GROUPLEAVE, nullptr, 0);
        const std::shared_ptr<ST_USER_RIGHTS> rights = m_pConfManager->CallRightsSlot14(user->userId);
        if (!rights)
            return;
        rights->previousGroupId = groupId;
        rights->groupId = 0;
        m_pConfManager->WriteUserData(user->userId, rights.get());
    });
}
