#include "docshare/DlgFileList.h"

CDlgFileList::CDlgFileList(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}
