/*
 * Runs a six-button share panel with a sub-panel that lists the open document views. SetDocuments
 * refills the list and remembers the active view; ShowSwitchPanel later takes the height from the
 * number of items and, for a user who does not present, the one enabled item from the active id.
 * Refresh sets which buttons are enabled.
 */
#include "room/DlgPopShare.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"

CDlgPopShare::CDlgPopShare(QWidget *parent)
    : CPopButtonPanel(kTemplateId,
                      {IdFileList, IdUpload, IdMedia, IdDesktop, IdWhiteboard, IdSwitch}, parent),
      m_pSwitch(std::make_unique<CDlgPopSwitch>(this))
{
    setObjectName(QStringLiteral("BarSharePanel"));
    // The items are the document tab list's: a choice goes to the room's document tabs.
    m_pSwitch->SetOwner(this);
    m_pSwitch->Create();
    m_pSwitch->ShowPanel(SW_HIDE);
    // Starts with the rights of a user who does not present, and sets the captions too, as Refresh
    // ends in UpdateTexts.
    Refresh(false);
}

CDlgPopShare::~CDlgPopShare() = default;

void CDlgPopShare::Refresh(bool presenter)
{
    m_bPresenter = presenter;
    for (int id : {IdUpload, IdMedia, IdDesktop, IdWhiteboard, IdSwitch})
        Button(id)->EnableWindow(presenter);
    UpdateTexts();
}

void CDlgPopShare::SetDocuments(const std::vector<DocItem> &docs, uint32_t activeId)
{
    m_activeId = activeId;
    // The list is rebuilt from nothing, so a closed view leaves no item behind and the order
    // follows docs.
    m_pSwitch->RemoveAllItems();
    // A click on the active view's item asks for nothing.
    for (const DocItem &doc : docs)
        m_pSwitch->AddItemEx(doc.viewId, doc.caption, doc.viewId == activeId ? 1 : 0, 1);
    m_pSwitch->UpdateLayout();
}

void CDlgPopShare::UpdateTexts()
{
    Button(IdFileList)->SetWindowText(GetLangString(8142));
    Button(IdUpload)->SetWindowText(GetLangString(3079));
    Button(IdMedia)->SetWindowText(GetLangString(1408));
    Button(IdDesktop)->SetWindowText(GetLangString(2902));
    Button(IdWhiteboard)->SetWindowText(GetLangString(2905));
    Button(IdSwitch)->SetWindowText(GetLangString(8145));
    Redraw();
}

void CDlgPopShare::OnHover(int id, bool hovered)
{
    if (!hovered)
        return;
    // With the switch button disabled, hovering over it takes the other branch and hides the list.
    if (id == IdSwitch && Button(IdSwitch)->isEnabled())
        ShowSwitchPanel();
    else
        m_pSwitch->ShowPanel(SW_HIDE);
}

void CDlgPopShare::OnPress(int id)
{
    if (id == IdSwitch) {
        ShowSwitchPanel();
        return;
    }
    m_pSwitch->ShowPanel(SW_HIDE);
    CPopButtonPanel::OnPress(id);
}

void CDlgPopShare::ShowSwitchPanel()
{
    const int items = int(m_pSwitch->Items().size());
    if (items == 0)
        return;
    // A participant who does not present sees which view is shown, and chooses nothing.
    if (!m_bPresenter) {
        // The order matters: all items go off first, then the active one comes back on.
        m_pSwitch->EnableAllItems(false);
        m_pSwitch->EnableItem(m_activeId, true);
    } else {
        m_pSwitch->EnableAllItems(true);
    }
    m_pSwitch->ComputeWidth();
    // Each item after the first adds 38 to a base of 45: at scale 1 one item gives 45 and four
    // give 3 * 38 + 45 = 159.
    m_pSwitch->setGeometry(geometry().right() + 1 + Scaled(2), y() + Scaled(200),
                           int(m_pSwitch->GetPanelWidth()), Scaled((items - 1) * 38 + 45));
    m_pSwitch->UpdateLayout();
    m_pSwitch->ShowPanel(SW_SHOWNOACTIVATE);
    m_pSwitch->Redraw(TRUE);
}

void CDlgPopShare::hideEvent(QHideEvent *event)
{
    CPopButtonPanel::hideEvent(event);
    m_pSwitch->ShowPanel(SW_HIDE);
}
