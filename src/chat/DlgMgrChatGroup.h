#pragma once

#include "room/RoomPanel.h"

#include <cstdint>

// The manager of the conference's voice chat groups.
// Its least form: created by the room on first use, owned by the room.
class CDlgMgrChatGroup : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 0;

    explicit CDlgMgrChatGroup(QWidget *parent);
};
