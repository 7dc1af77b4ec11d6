#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The roll call of the chair.
// Its least form: created by the room on first use, owned by the room.
class CDlgConfRollcall : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 147;

    explicit CDlgConfRollcall(QWidget *parent);
};
