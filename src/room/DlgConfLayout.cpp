/*
 * Drives a small chooser of four text rows and the split-layout panel that opens at its side. The
 * caller first gives it the present mode and layout through SetMode and SetMainDisplayMode, which
 * check one row and word the main-display row. Presses on the other rows then go to the base
 * class, while a choice in the side panel reaches the chooser's own sink through Tell. The side
 * panel follows the pointer from row to row and hides with the chooser.
 */
#include "room/DlgConfLayout.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "room/DlgLayout.h"
#include "ui/ButtonCheck.h"

#include <utility>

namespace {
namespace Text {
constexpr unsigned Split = 9724;
constexpr unsigned Mode1 = 9727;
constexpr unsigned Mode2 = 9730;
constexpr unsigned MainDisplay = 9733;
constexpr unsigned NormalDisplay = 10624;
} // namespace Text
} // namespace

CDlgConfLayout::CDlgConfLayout(QWidget *parent)
    : CPopButtonPanel(kTemplateId, {IdSplit, IdMode1, IdMode2, IdMainDisplay}, parent),
      m_pSplit(std::make_unique<CDlgLayout>(this))
{
    // The split panel's choice goes where the chooser's own choices go.
    m_pSplit->SetCommandSink([this](int command) { Tell(command); });
    m_pSplit->hide();
    UpdateTexts();
}

// Defaulted here, where CDlgLayout is a complete type: the header merely declares it, and the
// unique pointer needs the full type to delete the panel.
CDlgConfLayout::~CDlgConfLayout() = default;

void CDlgConfLayout::SetMode(int mode, uint8_t currentLayout)
{
    m_nMode = mode;
    m_nLayout = currentLayout;
    for (int id : {IdMode1, IdMode2, IdSplit})
        Button(id)->SetCheck(0);
    // A mode other than 1 and 2, such as the initial -1, counts as a video layout and checks the
    // split row.
    Button(mode == 2 ? IdMode2 : mode == 1 ? IdMode1 : IdSplit)->SetCheck(1);
    Redraw();
}

void CDlgConfLayout::SetMainDisplayMode(bool on)
{
    m_bMainDisplay = on;
    UpdateTexts();
}

void CDlgConfLayout::LayoutChildControls()
{
    // The split row on top, then the two floating modes and the main display; a chooser cut
    // to 133 px (automatic rotation configured) leaves the main-display row below its edge.
    const int w = width();
    Button(IdSplit)->setGeometry(Scaled(20), Scaled(18), w - 2 * Scaled(20), Scaled(20));
    const std::pair<int, int> rows[] = {{IdMode1, 57}, {IdMode2, 95}, {IdMainDisplay, 133}};
    for (const auto &[id, y] : rows)
        Button(id)->setGeometry(Scaled(14), Scaled(y), w - Scaled(14) - Scaled(13), Scaled(20));
    for (CButtonCheck *button : Buttons())
        button->SetDirty(true);
}

void CDlgConfLayout::UpdateTexts()
{
    Button(IdSplit)->SetWindowText(GetLangString(Text::Split));
    Button(IdMode1)->SetWindowText(GetLangString(Text::Mode1));
    Button(IdMode2)->SetWindowText(GetLangString(Text::Mode2));
    Button(IdMainDisplay)
        ->SetWindowText(GetLangString(m_bMainDisplay ? Text::NormalDisplay : Text::MainDisplay));
    m_pSplit->UpdateTexts();
    Redraw();
}

void CDlgConfLayout::ShowSplitPanel()
{
    if (!m_pSplit->IsCreated())
        m_pSplit->Create();
    const QRect chooser = geometry();
    // QRect::right() is the last column inside the chooser, hence the 1. At scale 1 a chooser
    // covering columns 100 to 208 puts the panel at 211, which leaves a gap of 2.
    m_pSplit->setGeometry(chooser.right() + 1 + Scaled(2), chooser.top() + Scaled(8),
                          Scaled(109), Scaled(230));
    m_pSplit->FitCaptions();
    m_pSplit->ShowWindow(SW_SHOWNOACTIVATE);
    // The current layout is marked only while the chooser is in the video layouts.
    const bool videoLayouts = m_nMode != 1 && m_nMode != 2;
    m_pSplit->SetCurrentLayout(videoLayouts ? 0 : 1, m_nLayout);
    Redraw();
}

// Leaving a row changes nothing, so the side panel stays open while the pointer crosses over to
// it; entering another row closes it.
void CDlgConfLayout::OnHover(int id, bool hovered)
{
    if (!hovered)
        return;
    if (id == IdSplit)
        ShowSplitPanel();
    else
        m_pSplit->ShowWindow(SW_HIDE);
}

void CDlgConfLayout::OnPress(int id)
{
    if (id == IdSplit) {
        ShowSplitPanel();
        return;
    }
    CPopButtonPanel::OnPress(id);
}

void CDlgConfLayout::hideEvent(QHideEvent *event)
{
    CPopButtonPanel::hideEvent(event);
    m_pSplit->ShowWindow(SW_HIDE);
}
