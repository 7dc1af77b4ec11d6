#pragma once

class XMediaManager;

// What the room's media dialogs read of the room controller besides the media-manager host
// (which answers the conference's limits): the media manager the room runs on and whether a
// media file of this client is shared.
class IRoomMediaSource
{
public:
    virtual ~IRoomMediaSource() = default;

    virtual XMediaManager *GetMediaManager() const = 0;
    virtual bool IsMediaFileShared() const = 0;
};
