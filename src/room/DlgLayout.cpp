/*
 * Offers the room layouts as a panel of buttons driven by one table, kChoices, which ties each
 * button's id and caption to a layout and a command. A press finds its row, hides the panel and
 * its parent, then hands the row's command to Tell.
 */
#include "room/DlgLayout.h"

#include "foundation/ConfigManger.h"
#include "ui/ButtonCheck.h"

#include <vector>

namespace {

std::vector<int> ChoiceIds()
{
    std::vector<int> ids;
    for (const CDlgLayout::Choice &c : CDlgLayout::kChoices)
        ids.push_back(c.controlId);
    return ids;
}

} // namespace

// A layout that has no row in the table falls back to the first choice, so the caller gets an
// existing button's id.
int CDlgLayout::ControlForLayout(uint8_t layout)
{
    for (const Choice &c : kChoices) {
        if (c.layout == layout)
            return c.controlId;
    }
    return kChoices[0].controlId;
}

CDlgLayout::CDlgLayout(QWidget *parent)
    : CPopButtonPanel(kTemplateId, ChoiceIds(), parent)
{
    UpdateTexts();
}

// At most one button ends up checked; a nonzero flag leaves them all clear, whatever the layout.
void CDlgLayout::SetCurrentLayout(int flag, uint8_t layout)
{
    for (CButtonCheck *button : Buttons())
        button->SetCheck(0);
    if (flag == 0)
        Button(ControlForLayout(layout))->SetCheck(1);
    Redraw();
}

void CDlgLayout::UpdateTexts()
{
    for (const Choice &c : kChoices)
        Button(c.controlId)->SetWindowText(GetLangString(c.textId));
    Redraw();
}

void CDlgLayout::OnPress(int id)
{
    for (const Choice &c : kChoices) {
        if (c.controlId != id)
            continue;
        SetCurrentLayout(c.layout, c.layout);
        ShowWindow(SW_HIDE);
        if (parentWidget())
            parentWidget()->hide();
        Tell(int(c.command));
        return;
    }
}
