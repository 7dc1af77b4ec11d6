/*
 * Lays a previous and a next button over a page tool that fills the panel, and passes page
 * commands on to that tool. Button clicks and page keys both go through Step. The tool holds the
 * page count and the current page; the frame itself keeps only the page listener, so that a tool
 * made for a new host can be given it again.
 */
#include "docshare/DlgFrame.h"

#include "docshare/DlgDocTool.h"
#include "foundation/DisplayScale.h"
#include "ui/QVEditEx.h"
#include "ui/QvPngButton.h"

#include <QMouseEvent>

CDlgFrame::CDlgFrame(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
{
    m_pPrevious = new CQvPngButton(this, IdPrevious);
    m_pPrevious->LoadImages(340, 0, 346);
    m_pNext = new CQvPngButton(this, IdNext);
    m_pNext->LoadImages(342, 0, 348);
    m_pPrevious->SetExpandOnMove(false);
    m_pNext->SetExpandOnMove(false);
    m_pTool = new CDlgDocTool(nullptr, this);
    QObject::connect(m_pPrevious, &QAbstractButton::clicked, this, [this] { Step(1); });
    QObject::connect(m_pNext, &QAbstractButton::clicked, this, [this] { Step(2); });
    resize(Scaled(135), Scaled(30));
}

void CDlgFrame::SetHost(IDocWindowHost *host)
{
    // The tool keeps its pages; only who it asks changes.
    const int count = m_pTool->PageCount();
    const int current = m_pTool->CurrentPage();
    delete m_pTool;
    m_pTool = new CDlgDocTool(host, this);
    // The pages go in before the listener is attached, so restoring them does not reach it.
    m_pTool->SetPageInfo(count, current);
    m_pTool->SetPageListener(m_pageListener);
    m_pTool->setGeometry(rect());
    m_pTool->show();
    // A new child widget is stacked above its older siblings, so the tool would cover both buttons
    // without this.
    m_pPrevious->raise();
    m_pNext->raise();
}

void CDlgFrame::SetPageListener(std::function<void(int, int)> listener)
{
    m_pageListener = std::move(listener);
    m_pTool->SetPageListener(m_pageListener);
    // A new listener hears the present pages at once instead of waiting for the next change; an
    // empty one just detaches.
    if (m_pageListener)
        m_pageListener(m_pTool->PageCount(), m_pTool->CurrentPage());
}

void CDlgFrame::Step(int direction)
{
    // The frame counts 1 as previous, the tool 0; whatever else comes in goes on as 1.
    m_pTool->Step(direction == 1 ? 0 : 1);
}

void CDlgFrame::GotoPage(int page)
{
    m_pTool->GotoPage(page);
}

void CDlgFrame::OnPageKey(int key)
{
    if (key == 37 || key == 33)
        Step(1);
    else if (key == 39 || key == 34)
        Step(2);
}

void CDlgFrame::SetPageInfo(int count, int current)
{
    m_pTool->SetPageInfo(count, current);
}

void CDlgFrame::ShowTool(uint32_t enable)
{
    m_pPrevious->EnableWindow(enable != 0);
    m_pNext->EnableWindow(enable != 0);
    m_pPrevious->update();
    m_pNext->update();
    m_pTool->SetEditable(enable != 0);
}

void CDlgFrame::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    m_pTool->setGeometry(rect());
    if (width() < 3) {
        m_pPrevious->MoveWindow(0, 0, 0, 0);
        m_pNext->MoveWindow(0, 0, 0, 0);
        return;
    }
    m_pPrevious->MoveWindow(Scaled(13), Scaled(7), Scaled(14), Scaled(14));
    // Mirrors the left button: at scale 1 and width 135, x is 135 - 13 - 14 = 108, which leaves 13
    // on the right.
    m_pNext->MoveWindow(width() - Scaled(13) - Scaled(14), Scaled(7), Scaled(14), Scaled(14));
    m_pPrevious->raise();
    m_pNext->raise();
}

void CDlgFrame::mousePressEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    if (x >= Scaled(36) && x <= Scaled(64))
        m_pTool->PageEdit()->setFocus();
    CRoomPanel::mousePressEvent(event);
}
