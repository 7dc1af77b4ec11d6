#pragma once

#include "platform/WinTypes.h"

class QWidget;

// What the toolkit's buttons, panels and tips need of the conference-room controller. The
// controller implements it and registers itself while it exists; with nothing registered the
// controls behave as when there is no room.
class IToolkitRoom
{
public:
    virtual ~IToolkitRoom() = default;

    // The room panel that takes the forwarded press and release of the check buttons.
    virtual HWND GetButtonPanelWindow() const = 0;
    // The document tab strip that takes WM_DOCTAB_NOTIFY.
    virtual HWND GetDocTabWindow() const = 0;
    // True for the few room windows that keep a pop-up button panel open after a choice.
    virtual bool KeepsPopPanelOpen(const QWidget *owner) const = 0;
    // True while the room does not want notification tips.
    virtual bool AreTipsSuppressed() const = 0;
};

namespace ToolkitRoom {

void Set(IToolkitRoom *room);
IToolkitRoom *Get();

} // namespace ToolkitRoom
