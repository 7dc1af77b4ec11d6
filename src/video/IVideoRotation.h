#pragma once

#include <cstdint>

class IConfUserManager;

// A video rotation (the plain CVideoCycle or the automatic AutoCycleVideo) as the conference
// manager feeds it at log-in: the users-and-rights object, the interval and the participants
// that were there before the own user.
class IVideoRotation
{
public:
    virtual ~IVideoRotation() = default;

    // intervalMs is the configured interval; the rotation clamps it to its own range.
    virtual void SetUserManager(IConfUserManager *users, int intervalMs) = 0;
    virtual void AddUser(uint16_t userId) = 0;
};
