#include "room/DlgHouselamp.h"

#include <QCursor>

CDlgHouselamp::CDlgHouselamp(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
}

void CDlgHouselamp::UpdateState(const QString &text, uint32_t flag)
{
    if (flag == 0)
        return;
    m_strText = text;
    m_bRunning = !text.isEmpty();
}

void CDlgHouselamp::ShowAndFocus(int showCommand)
{
    setVisible(showCommand != 0);
    if (showCommand != 0)
        setFocus();
}

bool CDlgHouselamp::IsCursorInside() const
{
    return isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
}
