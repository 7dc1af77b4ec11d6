#pragma once

#include <cstdint>

// Second ids of participants (ST_USER_ITEM_DEPT) and roll-call member ids from here up belong
// to anonymous participants: joined without an account.
constexpr uint32_t kFirstAnonymousId = 0x80000001u;
