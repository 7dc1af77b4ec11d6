#include "docshare/DlgToolBox.h"

CDlgToolBox::CDlgToolBox(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}

void CDlgToolBox::ShowTool(int showCommand)
{
    QWidget *room = parentWidget();
    if (room && room->isMinimized())
        return;
    setVisible(showCommand != 0);
}
