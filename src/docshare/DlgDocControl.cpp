/*
 * Draws the document window's page strip and turns clicks and typed numbers into requests to the
 * frame. A request does not change the strip's own page or count: these change when SetCurrentPage
 * or SetPageCount is called, and both then rewrite the edit, the label and the count. A typed page
 * goes from the edit's loss of focus through the event filter to a range check, and from there to
 * the frame. Until SetFrame is called, turns have no effect.
 */
#include "docshare/DlgDocControl.h"

#include "docshare/DlgFrame.h"
#include "docshare/IDocWindowHost.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/QVEditEx.h"
#include "ui/QvPngButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {
constexpr COLORREF kBackground = 0xF8F8F8;
}

CDlgDocControl::CDlgDocControl(QWidget *parent) : QWidget(parent)
{
    m_pPrevious = new CQvPngButton(this, IdPrevious);
    m_pPrevious->LoadImages(340, 342, 344);
    m_pPrevious->SetExpandOnMove(false);
    m_pNext = new CQvPngButton(this, IdNext);
    m_pNext->LoadImages(346, 348, 350);
    m_pNext->SetExpandOnMove(false);
    m_pEdit = new CQVEditEx(this, IdPageEdit);
    m_pEdit->SetColors(kBackground, 0xD8D8D8);
    m_pEdit->SetTextColors(0x333333, 0x333333);
    m_pEdit->SetFontSize(Scaled(12));
    m_pEdit->setAlignment(Qt::AlignCenter);
    // Lets eventFilter see the edit's keys and focus changes before the edit does; typed pages are
    // taken there.
    m_pEdit->installEventFilter(this);
    m_pCount = new QLabel(this);
    m_pPage = new QLabel(this);
    m_pPage->setAlignment(Qt::AlignCenter);
    m_pPage->hide();
    QObject::connect(m_pPrevious, &QAbstractButton::clicked, this, [this] { Step(1); });
    QObject::connect(m_pNext, &QAbstractButton::clicked, this, [this] { Step(2); });
    Refresh();
}

void CDlgDocControl::SetFrame(CDlgFrame *frame)
{
    m_pFrame = frame;
}

bool CDlgDocControl::PagingAllowed() const
{
    // Without a room controller paging is allowed.
    return !m_host || m_host->IsDocControlAllowed();
}

void CDlgDocControl::Step(int direction)
{
    // m_pFrame is a QPointer, so it becomes null when the frame is destroyed and a click then does
    // nothing.
    if (PagingAllowed() && m_pFrame)
        m_pFrame->Step(direction);
}

void CDlgDocControl::TakeTypedPage()
{
    bool ok = false;
    const int page = m_pEdit->text().trimmed().toInt(&ok);
    // With a count of 2000 a typed 1500 is still refused because of kMaxPage. A refused entry such
    // as "7a" gives way to the current page; an accepted one stays as typed until the page is set
    // from outside.
    if (!PagingAllowed() || !ok || page < 1 || page > m_nCount || page > kMaxPage) {
        Refresh();
        return;
    }
    if (m_pFrame)
        m_pFrame->GotoPage(page);
}

void CDlgDocControl::SetEditable(bool editable)
{
    m_pPrevious->EnableWindow(editable);
    m_pNext->EnableWindow(editable);
    m_pEdit->setReadOnly(!editable);
    m_pEdit->setVisible(editable);
    m_pPage->setVisible(!editable);
    // Without a host the strip cannot know the open views and leaves them usable.
    const bool anyView = !m_host || m_host->OpenDocViewCount() > 0;
    // Has to follow the calls above because it overrides them: with no view open the buttons end
    // up disabled even when editable is true.
    if (!anyView) {
        m_pPrevious->EnableWindow(false);
        m_pNext->EnableWindow(false);
        m_pEdit->setEnabled(false);
    } else {
        m_pEdit->setEnabled(true);
    }
}

void CDlgDocControl::SetCurrentPage(int page)
{
    m_nCurrent = page;
    Refresh();
}

void CDlgDocControl::SetPageCount(int count)
{
    m_nCount = count;
    Refresh();
}

void CDlgDocControl::Refresh()
{
    // Overwrites whatever stands in the edit, including a number still being typed.
    m_pEdit->setText(QString::number(m_nCurrent));
    m_pPage->setText(QString::number(m_nCurrent));
    m_pCount->setText(QStringLiteral("/ %1").arg(m_nCount));
}

QString CDlgDocControl::EditText() const
{
    return m_pEdit->text();
}

QString CDlgDocControl::CountText() const
{
    return m_pCount->text();
}

QString CDlgDocControl::PageLabelText() const
{
    return m_pPage->text();
}

bool CDlgDocControl::IsEditShown() const
{
    // Asks relative to the strip, so the answer holds even while the strip itself is hidden.
    return m_pEdit->isVisibleTo(this);
}

CQvPngButton *CDlgDocControl::Button(int id) const
{
    return id == IdPrevious ? m_pPrevious : id == IdNext ? m_pNext : nullptr;
}

bool CDlgDocControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pEdit) {
        // The event is not consumed here, so the edit still does its own focus handling.
        if (event->type() == QEvent::FocusOut) {
            TakeTypedPage();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Escape)
                return true;
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter gives the focus to the document window, so that the typed page is
                // taken.
                if (parentWidget())
                    parentWidget()->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgDocControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Space || key == Qt::Key_Return
        || key == Qt::Key_Enter) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && parentWidget())
            parentWidget()->setFocus();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDlgDocControl::resizeEvent(QResizeEvent *)
{
    const int cx = width(), cy = height();
    const int button = Scaled(11);
    // If Scaled leaves numbers as they are and the strip is 200 wide, previous starts at 45, the
    // edit spans 59 to 94, the count 96 to 141, and next starts at 146.
    const int previousX = (cx - Scaled(87)) / 2 - button;
    m_pPrevious->MoveWindow(previousX, (cy - button) / 2, button, button);
    m_pNext->MoveWindow(previousX + Scaled(101), (cy - button) / 2, button, button);
    const int editX = cx / 2 - Scaled(6) - Scaled(35);
    const int rowY = (cy - Scaled(17)) / 2;
    m_pEdit->setGeometry(editX, rowY, Scaled(35), Scaled(17));
    m_pPage->setGeometry(editX, rowY, Scaled(35), Scaled(17));
    m_pCount->setGeometry(cx / 2 - Scaled(4), rowY, Scaled(45), Scaled(17));
}

void CDlgDocControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(kBackground));
}
