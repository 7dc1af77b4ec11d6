#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The choice of the screen or the program window to share.
// Its least form: created by the room on first use, owned by the room.
class CDlgScreenShareSet : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 198;

    explicit CDlgScreenShareSet(QWidget *parent);
    void ShowDialog() { ShowCentered(); }
    // The flag word of the sharing choice: non-zero while the choice keeps the room window on
    // screen during the sharing (the room itself is what is shared).
    uint32_t GetShareFlags() const { return m_nShareFlags; }
    void SetShareFlags(uint32_t flags) { m_nShareFlags = flags; }

private:
    uint32_t m_nShareFlags = 0;
};
