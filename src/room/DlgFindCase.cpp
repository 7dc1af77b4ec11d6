/*
 * Fills a small popup with three caption rows and translates the control id of a pressed row into
 * a number for the owner window; a language change rewrites the captions in place.
 */
#include "room/DlgFindCase.h"

#include "foundation/ConfigManger.h"

namespace {

// The buttons carry the words they put into the search row.
constexpr unsigned kTextPresenters = 2812;
constexpr unsigned kTextAdministrators = 511;
constexpr unsigned kTextSpeakers = 2824;

} // namespace

CDlgFindCase::CDlgFindCase(QWidget *parent) : CPopButtonRows(kTemplateId, parent)
{
    SetColors(QColor(0x4A, 0x4A, 0x4A), QColor(0x33, 0x85, 0xED), QColor(0x8C, 0x8C, 0x8C));
}

BOOL CDlgFindCase::OnInitDialog()
{
    AddRow(IdPresenter, 22, GetLangString(kTextPresenters));
    AddRow(IdAdministrator, 60, GetLangString(kTextAdministrators));
    AddRow(IdSpeakingRight, 98, GetLangString(kTextSpeakers));
    return CPopButtonRows::OnInitDialog();
}

void CDlgFindCase::UpdateTexts()
{
    SetRowText(IdPresenter, GetLangString(kTextPresenters));
    SetRowText(IdAdministrator, GetLangString(kTextAdministrators));
    SetRowText(IdSpeakingRight, GetLangString(kTextSpeakers));
    Redraw(TRUE);
}

void CDlgFindCase::OnRowClicked(int ctrlId)
{
    // The QPointer reads null once the owner is destroyed, and the cast gives null for a widget
    // that is not a CWndCore; either way the press does nothing.
    auto *owner = dynamic_cast<CWndCore *>(m_pOwnerWindow.data());
    if (!owner)
        return;
    const WPARAM choice = ctrlId == IdPresenter ? 1 : ctrlId == IdAdministrator ? 2
                          : ctrlId == IdSpeakingRight ? 3 : 0;
    if (choice)
        owner->SendMessage(WM_FIND_CASE, choice, 0);
}
