// The users that the call-out dialog offers and leaves out.
#include "controller/XMainFrame.h"

#include "interfaces/RecordText.h"
#include "login/CallOutModel.h"
#include "login/DlgConfCallOut.h"

#include <algorithm>

namespace {

ImUserInfoPtr MakePresentUser(const ST_USER_ITEM_DEPT &user)
{
    ImUserInfoPtr entry = CallOutModel::MakeUser(user.secondId, RecordText::Wide(user.name));
    entry->deptId = user.sortValue;
    return entry;
}

} // namespace

void XMainFrame::SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &users)
{
    m_vecUserList.clear();
    for (const ST_USER_ITEM_DEPT &user : users)
        m_vecUserList.push_back(MakePresentUser(user));
}

void XMainFrame::CallOutUserEntered(const ST_USER_ITEM_DEPT &user)
{
    CDlgConfCallOut *dialog = m_room ? m_room->GetCallOutDialog() : nullptr;
    if (dialog && !dialog->IsFirstShowing()) {
        dialog->RemoveUser(user.secondId);
        return;
    }
    const auto same = [&](const ImUserInfoPtr &entry) { return entry->userId == user.secondId; };
    std::erase_if(m_vecUserList, same);
    m_vecUserList.push_back(MakePresentUser(user));
}

void XMainFrame::CallOutUserLeft(uint32_t secondId)
{
    CDlgConfCallOut *dialog = m_room ? m_room->GetCallOutDialog() : nullptr;
    if (dialog && !dialog->IsFirstShowing()) {
        dialog->RemoveConfMember(secondId);
        return;
    }
    std::erase_if(m_vecUserList,
                  [&](const ImUserInfoPtr &entry) { return entry->userId == secondId; });
}
