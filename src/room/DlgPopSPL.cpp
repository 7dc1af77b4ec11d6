/*
 * Gives a panel without controls its background image and shows it at kAlpha.
 */
#include "room/DlgPopSPL.h"

CDlgPopSPL::CDlgPopSPL(QWidget *parent) : CQVDialogEx(kTemplateId, parent)
{
    SetBackgroundImage(186, false);
}

BOOL CDlgPopSPL::OnInitDialog()
{
    CQVDialogEx::OnInitDialog();
    SetAlphaPercent(kAlpha);
    UpdateLayered(TRUE, kAlpha);
    return TRUE;
}
