#pragma once

// The media manager over the media library. This least form only marks the place of the
// process-wide singleton between the controller and the exit; the media work comes with the
// media manager proper, which replaces it.
class XMediaManager
{
public:
    XMediaManager();
    ~XMediaManager();

    XMediaManager(const XMediaManager &) = delete;
    XMediaManager &operator=(const XMediaManager &) = delete;
};
