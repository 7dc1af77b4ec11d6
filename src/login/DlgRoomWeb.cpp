/*
 * Holds one address for a white panel and hands it to m_opener on a click. SetUrl enables the
 * button by the same web address test that OpenPage repeats, so a direct call of OpenPage is
 * checked too.
 */
#include "login/DlgRoomWeb.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "login/FrontDialogKit.h"
#include "login/SysSetTexts.h"
#include "ui/QvPngButton.h"
#include "ui/ShellOpen.h"
#include "ui/TransparentStatic.h"

#include <QPainter>

CDlgRoomWeb::CDlgRoomWeb(QWidget *parent)
    : QWidget(parent), m_opener([](const QString &url) { return ShellOpen::OpenWebAddress(url); })
{
    m_pAddress = FrontDialogKit::AddText(this, QString(), QRect());
    m_pOpen = FrontDialogKit::AddButton(this, IdOpen, GetLangString(SysSetTexts::OpenInBrowser),
                                        true, QRect(), [this] { OpenPage(); });
    m_pOpen->EnableWindow(false);
}

void CDlgRoomWeb::SetUrl(const QString &url)
{
    m_strUrl = url;
    m_pAddress->SetWindowText(url);
    m_pOpen->EnableWindow(ShellOpen::IsWebAddress(url));
}

bool CDlgRoomWeb::OpenPage()
{
    if (!ShellOpen::IsWebAddress(m_strUrl) || !m_opener)
        return false;
    return m_opener(m_strUrl);
}

void CDlgRoomWeb::UpdateTexts()
{
    m_pOpen->SetWindowText(GetLangString(SysSetTexts::OpenInBrowser));
}

QRect CDlgRoomWeb::PanelRect(const QRect &rightPanel, uint8_t productType, int clientBottom)
{
    QRect rect = rightPanel;
    // setHeight keeps the top edge, so the panel grows downwards after the move. With top 100,
    // height 400 and clientBottom 520 it becomes top 138, height 438 and bottom 575, which the
    // next test cuts to 519, leaving a height of 382. QRect::bottom() is the last row inside,
    // hence clientBottom - 1.
    if (productType != 1) {
        rect.translate(0, 38);
        rect.setHeight(rect.height() + 38);
    }
    if (rect.bottom() > clientBottom - 1)
        rect.setBottom(clientBottom - 1);
    return rect;
}

void CDlgRoomWeb::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = Scaled(12);
    m_pAddress->setGeometry(margin, margin, width() - 2 * margin, Scaled(40));
    m_pOpen->setGeometry(margin, margin + Scaled(48), Scaled(140), Scaled(30));
}

void CDlgRoomWeb::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}
