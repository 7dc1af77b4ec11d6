#pragma once

#include "room/VideoPageHost.h"

#include <vector>

// The room controller as the video page tabs see it: answers from its fields and writes down
// the positions it was asked to receive from.
class FakeVideoPageHost final : public IVideoPageHost
{
public:
    bool IsSyncedLayout() const override { return synced; }
    int PageIdCount() const override { return ids; }
    int PageCapacity() const override { return capacity; }
    int LayoutInUse() const override { return layout; }
    int ShownVideoCount() const override { return shown; }
    void ReceiveVideosFrom(int position) override { received.push_back(position); }

    bool synced = true;
    int ids = 0;
    int capacity = 0;
    int layout = 4;
    int shown = 0;
    std::vector<int> received;
};
