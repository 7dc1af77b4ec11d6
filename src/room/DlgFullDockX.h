#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The full-screen bar: shown at the top of the screen while the room is in full screen.
// Its least form: created by the room on first use, owned by the room.
class CDlgFullDockX : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 182;

    explicit CDlgFullDockX(QWidget *parent);
    // Shows the bar only while the room is in a full-screen state.
    void ShowWindowChecked(int showCommand, bool fullScreen);
    void ShowAtTop();
    void RefreshButtons() { update(); }
    // The companion window under the bar.
    void ShowCompanion(bool show) { m_bCompanion = show; }
    bool IsCompanionShown() const { return m_bCompanion; }

private:
    bool m_bCompanion = false;
};
