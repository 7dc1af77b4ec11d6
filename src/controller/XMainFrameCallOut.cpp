// The users that the call-out dialog offers and leaves out.
#include "controller/XMainFrame.h"

#include "login/CallOutModel.h"
#include "login/DlgConfCallOut.h"

#include <algorithm>

namespace {

ImUserInfoPtr MakePresentUser(const ST_USER_ITEM_DEPT &user)
{
    ImUserInfoPtr entry = CallOutModel::MakeUser(user.secondId, user.name);
    entry->deptId = user.sortValue;
    return entry;
}

} // namespace

void XMainFrame::SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &users)
{
    m_vecUserList.clear();
    m_presentUserIds.clear();
    m_nPresentLeft = 0;
    for (const ST_USER_ITEM_DEPT &user : users) {
        m_vecUserList.push_back(MakePresentUser(user));
        m_presentUserIds.insert(uint32_t(user.secondId));   // a packed record's field: copied
    }
}

void XMainFrame::CallOutUserEntered(const ST_USER_ITEM_DEPT &user)
{
    CDlgConfCallOut *dialog = m_room ? m_room->GetCallOutDialog() : nullptr;
    if (dialog && !dialog->IsFirstShowing()) {
        dialog->RemoveUser(user.secondId);
        return;
    }
    // One who left earlier in the burst and comes back: his old entry goes first.
    DropLeftPresentUsers();
    // A crowd's newcomers are not in the list yet: it is searched only for one who is.
    const uint32_t id = user.secondId;
    if (!m_presentUserIds.insert(id).second) {
        std::erase_if(m_vecUserList,
                      [id](const ImUserInfoPtr &entry) { return entry->userId == id; });
    }
    m_vecUserList.push_back(MakePresentUser(user));
}

void XMainFrame::CallOutUserLeft(uint32_t secondId)
{
    CDlgConfCallOut *dialog = m_room ? m_room->GetCallOutDialog() : nullptr;
    if (dialog && !dialog->IsFirstShowing()) {
        dialog->RemoveConfMember(secondId);
        return;
    }
    if (m_presentUserIds.erase(secondId) == 0)
        return;
    // A burst's leavers leave the list together at its end: one by one, each was searched for
    // and the list moved up behind him.
    ++m_nPresentLeft;
    if (!m_drainBatch)
        DropLeftPresentUsers();
}

void XMainFrame::DropLeftPresentUsers() const
{
    if (m_nPresentLeft == 0)
        return;
    std::erase_if(m_vecUserList, [this](const ImUserInfoPtr &entry) {
        return !m_presentUserIds.contains(entry->userId);
    });
    m_nPresentLeft = 0;
}
