#pragma once

#include <QString>

#include <cstdint>

class XMediaManager;

// What the media-play window needs of the conference-room controller: the media manager, the
// conference's mode, the own user, the media share, the conference server's broadcast of a
// media id and the controller's broadcast fields. UI thread only.
class IMediaPlayHost
{
public:
    // Null outside a room.
    virtual XMediaManager *MediaManager() const = 0;
    // A broadcast is possible only in conference mode 2.
    virtual bool IsConfMode2() const = 0;
    virtual std::uint16_t OwnUserId() const = 0;
    // Media sharing starts: the controller tells everybody.
    virtual void StartMediaShare() = 0;
    // Asks the conference server to broadcast (true) or to stop broadcasting a media id.
    virtual void BroadcastMediaId(std::uint16_t mediaId, bool on) = 0;
    // The controller's broadcast media id (0: none).
    virtual void SetBroadcastMediaId(std::uint16_t mediaId) = 0;
    // The controller's media-channel user: the user whose reception the broadcast holds.
    virtual std::uint16_t ChannelUser() const = 0;
    virtual void SetChannelUser(std::uint16_t userId) = 0;
    // Whether the reception of that user may stop: he is present, does not speak and does
    // not carry the extra flag.
    virtual bool MayStopReceiving(std::uint16_t userId) const = 0;
    // The program's message box.
    virtual void ShowMessage(const QString &text) = 0;

    virtual ~IMediaPlayHost() = default;
};
