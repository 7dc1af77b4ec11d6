#pragma once

#include <cstdint>
#include <memory>

// A user as the IM side knows him: the IM user id (the participant's second id), the online
// flag, his department and his display name. Entries live only inside the process and are
// shared between the controller's list of present users and the call-out dialog.
struct ST_IM_USERINFO
{
    uint32_t userId = 0;
    uint8_t online = 0;
    uint32_t deptId = 0;
    char16_t name[32] = {}; // UTF-16, terminated unless all 32 units are used
};

using ImUserInfoPtr = std::shared_ptr<ST_IM_USERINFO>;
