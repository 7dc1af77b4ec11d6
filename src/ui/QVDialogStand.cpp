/*
 * Shapes a frameless dialog by a key colour: the background is painted in that colour, and what
 * the children draw in other colours gives the window its mask. Resizing, showing and changes to
 * child widgets request a new mask through ScheduleColorKey, which gathers them into one
 * ApplyColorKey pass.
 */
#include "ui/QVDialogStand.h"

#include "platform/Colorref.h"
#include "ui/LayeredSurface.h"

#include <QBitmap>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

CQVDialogStand::CQVDialogStand(UINT nIDTemplate, QWidget *parent)
    : CWndT<QDialog>(parent, Qt::Tool | Qt::FramelessWindowHint), m_nIDTemplate(nIDTemplate)
{
}

BOOL CQVDialogStand::Create()
{
    if (m_bCreated)
        return TRUE;
    m_bCreated = true;
    return OnInitDialog();
}

BOOL CQVDialogStand::OnInitDialog()
{
    // Bit 2 turns on the constant opacity, so an alpha of 204 gives 0.8; bit 1 turns on the colour
    // key, which ApplyColorKey tests itself.
    if (m_nLayeredFlags & 2)
        setWindowOpacity(m_nAlpha / 255.0);
    ApplyColorKey();
    return TRUE;
}

void CQVDialogStand::ApplyColorKey()
{
    // Clearing the flag first turns a pass still waiting in the event queue into a no-op, since
    // this one does its work.
    m_bKeyPending = false;
    if (!(m_nLayeredFlags & 1) || size().isEmpty())
        return;
    QImage picture(size(), QImage::Format_ARGB32);
    picture.fill(ColorFromRef(m_clrKey));
    // Rendering keeps to the current shape: the whole window is drawn, then shaped anew.
    clearMask();
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    bool all = true;
    const QBitmap mask = CLayeredSurface::KeyColorMask(picture, ColorFromRef(m_clrKey).rgb(), &all);
    if (all)
        clearMask();
    else
        setMask(mask);
}

void CQVDialogStand::ScheduleColorKey()
{
    if (m_bKeyPending)
        return;
    // The zero timer fires once control is back in the event loop, so moving ten children in one
    // layout run costs a single rendering. The dialog is the timer's context object, so the call
    // is dropped if the dialog is destroyed first.
    m_bKeyPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_bKeyPending)
            ApplyColorKey();
    });
}

void CQVDialogStand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(m_clrKey));
}

void CQVDialogStand::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutChildControls();
    ScheduleColorKey();
}

void CQVDialogStand::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ScheduleColorKey();
}

void CQVDialogStand::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Never closes the dialog nor presses a default button.
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CQVDialogStand::childEvent(QChildEvent *event)
{
    QDialog::childEvent(event);
    if (!event->child()->isWidgetType())
        return;
    // The filter lets later moves, resizes, shows and hides of the child renew the mask; a removed
    // child needs a new mask too.
    if (event->added())
        event->child()->installEventFilter(this);
    ScheduleColorKey();
}

bool CQVDialogStand::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        ScheduleColorKey();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
