#pragma once

#include "interfaces/CsRecords.h"
#include "interfaces/DsRecords.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class IConfUserManager;
struct ST_CONF_INFO;

// What one conference log-in brought back from the conference-server library, before the
// conference manager takes any of it over. A log-in made beside the UI thread (the reconnect)
// fills one on its thread and hands it to the UI thread, which applies it: the manager's state
// is written by the UI thread alone.
struct ConfLoginRecord
{
    // 0 logged in; a negative connection result; a refusal code of the library.
    int result = -1;
    uint16_t detail = 0;   // the seconds of a refusal for now

    // The connection step: whether the library was asked, its result (0 connected with the same
    // version, -4 another version, else the library's negative result) and what the server
    // answered.
    bool connectAsked = false;
    int connectResult = -1;
    bool otherVersion = false;
    int serverCount = 0;
    QByteArray serverVersion;
    QByteArray updateUrl;
    QByteArray updateDigest;
    std::vector<ST_UPDATE_SERVER> updateServers;
    // The library's session was replaced (its log-in was tried): the old command queue is gone.
    bool sessionReplaced = false;

    // The session of a log-in that succeeded.
    IConfUserManager *userManager = nullptr;
    const ST_CONF_INFO *confInfo = nullptr;
    ST_CONF_LOGIN_INFO loginInfo{};
};
