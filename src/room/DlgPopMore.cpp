/*
 * Runs a four-button panel that owns a second panel opening to its right. Hovering over or
 * pressing the meeting button shows that sub-panel; turning to another button, or hiding this
 * panel, hides it again. Refresh and UpdateTexts pass their work on to the sub-panel, so one call
 * covers both.
 */
#include "room/DlgPopMore.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "room/DlgPopMeetMng.h"
#include "ui/ButtonCheck.h"

CDlgPopMore::CDlgPopMore(QWidget *parent)
    : CPopButtonPanel(kTemplateId, {IdMeeting, IdRecord, IdSettings, IdLeave}, parent),
      m_pMeetMng(std::make_unique<CDlgPopMeetMng>(this))
{
    setObjectName(QStringLiteral("BarMorePanel"));
    UpdateTexts();
}

CDlgPopMore::~CDlgPopMore() = default;

BOOL CDlgPopMore::OnInitDialog()
{
    const BOOL result = CPopButtonPanel::OnInitDialog();
    if (!m_pMeetMng->IsCreated())
        m_pMeetMng->Create();
    m_pMeetMng->ShowWindow(SW_HIDE);
    return result;
}

void CDlgPopMore::SetMeetingCommandSink(std::function<void(UINT)> sink)
{
    m_pMeetMng->SetCommandSink(std::move(sink));
}

void CDlgPopMore::Refresh(bool chairKind, bool recordAllowed, bool recording)
{
    // Stored first, because UpdateTexts picks the recording caption by it.
    m_bRecording = recording;
    Button(IdRecord)->EnableWindow(chairKind || recordAllowed);
    m_pMeetMng->Refresh(chairKind);
    UpdateTexts();
}

void CDlgPopMore::UpdateTexts()
{
    Button(IdMeeting)->SetWindowText(GetLangString(8133));
    Button(IdRecord)->SetWindowText(GetLangString(m_bRecording ? 8139 : 8136));
    Button(IdSettings)->SetWindowText(GetLangString(7400));
    Button(IdLeave)->SetWindowText(GetLangString(370));
    m_pMeetMng->UpdateTexts();
    Redraw();
}

void CDlgPopMore::OnHover(int id, bool hovered)
{
    // Leaving a button changes nothing, so the sub-panel stays open while the pointer crosses over
    // to it.
    if (!hovered)
        return;
    if (id == IdMeeting)
        ShowMeetingPanel();
    else
        m_pMeetMng->ShowWindow(SW_HIDE);
}

void CDlgPopMore::OnPress(int id)
{
    if (id == IdMeeting) {
        ShowMeetingPanel();
        return;
    }
    m_pMeetMng->ShowWindow(SW_HIDE);
    CPopButtonPanel::OnPress(id);
}

void CDlgPopMore::ShowMeetingPanel()
{
    if (!m_pMeetMng->IsCreated())
        m_pMeetMng->Create();
    // QRect::right() is x + width - 1, so the 1 gives the true edge before the gap. At scale 1 a
    // panel at x 100 and 150 wide puts the sub-panel at 252.
    m_pMeetMng->setGeometry(geometry().right() + 1 + Scaled(2), y() + Scaled(8),
                            m_pMeetMng->PanelWidth(), Scaled(CDlgPopMeetMng::kHeight));
    m_pMeetMng->ShowWindow(SW_SHOWNOACTIVATE);
    m_pMeetMng->raise();
    m_pMeetMng->Redraw(TRUE);
}

void CDlgPopMore::hideEvent(QHideEvent *event)
{
    CPopButtonPanel::hideEvent(event);
    m_pMeetMng->ShowWindow(SW_HIDE);
}
