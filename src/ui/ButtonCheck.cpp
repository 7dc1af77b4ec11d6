/*
 * Turns mouse events on a push button into window messages. Hovering is reported to the parent, a
 * press goes either to the nearest window above or to the room's button panel, and a double click
 * can ask the document tabs to close. The flags set on the button decide which of these are sent,
 * and the base class still gets the events for normal button behaviour, apart from some double
 * clicks.
 */
#include "ui/ButtonCheck.h"

#include "platform/WndCore.h"
#include "ui/ButtonTip.h"
#include "ui/ControlNotify.h"
#include "ui/QVDialogEx.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitRoom.h"

#include <QMouseEvent>

namespace {

BOOL PostToParent(const QWidget *control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Plain widgets in between are skipped; without a CWndCore above, nothing is posted and the
    // result is FALSE.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *window = dynamic_cast<CWndCore *>(w))
            return window->PostMessage(message, wParam, lParam);
    }
    return FALSE;
}

void SendToButtonPanel(UINT message)
{
    IToolkitRoom *room = ToolkitRoom::Get();
    // Sent, not posted, so the panel has handled the message before the button goes on.
    if (room && room->GetButtonPanelWindow())
        ::SendMessage(room->GetButtonPanelWindow(), message, CButtonCheck::kPressForwardCode, 0);
}

} // namespace

CButtonCheck::CButtonCheck(QWidget *parent, int id) : QPushButton(parent)
{
    SetDlgCtrlID(this, id);
    CButtonTip::Attach(this);
    // A click leaves the keyboard focus where it was, and Enter in a dialog does not press the
    // button.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

void CButtonCheck::SetCheck(int check)
{
    // Any non-zero value counts as 1, so 2 after 1 is no change and causes no repaint.
    const BYTE value = check ? 1 : 0;
    if (value == m_nCheck)
        return;
    m_nCheck = value;
    m_bDirty = true;
    update();
}

void CButtonCheck::SetWindowText(const QString &text)
{
    m_bDirty = true;
    setText(text);
}

void CButtonCheck::EnableWindow(bool enable)
{
    m_bDirty = true;
    setEnabled(enable);
}

void CButtonCheck::ShowWindow(bool show)
{
    m_bDirty = true;
    setVisible(show);
}

void CButtonCheck::paintEvent(QPaintEvent *event)
{
    // A layered dialog draws its check buttons into its layer.
    if (dynamic_cast<CQVDialogEx *>(parentWidget()))
        return;
    QPushButton::paintEvent(event);
}

// Called on entering and on moving; m_bHovered limits it to one message per stay.
void CButtonCheck::OnPointerOver()
{
    if (!m_bHoverNotify || m_bHovered)
        return;
    m_bHovered = 1;
    NotifyParent(this, WM_POPBUTTON_NOTIFY, WPARAM(GetDlgCtrlID(this)), LPARAM(m_nNotifyValue));
}

void CButtonCheck::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    OnPointerOver();
}

void CButtonCheck::mouseMoveEvent(QMouseEvent *event)
{
    OnPointerOver();
    QPushButton::mouseMoveEvent(event);
}

void CButtonCheck::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (!m_bHoverNotify)
        return;
    // Cleared before the message, which has the same parameters as the one on entering.
    m_bHovered = 0;
    NotifyParent(this, WM_POPBUTTON_NOTIFY, WPARAM(GetDlgCtrlID(this)), LPARAM(m_nNotifyValue));
}

void CButtonCheck::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_bClickNotify) {
            if (isEnabled() && !BothDoubleClickConditions())
                PostToParent(this, WM_POPBUTTON_CLICK, WPARAM(GetDlgCtrlID(this)),
                             LPARAM(m_nNotifyValue));
        } else if (m_bPressForward) {
            SendToButtonPanel(WM_BUTTON_DOWN);
        }
    }
    QPushButton::mousePressEvent(event);
}

void CButtonCheck::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_bPressForward)
        SendToButtonPanel(WM_BUTTON_UP);
    QPushButton::mouseReleaseEvent(event);
}

void CButtonCheck::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Ends the event here, so the base class does not see the second press.
    if (!BothDoubleClickConditions())
        return;
    if (m_bClickNotify) {
        IToolkitRoom *room = ToolkitRoom::Get();
        if (room && room->GetDocTabWindow())
            ::PostMessage(room->GetDocTabWindow(), WM_DOCTAB_NOTIFY, DOCTAB_CLOSE,
                          LPARAM(m_nNotifyValue));
    }
    // Qt's default handler calls mousePressEvent, so the press code above runs for this click too.
    QPushButton::mouseDoubleClickEvent(event);
}
