#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// H.323 dialling.
// Its least form: created by the room on first use, owned by the room.
class CDlgCallH323 : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 157;

    explicit CDlgCallH323(QWidget *parent);
    void ShowDlg() { ShowCentered(); }
};
