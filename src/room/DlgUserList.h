#pragma once

#include "ui/RoomPanel.h"

#include "interfaces/CsRecords.h"

#include <QList>

#include <cstdint>
#include <map>
#include <set>

class QTreeWidget;
class QTreeWidgetItem;

// The room's participant panel on the right: the department tree with the participants of the
// conference under it. It docks into the room or floats as a topmost pop-up.
class CDlgUserList : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 136;

    explicit CDlgUserList(QWidget *parent);

    // Department entries (ids already shifted by 10); kind 9 is a top entry.
    bool AddDeptUser(uint32_t id, uint32_t parentId, const QString &name, bool top);
    bool FindUser(uint32_t id) const;
    bool AddUser(const ST_USER_ITEM_DEPT &user);
    void OnUserLeave(uint16_t userId);
    int UserCount() const { return int(m_users.size()); }
    void SetUserData(uint16_t userId, uint32_t sortValue);
    uint32_t GetUserData(uint16_t userId) const;

    // The title's count, as the conference counts the participants.
    void SetUserCount(int count);
    // A participant's speech or rights state, and his presenter state (2 presenter).
    void OnUserStateChanged(uint16_t userId, uint8_t state)
    {
        StoreUserValue(m_states, userId, state);
    }
    uint8_t GetUserState(uint16_t userId) const { return UserValue(m_states, userId); }
    void OnLeadingStatus(uint16_t userId, uint8_t state)
    {
        StoreUserValue(m_presenter, userId, state);
    }
    uint8_t GetPresenterState(uint16_t userId) const { return UserValue(m_presenter, userId); }
    // Assistance partners: HasUser marks the user when he is not marked, UnmarkUser unmarks
    // him, ClearTree empties the set.
    void HasUser(uint16_t userId) { m_partners.insert(userId); }
    void UnmarkUser(uint16_t userId) { m_partners.erase(userId); }
    void ClearTree() { m_partners.clear(); }
    bool IsAssistPartner(uint16_t userId) const { return m_partners.count(userId) != 0; }
    // The embedded chat's rights (byte 271 of the shared conference data).
    void UpdateChatRights(uint8_t rights) { m_nChatRights = rights; }
    uint8_t GetChatRights() const { return m_nChatRights; }

    void ResetSearch();
    void SetFloating(uint32_t floating);
    bool IsFloating() const { return m_bFloating; }
    void HideChildPanes() {}
    void SetRedraw(bool on);

    // Channels flagged for showing (media ids), their count and whether a user is listed.
    void SetChannelFlag(uint16_t mediaId, bool flagged);
    void CollectFlaggedChannels(QList<uint16_t> &out) const;
    int CountFlaggedChannels() const;
    bool TreeHasUser(uint16_t userId) const { return m_users.count(userId) != 0; }
    // Shows and selects a listed participant; false when he is not listed.
    bool SelectUser(uint16_t userId);
    int GetChatUnread() const { return m_nChatUnread; }
    void SetChatUnread(int count) { m_nChatUnread = count; }

    void UpdateTexts() override;
    QTreeWidget *Tree() const { return m_pTree; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateCount();
    // A per-participant value of a listed participant; 0 for one without a value.
    void StoreUserValue(std::map<uint16_t, uint8_t> &values, uint16_t userId, uint8_t value);
    static uint8_t UserValue(const std::map<uint16_t, uint8_t> &values, uint16_t userId);

    QTreeWidget *m_pTree = nullptr;
    std::map<uint32_t, QTreeWidgetItem *> m_depts;
    std::map<uint16_t, QTreeWidgetItem *> m_users;
    std::map<uint16_t, uint32_t> m_userData;
    std::set<uint16_t> m_flagged;
    std::set<uint16_t> m_partners;
    std::map<uint16_t, uint8_t> m_states;
    std::map<uint16_t, uint8_t> m_presenter;
    int m_nCount = -1;
    uint8_t m_nChatRights = 0;
    bool m_bFloating = false;
    int m_nChatUnread = 0;
};
