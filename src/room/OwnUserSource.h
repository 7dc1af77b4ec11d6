#pragma once

#include "platform/WinTypes.h"

#include <QString>

// What the own-user card shows, as the room controller keeps it.
struct OwnUserCardValues
{
    QString displayName;     // the own display name
    int loginKind = 0;       // 2: logged in with an account, whose fields the card shows
    QString account;         // the account name
    int number = 0;          // the conference number
    QString text;            // the conference name
    QString shortText;       // the participant count, shown cut to four characters
};

// Where the own-user card reads its values and which window ends the program. The room
// controller implements it.
class IOwnUserSource
{
public:
    virtual ~IOwnUserSource() = default;

    virtual OwnUserCardValues GetOwnUserCardValues() const = 0;
    // The start-up window: its closing ends the program. Null when there is none.
    virtual HWND GetStartupWindow() const = 0;
};
