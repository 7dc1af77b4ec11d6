#include "docshare/DlgScreenShareSet.h"

CDlgScreenShareSet::CDlgScreenShareSet(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}
