#pragma once

#include "interfaces/DsRecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The description of a newer client version, as the conference server's connection step
// reported it (XConfManager::GetUpgradeInfo): the version text and the download location
// (narrow, in the process-wide text mode), the package's MD5 text (narrow GBK) and the update
// servers.
struct ST_UPGRADE_INFO
{
    QByteArray version;
    QByteArray downloadUrl;
    QByteArray zipMd5;
    std::vector<ST_UPDATE_SERVER> servers;
};

// Writes upgrade.ini for the updater into updateDir (which ends in '/'): section
// "upgradeinfo" with "offline", "version", "localfile", "zipmd5", "downloadUrl",
// "serverCount" and per server n (from 1) "server<n>ip", "server<n>port", "server<n>filepw"
// and "server<n>guid". The file is made afresh and readable by its owner only, since it holds
// the servers' file passwords. Returns the file's path; empty when it cannot be written.
QString WriteUpgradeIniFile(const QString &updateDir, const ST_UPGRADE_INFO &info);
