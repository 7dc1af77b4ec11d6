/*
 * Answers the media dialogs by asking the room's controller at the time of each question, with a
 * fallback where there is no controller or it lacks the needed interface. Only a reference to the
 * room is kept, so the room must outlive this object, and a changed controller counts from the
 * next call.
 */
#include "room/RoomMediaDialogs.h"

#include "conference/ConfParams.h"
#include "foundation/Log.h"
#include "media/DlgDevice.h"
#include "media/MediaManagerHost.h"
#include "media/MediaManagerOnFirstUse.h"
#include "media/XMediaManager.h"
#include "room/IRoomMediaSource.h"
#include "room/QVClientDlg.h"

namespace {

// The room's controller as the media source and the media-manager host; the room controller
// is both, a stand-in controller of a test may be neither.
IRoomMediaSource *MediaSource(const CQVClientDlg &room)
{
    // A dynamic_cast of a null pointer gives null, so a room without a controller takes the same
    // fallback as one whose controller lacks the interface.
    return dynamic_cast<IRoomMediaSource *>(room.GetController());
}

IMediaManagerHost *MediaHost(const CQVClientDlg &room)
{
    return dynamic_cast<IMediaManagerHost *>(room.GetController());
}

} // namespace

XMediaManager *CRoomMediaDialogs::MediaManager() const
{
    if (IRoomMediaSource *source = MediaSource(m_room))
        return source->GetMediaManager();
    // Reached only when there is no media source; a source's own answer is returned as it is, even
    // when null.
    return TheMediaManager();
}

int CRoomMediaDialogs::SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                       uint16_t length)
{
    IRoomController *controller = m_room.GetController();
    // -1 means that there was no controller to send through; otherwise the controller's own result
    // is passed on.
    return controller ? controller->SendConfCommand(target, code, data, length) : -1;
}

int CRoomMediaDialogs::ConferenceMaxBitrate() const
{
    if (IMediaManagerHost *host = MediaHost(m_room))
        return host->ConferenceLimits().maxBitrate;
    // A conference limit of 0 counts as not set and gives way to the default of
    // MediaConferenceLimits. The channel limit below follows the same rule.
    return g_ConfParams.maxBitrate ? g_ConfParams.maxBitrate : MediaConferenceLimits{}.maxBitrate;
}

int CRoomMediaDialogs::ConferenceMaxVideoChannels() const
{
    if (IMediaManagerHost *host = MediaHost(m_room))
        return host->ConferenceLimits().maxVideoChannels;
    return g_ConfParams.maxChannels ? g_ConfParams.maxChannels
                                    : MediaConferenceLimits{}.maxVideoChannels;
}

uint16_t CRoomMediaDialogs::OwnUserId() const
{
    IRoomController *controller = m_room.GetController();
    return controller ? controller->GetSelfUserId() : 0;
}

bool CRoomMediaDialogs::IsMediaShareActive() const
{
    IRoomMediaSource *source = MediaSource(m_room);
    return source && source->IsMediaFileShared();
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
    // Without a controller the dialog is still shown, for user id 0.
    if (CDlgDevice *dialog = m_room.GetDeviceDialog())
        dialog->ShowDlg(OwnUserId());
}
