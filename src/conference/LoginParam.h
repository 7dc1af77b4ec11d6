#pragma once

#include "interfaces/RecordText.h"

#include <QString>

#include <cstdint>

// The log-in record: filled from the command line or by the log-in form and copied by value
// into the conference-entry handler. Text fields are bounded and always keep a terminator.
struct ST_LOGIN_PARAM
{
    uint8_t type = 0;               // log-in type, passed to the data server unchanged
    char16_t server[260] = {};      // data-server address (dotted after resolution)
    char16_t userName[64] = {};     // log-in name
    char16_t password[32] = {};     // password as typed; digested where it is sent
    int32_t conferenceId = 0;       // conference to enter at once; 0 for none

    QString Server() const { return RecordText::Wide(server); }
    QString UserName() const { return RecordText::Wide(userName); }
    QString Password() const { return RecordText::Wide(password); }
    void SetServer(const QString &text) { RecordText::SetWide(server, text); }
    void SetUserName(const QString &text) { RecordText::SetWide(userName, text); }
    void SetPassword(const QString &text) { RecordText::SetWide(password, text); }
};

// The longest texts the fields hold (one position stays for the terminator).
inline constexpr int kLoginServerMax = 259;
inline constexpr int kLoginUserNameMax = 63;
inline constexpr int kLoginPasswordMax = 31;
