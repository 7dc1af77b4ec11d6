#include "room/TransparentDlg.h"

#include "foundation/DisplayScale.h"
#include "room/DlgShowMeInfo.h"

#include <QMouseEvent>

CTransparentDlg::CTransparentDlg(IOwnUserSource *source, QWidget *parent)
    : CWndT<QWidget>(parent), m_pCard(new CDlgShowMeInfo(source, this))
{
    // Nothing is painted: the owner shows through and the whole area still takes the mouse.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_pCard->hide();
    hide();
}

CTransparentDlg::~CTransparentDlg() = default;

void CTransparentDlg::ShowAt(QPoint point)
{
    m_pCard->Refresh();
    m_pCard->setGeometry(point.x() + Scaled(kCardX), point.y() + Scaled(kCardY),
                         Scaled(CDlgShowMeInfo::kWidth), Scaled(CDlgShowMeInfo::kHeight));
    m_pCard->show();
}

void CTransparentDlg::ShowOver(QWidget *owner)
{
    if (!owner)
        return;
    QWidget *host = parentWidget();
    const QPoint corner = host ? owner->mapTo(host, QPoint(0, 0)) : owner->mapToGlobal(QPoint());
    setGeometry(corner.x(), corner.y(), Scaled(kAreaWidth), Scaled(kAreaHeight));
    ShowAt(QPoint(0, 0));
    show();
    raise();
}

void CTransparentDlg::Dismiss()
{
    m_pCard->hide();
    hide();
}

void CTransparentDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        Dismiss();
    // The click ends here: the window behind the catcher never sees it.
    event->accept();
}

void CTransparentDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Dismiss();
    event->accept();
}

void CTransparentDlg::Release(std::unique_ptr<CTransparentDlg> &catcher)
{
    if (!catcher)
        return;
    if (!catcher->m_pCard->IsConfirming()) {
        catcher.reset();
        return;
    }
    // The confirmation runs inside the card's click: delete the catcher after it returns.
    CTransparentDlg *pending = catcher.release();
    pending->Dismiss();
    pending->setParent(nullptr);
    pending->m_pCard->SetConfirmDone([pending] { pending->deleteLater(); });
}
