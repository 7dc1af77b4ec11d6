#include "chat/DlgMgrChatGroup.h"

CDlgMgrChatGroup::CDlgMgrChatGroup(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}

void CDlgMgrChatGroup::RefreshLists()
{
    ++m_nGeneration;
    update();
}
