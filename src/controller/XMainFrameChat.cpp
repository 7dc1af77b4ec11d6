// The chat's view of the conference: own and other participants' records, the chat switches,
// and the relayed chat lines handed to the chat window.
#include "controller/XMainFrame.h"

#include "chat/DlgChat.h"
#include "conference/XConfManager.h"
#include "room/DlgUserList.h"

bool XMainFrame::GetSelfRecord(ST_USER_ITEM_DEPT &self) const
{
    const auto record = m_pConfManager ? m_pConfManager->GetUserMap() : nullptr;
    if (!record || record->userId == 0)
        return false;
    self = *record;
    return true;
}

bool XMainFrame::GetUserRecord(uint16_t userId, ST_USER_ITEM_DEPT &user) const
{
    // The callback takes one pointer, which std::function keeps without allocating (every
    // chat line of a crowd asks for its sender).
    struct Lookup
    {
        uint16_t userId;
        ST_USER_ITEM_DEPT &user;
        bool found;
    } lookup{userId, user, false};
    if (m_pConfManager && userId != 0) {
        m_pConfManager->GetUserRecordCopy(userId, [at = &lookup](ST_USER_ITEM_DEPT *record) {
            if (record && record->userId == at->userId) {
                at->user = *record;
                at->found = true;
            }
        });
    }
    return lookup.found;
}

ChatSwitches XMainFrame::GetChatSwitches() const
{
    ChatSwitches switches;
    if (!m_pConfManager)
        return switches;
    switches.rights = m_pConfManager->GetRoomData().rights271;
    if (const ST_CONF_INFO *info = m_pConfManager->GetConfInfo()) {
        switches.confPrivate = (info->flags22 & 0x80) != 0;
        switches.confPublic = (info->flags23 & 0x01) != 0;
        switches.confApplause = (info->reserved24 & 0x20) != 0;
    }
    return switches;
}

void XMainFrame::DeliverChat(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length)
{
    QV_LOG_DEBUG("chat from %u to %u", unsigned(from), unsigned(to));
    if (CDlgUserList *list = RoomUserList())
        list->Chat()->OnRecvChatMsg(to, from, data, length);
}
