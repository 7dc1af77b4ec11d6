#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The frame panel around the document's tool strip.
// Its least form: created by the room on first use, owned by the room.
class CDlgFrame : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 169;

    explicit CDlgFrame(QWidget *parent);
    void ShowTool(uint32_t enable) { setEnabled(enable != 0); }
};
