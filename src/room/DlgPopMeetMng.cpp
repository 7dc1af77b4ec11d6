/*
 * Shows five rows of meeting commands and turns a press into a command number for a callback. One
 * flag, m_bChair, decides what varies: ApplyState derives the first caption and the enabled rows
 * from it, and CommandFor reads it again when a press arrives. OnInitDialog adds the rows and then
 * calls ApplyState, so a Refresh made earlier still takes effect.
 */
#include "room/DlgPopMeetMng.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/ToolkitTheme.h"

#include <algorithm>

namespace {

constexpr unsigned kTextApplyAdmin = 9409;
constexpr unsigned kTextGiveUpAdmin = 9412;
constexpr unsigned kTextBulletin = 9415;
constexpr unsigned kTextSettings = 9418;
constexpr unsigned kTextRollCall = 9421;
constexpr unsigned kTextDissolve = 9424;

} // namespace

CDlgPopMeetMng::CDlgPopMeetMng(QWidget *parent) : CPopButtonRows(kTemplateId, parent)
{
    setObjectName(QStringLiteral("MeetingPanel"));
    SetColors(QColor(0, 0, 0), QColor(0x33, 0x85, 0xED), QColor(0x8C, 0x8C, 0x8C));
}

BOOL CDlgPopMeetMng::OnInitDialog()
{
    AddRow(IdAdministrator, 11, GetLangString(kTextApplyAdmin));
    AddRow(IdBulletin, 49, GetLangString(kTextBulletin));
    AddRow(IdSettings, 87, GetLangString(kTextSettings));
    AddRow(IdRollCall, 123, GetLangString(kTextRollCall));
    AddRow(IdDissolve, 161, GetLangString(kTextDissolve));
    // The rows carry the font their captions are drawn in, so that they measure them.
    for (int id : {IdAdministrator, IdBulletin, IdSettings, IdRollCall, IdDissolve})
        Row(id)->setFont(ToolkitTheme::DefaultFont());
    const BOOL result = CPopButtonRows::OnInitDialog();
    ApplyState();
    return result;
}

void CDlgPopMeetMng::Refresh(bool chair)
{
    m_bChair = chair;
    ApplyState();
}

void CDlgPopMeetMng::UpdateTexts()
{
    // The first row is missing here because its caption depends on the flag; ApplyState sets it.
    SetRowText(IdBulletin, GetLangString(kTextBulletin));
    SetRowText(IdSettings, GetLangString(kTextSettings));
    SetRowText(IdRollCall, GetLangString(kTextRollCall));
    SetRowText(IdDissolve, GetLangString(kTextDissolve));
    ApplyState();
}

void CDlgPopMeetMng::ApplyState()
{
    SetRowText(IdAdministrator, GetLangString(m_bChair ? kTextGiveUpAdmin : kTextApplyAdmin));
    // The administrator row is left out, since it has a command for either kind of user.
    for (int id : {IdBulletin, IdSettings, IdRollCall, IdDissolve})
        EnableRow(id, m_bChair);
    if (IsCreated())
        Redraw(TRUE);
}

int CDlgPopMeetMng::PanelWidth() const
{
    // Caption widths are measured in the row's own font, so only the margins go through Scaled. At
    // scale 1 a caption 80 wide gives 80 + 43 = 123, while one 60 wide gives 103 and the panel
    // stays at 109.
    int widest = 0;
    for (int id : {IdAdministrator, IdBulletin, IdSettings, IdRollCall, IdDissolve}) {
        if (const CButtonCheck *row = Row(id))
            widest = std::max(widest, row->fontMetrics().horizontalAdvance(row->text()));
    }
    // The rows keep 14 on the left and 13 on the right, and some air around the caption.
    return std::max(Scaled(kWidth), widest + Scaled(14 + 13 + 16));
}

UINT CDlgPopMeetMng::CommandFor(int ctrlId) const
{
    // Answered ahead of the chair test, because a user who is not the chair has a command here
    // too.
    if (ctrlId == IdAdministrator)
        return m_bChair ? CmdGiveUpAdmin : CmdApplyAdmin;
    if (!m_bChair)
        return 0;
    switch (ctrlId) {
    case IdBulletin: return CmdBulletin;
    case IdSettings: return CmdSettings;
    case IdRollCall: return CmdRollCall;
    case IdDissolve: return CmdDissolve;
    case IdRecord: return CmdRecord;
    default: return 0;
    }
}

void CDlgPopMeetMng::OnRowClicked(int ctrlId)
{
    // Only the chair's commands are passed on: a greyed row does nothing even when it is
    // pressed directly.
    const UINT command = CommandFor(ctrlId);
    // 0 stands for no command. The sink is tested as well, since calling an empty std::function
    // throws.
    if (command && m_sink)
        m_sink(command);
}
