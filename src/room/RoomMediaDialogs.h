#pragma once

#include "media/MediaDialogHost.h"

class CQVClientDlg;

// The room's media dialogs (device settings, audio/video test) see the room, its controller,
// the conference parameters and the media manager through this.
class CRoomMediaDialogs final : public IMediaDialogHost
{
public:
    explicit CRoomMediaDialogs(CQVClientDlg &room) : m_room(room) {}

    XMediaManager *MediaManager() const override;
    int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                        uint16_t length) override;
    int ConferenceMaxBitrate() const override;
    int ConferenceMaxVideoChannels() const override;
    uint16_t OwnUserId() const override;
    bool IsMediaShareActive() const override;
    bool IsShownInRoom(uint16_t mediaId) const override;
    void SetCameraButtonState(bool anyOn) override;
    void ShowOwnDevices() override;

private:
    CQVClientDlg &m_room;
};
