/*
 * One dialog for two settings: the interval of the video rotation and that of the page turn.
 * SetMode chooses between them, fills the boxes from the stored settings and shows the dialog, so
 * it has to run before OnOK has anything to save. OnOK stores the choice through
 * CycleSettings::Save, hands a new rotation interval to the sink and then posts a command to the
 * room window.
 */
#include "video/DlgCycleSet.h"

#include "video/CycleSettings.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/CenterWindow.h"
#include "platform/WndCore.h"
#include "ui/ComboBoxXP.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

namespace {

constexpr unsigned kTextRotationSettings = 6730;
constexpr unsigned kTextPageTurn = 6733;
constexpr unsigned kTextSettings = 6736;
constexpr unsigned kTextFilter = 6739;
constexpr unsigned kTextInterval = 6748;
constexpr unsigned kTextCount = 6751;
constexpr unsigned kTextOk = 4;

} // namespace

// The boxes start empty, since their items depend on the mode. The room handle may be null; the
// commands are then dropped.
CDlgCycleSet::CDlgCycleSet(HWND room)
    : CDlgCommon(kTemplateId, nullptr),
      m_hRoom(room),
      m_pTitle(new CTransparentStatic(this)),
      m_pIntervalLabel(new CTransparentStatic(this)),
      m_pInterval(new CComboBoxXP(this, IdInterval)),
      m_pCountLabel(new CTransparentStatic(this)),
      m_pCount(new CComboBoxXP(this, IdCount)),
      m_pFilter(new CQvPngButton(this, IdFilter)),
      m_pOk(new CQvPngButton(this, IDOK)),
      m_pClose(new CQvPngButton(this, IdClose))
{
    m_nKeySwallow = 1;
    m_pTitle->SetTextColor(RGB(255, 255, 255));
    for (CTransparentStatic *label : {m_pTitle, m_pIntervalLabel, m_pCountLabel}) {
        label->SetAlignLeft();
        label->m_nVAlign = 1;
    }
    m_pIntervalLabel->SetTextColor(RGB(0, 0, 0));
    m_pCountLabel->SetTextColor(RGB(0, 0, 0));
    m_pInterval->m_bListOnly = true;
    m_pCount->m_bListOnly = true;
    m_pFilter->SetDialogFace(CQvPngButton::FacePrimary);
    m_pOk->SetDialogFace(CQvPngButton::FacePrimary);
    m_pClose->SetDialogFace(CQvPngButton::FaceClose);
    // The count stays hidden in both modes; it still carries the value that OK saves.
    m_pCountLabel->hide();
    m_pCount->hide();
    QObject::connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_pFilter, &QAbstractButton::clicked, this, [this] { OnFilter(); });
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
}

void CDlgCycleSet::SetMode(int mode)
{
    m_nMode = mode;
    const bool rotation = mode == CycleSettings::kModeRotation;
    m_pFilter->setVisible(rotation);
    // The box is reused for both modes and addItems appends, so the old items go first. The
    // selection comes last because it needs the new items.
    m_pInterval->clear();
    m_pInterval->addItems(CycleSettings::IntervalItems(mode));
    // Each mode has its own stored interval. A rotation interval of 60 selects index 3, "60 s".
    m_pInterval->setCurrentIndex(CycleSettings::IntervalIndex(
        mode, rotation ? g_AppInfo.nCycleInterval : int(g_AppInfo.bWatchAutoTime)));
    m_pCount->clear();
    m_pCount->addItems(CycleSettings::CountItems());
    // Filled in page-turn mode too, although Save uses the count only for the rotation.
    m_pCount->setCurrentIndex(CycleSettings::CountIndex(g_AppInfo.nCycleCount));
    if (rotation) {
        m_pTitle->SetWindowText(GetLangString(kTextRotationSettings));
        m_pFilter->SetWindowText(GetLangString(kTextFilter));
    } else {
        // This title is put together from two texts, while the rotation has a single one.
        m_pTitle->SetWindowText(GetLangString(kTextPageTurn) + GetLangString(kTextSettings));
    }
    m_pOk->SetWindowText(GetLangString(kTextOk));
    m_pIntervalLabel->SetWindowText(GetLangString(kTextInterval));
    m_pCountLabel->SetWindowText(GetLangString(kTextCount));

    // Unscaled, the interval row ends at 74, the hidden count row takes 80 to 104 and the buttons
    // start at 150 - 40 = 110. Showing the count would need no other layout.
    const int w = Scaled(300);
    const int h = Scaled(150);
    InitDialog();
    resize(w, h);
    const int title = ToolkitTheme::TitleHeight();
    m_pTitle->setGeometry(Scaled(12), 0, w - Scaled(50), title);
    m_pClose->setGeometry(w - Scaled(25), (title - Scaled(16)) / 2, Scaled(16), Scaled(16));
    m_pIntervalLabel->setGeometry(Scaled(20), Scaled(50), Scaled(90), Scaled(24));
    m_pInterval->setGeometry(Scaled(115), Scaled(50), Scaled(110), Scaled(24));
    m_pCountLabel->setGeometry(Scaled(20), Scaled(80), Scaled(90), Scaled(24));
    m_pCount->setGeometry(Scaled(115), Scaled(80), Scaled(110), Scaled(24));
    m_pFilter->setGeometry(Scaled(20), h - Scaled(40), Scaled(110), Scaled(28));
    m_pOk->setGeometry(w - Scaled(110), h - Scaled(40), Scaled(90), Scaled(28));
    CenterWindow(*this);
    show();
    raise();
}

void CDlgCycleSet::OnOK()
{
    hide();
    // Saved before the command is posted, so the room finds the new values when it handles the
    // message. An empty selection gives -1 and leaves its setting unchanged.
    const int ms = CycleSettings::Save(m_nMode, m_pInterval->currentIndex(),
                                       m_pCount->currentIndex(),
                                       CConfigManger::Instance().GetClientIniPath());
    if (m_nMode == CycleSettings::kModeRotation) {
        // ms is 0 when no interval was selected, and the sink may be unset. "20 s" passes 20000.
        // The command below is posted in either case, so a change of the count alone is announced
        // too.
        if (ms > 0 && m_intervalSink)
            m_intervalSink(ms);
        PostToRoom(kCommandRotation);
    } else {
        PostToRoom(kCommandPageTurn);
    }
}

// Saves nothing and leaves this dialog open; the room is only asked to act.
void CDlgCycleSet::OnFilter()
{
    PostToRoom(kCommandFilter);
}

// Posting returns at once, so the room handles the command later, not inside the click. The low
// word carries the command and the high word 1, with no control handle in lParam, which is the
// form WM_COMMAND has for an accelerator key.
void CDlgCycleSet::PostToRoom(UINT command)
{
    if (m_hRoom)
        ::PostMessage(m_hRoom, WM_COMMAND, MAKEWPARAM(WORD(command), 1), 0);
}
