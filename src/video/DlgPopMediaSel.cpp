/*
 * Fills the three rows of the quality popup and keeps their check marks exclusive: a click is
 * turned from its row id into a mode, SetSelection moves the check, and only then does the owning
 * panel hear of it.
 */
#include "video/DlgPopMediaSel.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "video/DlgMediaControl.h"

namespace {

constexpr unsigned kTextLow = 10136;
constexpr unsigned kTextMedium = 10139;
constexpr unsigned kTextHigh = 10142;

} // namespace

CDlgPopMediaSel::CDlgPopMediaSel(QWidget *parent) : CPopButtonRows(kTemplateId, parent)
{
    SetColors(QColor(255, 255, 255), QColor(0x33, 0x85, 0xED), QColor(0x8C, 0x8C, 0x8C));
}

BOOL CDlgPopMediaSel::OnInitDialog()
{
    AddRow(IdLow, 7, GetLangString(kTextLow));
    AddRow(IdMedium, 29, GetLangString(kTextMedium));
    AddRow(IdHigh, 51, GetLangString(kTextHigh));
    return CPopButtonRows::OnInitDialog();
}

void CDlgPopMediaSel::LayoutChildControls()
{
    for (int id : {IdLow, IdMedium, IdHigh}) {
        CButtonCheck *row = Row(id);
        if (!row)
            continue;
        // Rows stand 22 units apart and are 20 high, which leaves a gap of 2 before scaling; the
        // tops repeat those given to AddRow, so change both places together.
        const int top = id == IdLow ? 7 : id == IdMedium ? 29 : 51;
        row->setGeometry(Scaled(2), Scaled(top), std::max(1, width() - 2 * Scaled(2)),
                         Scaled(20));
        row->SetDirty(true);
    }
}

// Does not call the owner, so the panel can set the check itself without getting OnQuality back.
void CDlgPopMediaSel::SetSelection(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_nSelection = mode;
    const int checked = mode == 0 ? IdLow : mode == 1 ? IdMedium : IdHigh;
    for (int id : {IdLow, IdMedium, IdHigh}) {
        if (CButtonCheck *row = Row(id))
            row->SetCheck(id == checked ? 1 : 0);
    }
    if (IsCreated())
        Redraw(FALSE);
}

void CDlgPopMediaSel::UpdateTexts()
{
    SetRowText(IdLow, GetLangString(kTextLow));
    SetRowText(IdMedium, GetLangString(kTextMedium));
    SetRowText(IdHigh, GetLangString(kTextHigh));
    if (IsCreated())
        Redraw(TRUE);
}

void CDlgPopMediaSel::OnRowClicked(int ctrlId)
{
    const int mode = ctrlId == IdLow ? 0 : ctrlId == IdMedium ? 1 : ctrlId == IdHigh ? 2 : -1;
    // An id that belongs to none of the rows gives -1 and changes nothing.
    if (mode < 0)
        return;
    SetSelection(mode);
    if (m_pOwner)
        m_pOwner->OnQuality(mode);
}
