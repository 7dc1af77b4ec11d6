#include "room/DlgExpand.h"

CDlgExpand::CDlgExpand(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}

void CDlgExpand::ShowWindowChecked(int showCommand, bool fullScreen)
{
    setVisible(showCommand != 0 && fullScreen);
}

void CDlgExpand::ShowAtTop()
{
    show();
    raise();
}
