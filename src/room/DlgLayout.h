#pragma once

#include "room/PopButtonPanel.h"

#include <cstdint>

// The split-layout panel beside the layout chooser: six video layouts, one row each. A choice
// hides the panel and its chooser and hands the room the layout's command.
class CDlgLayout : public CPopButtonPanel
{
public:
    static constexpr UINT kTemplateId = 189;

    struct Choice
    {
        int controlId;
        uint8_t layout;  // the room's layout number
        UINT command;    // the room's command for it
        unsigned textId; // caption
    };
    // In row order.
    static constexpr Choice kChoices[6] = {
        {1316, 8, 32853, 9469}, {1318, 1, 32855, 9475}, {1315, 2, 32856, 9478},
        {1319, 3, 32857, 9481}, {1320, 4, 32858, 9484}, {1321, 5, 32859, 9487},
    };
    // The row that shows a layout number (the first row for 6, 7 and unknown numbers).
    static int ControlForLayout(uint8_t layout);

    explicit CDlgLayout(QWidget *parent);

    // Clears every check; with flag 0 checks the row of the layout number.
    void SetCurrentLayout(int flag, uint8_t layout);
    void UpdateTexts();

protected:
    void OnPress(int id) override;
};
