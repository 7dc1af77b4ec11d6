#include "room/DlgPopMore.h"

#include "foundation/ConfigManger.h"
#include "ui/ButtonCheck.h"

CDlgPopMore::CDlgPopMore(QWidget *parent)
    : CPopButtonPanel(kTemplateId, {IdMeeting, IdRecord, IdSettings, IdLeave}, parent)
{
    UpdateTexts();
}

void CDlgPopMore::Refresh(bool chairKind, bool recordAllowed, bool recording)
{
    m_bRecording = recording;
    Button(IdRecord)->EnableWindow(chairKind || recordAllowed);
    UpdateTexts();
}

void CDlgPopMore::UpdateTexts()
{
    Button(IdMeeting)->SetWindowText(GetLangString(8133));
    Button(IdRecord)->SetWindowText(GetLangString(m_bRecording ? 8139 : 8136));
    Button(IdSettings)->SetWindowText(GetLangString(7400));
    Button(IdLeave)->SetWindowText(GetLangString(370));
    Redraw();
}
