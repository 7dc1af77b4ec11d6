#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The manager of the conference's voice chat groups.
// Its least form: created by the room on first use, owned by the room.
class CDlgMgrChatGroup : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 0;

    explicit CDlgMgrChatGroup(QWidget *parent);

    // Refills the member and candidate lists (a chat group changed); the generation counts the
    // refills, so the lists can tell whether what they show is current.
    void RefreshLists();
    int ListGeneration() const { return m_nGeneration; }

private:
    int m_nGeneration = 0;
};
