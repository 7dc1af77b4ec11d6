#pragma once

#include "room/RoomPanel.h"

#include <cstdint>

// The choice of the screen or the program window to share.
// Its least form: created by the room on first use, owned by the room.
class CDlgScreenShareSet : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 198;

    explicit CDlgScreenShareSet(QWidget *parent);
    void ShowDialog() { ShowCentered(); }
};
