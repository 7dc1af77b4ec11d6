#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

// One user of the booking's participant and administrator choices.
struct SelectUserInfo
{
    QString name;
    uint32_t userId = 0;
};

// Users by web id, in id order.
using SelectUserSet = std::map<uint32_t, std::shared_ptr<SelectUserInfo>>;

// The choices of one booking, kept by the booking page and changed by the user picker.
struct BookingMembers
{
    SelectUserSet participants;
    SelectUserSet admins;
    // Users taken off the participant side in the picker; they leave the administrators too.
    SelectUserSet removed;
};
