#include "docshare/DlgFileLocalUpInfo.h"

#include "ui/TransparentStatic.h"

CDlgFileLocalUpInfo::CDlgFileLocalUpInfo(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}

void CDlgFileLocalUpInfo::SetFileName(const QString &name)
{
    m_strFile = name;
    TitleLabel()->SetWindowText(name);
}
