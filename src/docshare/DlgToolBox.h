#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The annotation tool box of the document window.
// Its least form: created by the room on first use, owned by the room.
class CDlgToolBox : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 172;

    explicit CDlgToolBox(QWidget *parent);
    // 0 hides; any other command shows it (never while the room is minimised).
    void ShowTool(int showCommand);
    void SetZoomStep(int step) { m_nZoom = step; }
    int ZoomStep() const { return m_nZoom; }
    void EnableTools(uint32_t enable) { setEnabled(enable != 0); }

private:
    int m_nZoom = 0;
};
