#pragma once

#include "room/RoomPanel.h"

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

    QTreeWidget *m_pTree = nullptr;
    std::map<uint32_t, QTreeWidgetItem *> m_depts;
    std::map<uint16_t, QTreeWidgetItem *> m_users;
    std::map<uint16_t, uint32_t> m_userData;
    std::set<uint16_t> m_flagged;
    bool m_bFloating = false;
    int m_nChatUnread = 0;
};
