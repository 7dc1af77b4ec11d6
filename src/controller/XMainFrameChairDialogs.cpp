// What the chair's dialogs ask of the controller: who is in the room and the log-in the roll
// call repeats.
#include "controller/XMainFrame.h"

#include "conference/XConfManager.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"

bool XMainFrame::HasParticipantNamed(const QString &name) const
{
    if (!m_pConfManager || name.isEmpty())
        return false;
    for (const ST_USER_ITEM_DEPT &user : m_pConfManager->GetServerList()) {
        if (RecordText::Wide(user.name) == name)
            return true;
    }
    return false;
}

IChairDialogHost::RollCallLogin XMainFrame::GetRollCallLogin() const
{
    RollCallLogin login;
    login.userName = CTextConvert::ToMultiByte(RecordText::Wide(m_szUserName));
    // Handed to the conference-server library only; never logged.
    login.password = CTextConvert::ToMultiByte(RecordText::Wide(m_szPassword));
    login.confId = m_nConfId;
    return login;
}
