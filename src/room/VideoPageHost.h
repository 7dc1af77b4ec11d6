#pragma once

// What the video page tabs of the control bar ask of the room controller: whether the room
// follows the chair's layout (the tabs show only then), how many media ids the ordered list
// of the conference holds and how many windows the layout has (one page each), which split
// layout the room shows, how many windows show a video now, and the paging itself. All calls
// come on the UI thread.
class IVideoPageHost
{
public:
    virtual ~IVideoPageHost() = default;

    virtual bool IsSyncedLayout() const = 0;
    // The media ids of the ordered list the pages are cut from.
    virtual int PageIdCount() const = 0;
    // The layout's nominal capacity: the ids of one page (0 while the layout has none).
    virtual int PageCapacity() const = 0;
    // The split layout the room's video area shows now: 1 (one window), 3 (2 x 2), 4 (3 x 3),
    // 5 (4 x 4) or another layout's number (picture in picture, automatic, a main display).
    virtual int LayoutInUse() const = 0;
    // The video windows that show a video now.
    virtual int ShownVideoCount() const = 0;
    // Refreshes the participant list and (re)starts receiving one page of videos: the ids of
    // the ordered list from `position` on, as many as the layout has windows; the videos of
    // other participants that the room showed before make way for them.
    virtual void ReceiveVideosFrom(int position) = 0;
};
