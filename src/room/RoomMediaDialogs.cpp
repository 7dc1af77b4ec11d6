#include "core/RoomMediaDialogs.h"

#include "core/ConfParams.h"
#include "core/CoreGlobals.h"
#include "core/QVClientDlg.h"
#include "core/XMainFrame.h"
#include "foundation/Log.h"
#include "media/DlgDevice.h"

namespace {

XMainFrame *Frame(const CQVClientDlg &room)
{
    return dynamic_cast<XMainFrame *>(room.GetController());
}

} // namespace

XMediaManager *CRoomMediaDialogs::MediaManager() const
{
    if (XMainFrame *frame = Frame(m_room))
        return frame->GetMediaManager();
    return g_pMediaManager;
}

int CRoomMediaDialogs::SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                       uint16_t length)
{
    IRoomController *controller = m_room.GetController();
    return controller ? controller->SendConfCommand(target, code, data, length) : -1;
}

int CRoomMediaDialogs::ConferenceMaxBitrate() const
{
    if (XMainFrame *frame = Frame(m_room))
        return frame->ConferenceLimits().maxBitrate;
    return g_ConfParams.maxBitrate ? g_ConfParams.maxBitrate
                                   : IMediaDialogHost::ConferenceMaxBitrate();
}

int CRoomMediaDialogs::ConferenceMaxVideoChannels() const
{
    if (XMainFrame *frame = Frame(m_room))
        return frame->ConferenceLimits().maxVideoChannels;
    return g_ConfParams.maxChannels ? g_ConfParams.maxChannels
                                    : IMediaDialogHost::ConferenceMaxVideoChannels();
}

uint16_t CRoomMediaDialogs::OwnUserId() const
{
    IRoomController *controller = m_room.GetController();
    return controller ? controller->GetSelfUserId() : 0;
}

bool CRoomMediaDialogs::IsMediaShareActive() const
{
    XMainFrame *frame = Frame(m_room);
    return frame && frame->Conference().State().mediaShareState != 0;
}

bool CRoomMediaDialogs::IsShownInRoom(uint16_t mediaId) const
{
    return const_cast<CQVClientDlg &>(m_room).GetLayoutManager().FindVideoByMediaId(mediaId)
           != nullptr;
}

void CRoomMediaDialogs::SetCameraButtonState(bool anyOn)
{
    // The status bar has no camera button yet; its state follows the media manager.
    QV_LOG_DEBUG("audio/video test: camera %s", anyOn ? "on" : "off");
}

void CRoomMediaDialogs::ShowOwnDevices()
{
    if (CDlgDevice *dialog = m_room.GetDeviceDialog())
        dialog->ShowDlg(OwnUserId());
}
