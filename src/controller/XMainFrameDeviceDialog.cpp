// The controller and the room's video area reach the room window's device dialog.
#include "controller/XMainFrame.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/Log.h"
#include "media/DlgDevice.h"
#include "room/QVClientDlg.h"

// Hands the bytes on unparsed and with their length unchecked, so interpreting them is left to the
// dialog.
void XMainFrame::DeliverDeviceParams(const uint8_t *data, uint16_t length)
{
    CQVClientDlg *room = GetRoomWindow();
    CDlgDevice *dialog = room ? room->GetDeviceDialog() : nullptr;
    // Also true when the room exists but returns no dialog; the parameters are then dropped, not
    // kept for later.
    if (!dialog) {
        QV_LOG_WARN("device parameters (%d bytes) arrived without a room", int(length));
        return;
    }
    dialog->OnHandleRespParam(data, length);
}

// Without a room or dialog the request ends silently.
void XMainFrameVideo::ShowDeviceSettings(uint16_t mediaId)
{
    CQVClientDlg *room = m_frame.GetRoomWindow();
    if (CDlgDevice *dialog = room ? room->GetDeviceDialog() : nullptr)
        dialog->ShowDlg(mediaId);
}
