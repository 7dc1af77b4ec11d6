/*
 * Wraps a single-line edit in a frameless tool window and turns two of its events, Enter and loss
 * of focus, into messages posted to a separate notify window.
 */
#include "docshare/DlgTreeEditStand.h"

#include "foundation/DisplayScale.h"
#include "ui/EditXP.h"

#include <QKeyEvent>

CDlgTreeEditStand::CDlgTreeEditStand(QWidget *notify, QWidget *parent)
    : CQVDialogStand(kTemplateId, parent), m_pNotify(notify), m_pEdit(new CEditXP(this, IdEdit))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pEdit->setMaxLength(255);
    m_pEdit->installEventFilter(this);
    resize(Scaled(172), Scaled(34));
}

void CDlgTreeEditStand::SetEditFont(const QFont &font)
{
    m_pEdit->setFont(font);
}

void CDlgTreeEditStand::SetText(const QString &text)
{
    m_pEdit->setText(text);
    m_pEdit->selectAll();
}

QString CDlgTreeEditStand::Text() const
{
    return m_pEdit->text();
}

void CDlgTreeEditStand::FocusEdit()
{
    activateWindow();
    m_pEdit->setFocus();
}

void CDlgTreeEditStand::LayoutChildControls()
{
    // 7 pixels (times the scale) above and below the 20-pixel line.
    m_pEdit->setGeometry(0, Scaled(7), width(), height() - Scaled(14));
}

void CDlgTreeEditStand::Notify(WPARAM wParam)
{
    // The cast crosses from QWidget to CWndCore, so a null notify window, or one that is no
    // CWndCore, gets no message.
    if (auto *core = dynamic_cast<CWndCore *>(m_pNotify))
        core->PostMessage(WM_TREE_EDIT_DONE, wParam, 0);
}

bool CDlgTreeEditStand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Posting 1 before the focus moves keeps it ahead of the 0 that the FocusOut
                // branch may post. This branch does not hide the window itself; that happens when
                // the edit loses the focus.
                Notify(1);
                if (parentWidget())
                    parentWidget()->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible()) {
            // A focus loss while the window is already hidden posts nothing.
            hide();
            Notify(0);
        }
    }
    return CQVDialogStand::eventFilter(watched, event);
}
