#include "room/DlgFullDockX.h"

CDlgFullDockX::CDlgFullDockX(QWidget *parent) : CRoomPanel(kTemplateId, 1, Kind::Popup, parent)
{
}

void CDlgFullDockX::ShowWindowChecked(int showCommand, bool fullScreen)
{
    setVisible(showCommand != 0 && fullScreen);
}

void CDlgFullDockX::ShowAtTop()
{
    show();
    raise();
}
