#include "room/DlgConfSet.h"

CDlgConfSet::CDlgConfSet(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}
