#include "room/DlgCallH323.h"

CDlgCallH323::CDlgCallH323(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}
