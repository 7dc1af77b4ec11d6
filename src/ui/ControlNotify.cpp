/*
 * Stores a control's id as a dynamic property of the widget and sends its notices to the nearest
 * enclosing program window.
 */
#include "ui/ControlNotify.h"

#include "platform/WndCore.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kCtrlIdProperty[] = "qvCtrlId";
}

void SetDlgCtrlID(QWidget *control, int id)
{
    if (control)
        control->setProperty(kCtrlIdProperty, id);
}

int GetDlgCtrlID(const QWidget *control)
{
    // A property never set converts to 0.
    return control ? control->property(kCtrlIdProperty).toInt() : 0;
}

HWND NotifyParentHwnd(const QWidget *control)
{
    if (!control)
        return nullptr;
    // Starts above the control, so a control that is itself a program window does not notify
    // itself; plain containers between are passed over.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *window = dynamic_cast<CWndCore *>(w))
            return window->GetSafeHwnd();
    }
    return nullptr;
}

LRESULT NotifyParent(const QWidget *control, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND parent = NotifyParentHwnd(control);
    return parent ? ::SendMessage(parent, message, wParam, lParam) : 0;
}
