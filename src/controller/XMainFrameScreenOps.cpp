// What the conference side asks of the screen-share object while a peer controls the own
// screen: handing the screen over, allowing or refusing the control, taking the peer.
#include "controller/XMainFrame.h"

#include "foundation/Log.h"

void XMainFrame::ScreenBeginControlled()
{
    IScreenShare *screen = GetScreenShare();
    if (!screen)
        return;
    // The values are the library's: passed as they stand.
    screen->Slot2(3, 2, 8, 0);
    screen->Slot5(0);
}

void XMainFrame::ScreenAllowControl(bool allow)
{
    if (IScreenShare *screen = GetScreenShare())
        screen->AllowControl(allow ? 1 : 0);
}

bool XMainFrame::ScreenAcceptPeer(uint16_t peer)
{
    IScreenShare *screen = GetScreenShare();
    const bool accepted = screen && screen->AcceptPeer(peer) != 0;
    if (!accepted)
        QV_LOG_INFO("the screen-share object does not take %d as control partner", int(peer));
    return accepted;
}
