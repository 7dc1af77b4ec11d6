#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The slide tab of the full-screen bar at the top edge of the screen.
// Its least form: created by the room on first use, owned by the room.
class CDlgExpand : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 218;

    explicit CDlgExpand(QWidget *parent);
    void ShowWindowChecked(int showCommand, bool fullScreen);
    void ShowAtTop();
    // The tab slides without a thread of its own; nothing to wait for.
    void QuitThread() {}
};
