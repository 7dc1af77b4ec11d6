#include "docshare/DlgFrame.h"

CDlgFrame::CDlgFrame(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}
