#include "room/DlgConfRollcall.h"

CDlgConfRollcall::CDlgConfRollcall(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}
