#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>
#include <vector>

class CComboBoxXP;
class CQvPngButton;
class CTransparentStatic;
class IChatHost;
class QListWidget;

// The editor of the conference's voice chat groups: the groups that participants are in, the
// members of the selected group and the participants in no group (both lists with check
// boxes). A group is made empty here and gets its members by Add; Remove takes checked
// members out (or dissolves a group that would keep fewer than two); Dissolve ends the whole
// group. What changes a participant's group goes through the host (the room controller), which
// writes his record and sends him the group command. Created by the room on first use, hidden
// (not destroyed) when closed.
class CDlgMgrChatGroup : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 162;
    enum ControlId {
        IdGroupLabel = 1016,
        IdGroups = 1233,
        IdMembers = 1234,
        IdCandidates = 1235,
        IdRemove = 1236,
        IdAdd = 1237,
        IdDissolve = 1238,
        IdMembersLabel = 1239,
        IdNewGroup = 1251,
        IdCandidatesLabel = 1324,
        IdClose = 1029,
    };

    explicit CDlgMgrChatGroup(QWidget *parent);
    ~CDlgMgrChatGroup() override;

    void SetHost(IChatHost *host) { m_pHost = host; }

    // Shows the editor with fresh lists, centred and in front.
    void ShowCentered();
    // Refills the group list and both check lists (a chat group changed); the generation
    // counts the refills.
    void RefreshLists();
    int ListGeneration() const { return m_nGeneration; }

    // The buttons and the group list's choice, as a click runs them.
    void OnNewGroup();
    void OnAdd();
    void OnRemove();
    void OnDissolve();
    void OnGroupChosen(int index);

    // The group id of the selected entry (0: none).
    uint32_t SelectedGroup() const;
    CComboBoxXP *Groups() const { return m_pGroups; }
    QListWidget *Members() const { return m_pMembers; }
    QListWidget *Candidates() const { return m_pCandidates; }
    // The user ids of a list's rows, in list order; the checked ones only when asked.
    static std::vector<uint16_t> RowUsers(const QListWidget *list, bool checkedOnly);
    // Checks or unchecks a row (what a click on its box does).
    static void SetRowChecked(QListWidget *list, int row, bool checked);

    void UpdateTexts() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The distinct groups among the participants, in the order they are met.
    std::vector<uint32_t> CollectGroups() const;
    void AddGroupEntry(uint32_t groupId);
    void FillMembers();
    void FillCandidates();
    static void AddRow(QListWidget *list, uint16_t userId, const QString &name);
    void Refuse(unsigned textId);
    bool Confirm(unsigned textId);

    IChatHost *m_pHost = nullptr;
    int m_nGeneration = 0;
    CTransparentStatic *m_pGroupLabel = nullptr;
    CTransparentStatic *m_pMembersLabel = nullptr;
    CTransparentStatic *m_pCandidatesLabel = nullptr;
    CComboBoxXP *m_pGroups = nullptr;
    QListWidget *m_pMembers = nullptr;
    QListWidget *m_pCandidates = nullptr;
    CQvPngButton *m_pRemove = nullptr;
    CQvPngButton *m_pAdd = nullptr;
    CQvPngButton *m_pDissolve = nullptr;
    CQvPngButton *m_pNewGroup = nullptr;
    CQvPngButton *m_pClose = nullptr;
};
