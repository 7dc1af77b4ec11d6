/*
 * Checks the direct parent's run-time type; a program window further up is not found.
 */
#include "ui/ParentNotify.h"

#include "platform/WndCore.h"

#include <QWidget>

HWND NotifyParentHwnd(const QWidget *control)
{
    if (!control)
        return nullptr;
    const auto *window = dynamic_cast<const CWndCore *>(control->parentWidget());
    return window ? window->GetSafeHwnd() : nullptr;
}
