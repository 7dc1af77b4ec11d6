#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The conference settings of the chair.
// Its least form: created by the room on first use, owned by the room.
class CDlgConfSet : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 146;

    explicit CDlgConfSet(QWidget *parent);
    void ShowDlg() { ShowCentered(); }
};
