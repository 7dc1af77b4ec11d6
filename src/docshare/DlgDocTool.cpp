/*
 * Holds the current page and the page count and lets the user change the page within them. A page
 * the user picks is shown at once and then sent to the host, while a page reported through
 * SetPageInfo is only shown, so reports are not sent back as commands. Either way the page changes
 * in SetCurrentPage, which tells the listener and rewrites the texts.
 */
#include "docshare/DlgDocTool.h"

#include "docshare/IDocWindowHost.h"
#include "foundation/DisplayScale.h"
#include "ui/QVEditEx.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

CDlgDocTool::CDlgDocTool(IDocWindowHost *host, QWidget *parent) : QWidget(parent), m_host(host)
{
    m_pEdit = new CQVEditEx(this, IdPageEdit);
    m_pEdit->SetColors(0xF7F7F7, 0xD8D8D8);
    m_pEdit->setAlignment(Qt::AlignCenter);
    m_pEdit->installEventFilter(this);
    m_pCount = new QLabel(QStringLiteral("/ 1"), this);
    m_pPage = new QLabel(QStringLiteral("1"), this);
    m_pPage->setAlignment(Qt::AlignCenter);
    m_pPage->hide();
    resize(Scaled(135), Scaled(30));
    Refresh();
}

bool CDlgDocTool::PagingAllowed() const
{
    // Without a room controller paging is allowed.
    return !m_host || m_host->IsDocControlAllowed();
}

void CDlgDocTool::Step(int direction)
{
    if (!PagingAllowed())
        return;
    // 0 goes back and any other value forward. On page 1 a step back gives 0, which the range
    // check drops.
    const int page = m_nCurrent + (direction == 0 ? -1 : 1);
    if (page < 1 || page > m_nCount)
        return;
    // Set before the command goes out, so a later report of the same page finds nothing to change.
    SetCurrentPage(page);
    if (m_host)
        m_host->SendDocViewCommand(7, uint16_t(page), 0);
}

void CDlgDocTool::GotoPage(int page)
{
    // Does not ask PagingAllowed itself; TakeTypedPage asks before it calls.
    if (page != m_nCurrent && page >= 1 && page <= m_nCount) {
        SetCurrentPage(page);
        if (m_host)
            m_host->SendDocViewCommand(7, uint16_t(page), 0);
    } else if (page < 0 || page > m_nCount) {
        Refresh();
    }
    // The current page or 0 leaves the text as typed.
}

void CDlgDocTool::TakeTypedPage()
{
    bool ok = false;
    const int page = m_pEdit->text().trimmed().toInt(&ok);
    // A typed 0 passes this check on purpose of GotoPage's rule for it, while text that is no
    // number brings the current page back.
    if (!PagingAllowed() || !ok || page < 0 || page > m_nCount) {
        Refresh();
        return;
    }
    GotoPage(page);
}

void CDlgDocTool::SetPageInfo(int count, int current)
{
    // The count is taken before the page, so the listener may be called twice. From page 1 of 10,
    // a report of 20 and 3 gives it (20, 1) and then (20, 3).
    if (count != 0 && count != m_nCount) {
        m_nCount = count;
        if (m_listener)
            m_listener(m_nCount, m_nCurrent);
        Refresh();
    }
    if (current != 0)
        SetCurrentPage(current);
}

void CDlgDocTool::SetCurrentPage(int page)
{
    // An unchanged page returns before the listener is told, which keeps a listener that sets the
    // same page from looping.
    if (page == m_nCurrent)
        return;
    m_nCurrent = page;
    if (m_listener)
        m_listener(m_nCount, m_nCurrent);
    Refresh();
}

void CDlgDocTool::SetEditable(bool editable)
{
    m_pEdit->setReadOnly(!editable);
    m_pEdit->setEnabled(editable);
    if (editable)
        m_pEdit->SetTextColors(0x333333, 0x333333);
    else
        m_pEdit->SetTextColors(0xCACACA, 0xCACACA);
    m_pEdit->setVisible(editable);
    m_pPage->setVisible(!editable);
}

void CDlgDocTool::Refresh()
{
    m_pEdit->setText(QString::number(m_nCurrent));
    // From 1000 pages on the space is dropped: "/ 999" but "/1000".
    m_pCount->setText(m_nCount >= 1000 ? QStringLiteral("/%1").arg(m_nCount)
                                       : QStringLiteral("/ %1").arg(m_nCount));
    m_pPage->setText(QString::number(m_nCurrent));
}

QString CDlgDocTool::EditText() const
{
    return m_pEdit->text();
}

QString CDlgDocTool::CountText() const
{
    return m_pCount->text();
}

QString CDlgDocTool::PageLabelText() const
{
    return m_pPage->text();
}

bool CDlgDocTool::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pEdit) {
        // The focus event still goes on to the edit after the page is taken.
        if (event->type() == QEvent::FocusOut) {
            TakeTypedPage();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space)
                return true;
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter gives the focus away, so that the typed page is taken.
                if (parentWidget())
                    parentWidget()->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgDocTool::resizeEvent(QResizeEvent *)
{
    // The edit and the label both end at Scaled(64), where the count begins, so swapping them
    // keeps the number next to it.
    m_pEdit->setGeometry(Scaled(36), Scaled(5), Scaled(28), Scaled(18));
    m_pPage->setGeometry(Scaled(30), Scaled(5), Scaled(34), Scaled(18));
    m_pCount->setGeometry(Scaled(64), Scaled(5), Scaled(40), Scaled(18));
}
