/*
 * Turns an upgrade description into the ini file that the updater reads. The keys are first
 * gathered as name and value pairs, then written one by one into a partial file, which takes the
 * final name only when every write has succeeded. A failure on the way is logged and answered with
 * an empty path, so a non-empty result means a complete file.
 */
#include "conference/UpgradeInfo.h"

#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "foundation/UuidText.h"
#include "interfaces/RecordText.h"
#include "platform/Profile.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString WriteUpgradeIniFile(const QString &updateDir, const ST_UPGRADE_INFO &info)
{
    const QString path = updateDir + QStringLiteral("upgrade.ini");
    // Written whole under another name and then renamed over the old file, so that the
    // updater never reads half of it after a crash.
    const QString partPath = path + QStringLiteral(".part");
    QFile file(partPath);
    // Made afresh with owner-only permissions before anything is written into it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly)) {
        QV_LOG_WARN("cannot create %s: %s", qUtf8Printable(path),
                    qUtf8Printable(file.errorString()));
        return {};
    }
    // Closed here because the profile writer opens the file by its path; the object stays in use
    // for setting permissions.
    file.close();
    if (!file.setPermissions(kOwnerOnly)) {
        QV_LOG_WARN("cannot restrict the permissions of %s", qUtf8Printable(path));
        return {};
    }

    std::vector<std::pair<QString, QString>> keys = {
        {QStringLiteral("offline"), QStringLiteral("0")},
        {QStringLiteral("version"), CTextConvert::ToCString(info.version)},
        {QStringLiteral("localfile"), updateDir + QStringLiteral("upgrade.zip")},
        {QStringLiteral("zipmd5"), CTextConvert::GbkToWide(info.zipMd5)},
        {QStringLiteral("downloadUrl"), CTextConvert::ToCString(info.downloadUrl)},
        {QStringLiteral("serverCount"), QString::number(info.servers.size())},
    };
    int n = 0;
    // Numbering starts at 1, so a second server gives server2ip, server2port, server2filepw and
    // server2guid; with no servers only serverCount=0 is written.
    for (const ST_UPDATE_SERVER &server : info.servers) {
        ++n;
        QvUuid uuid{};
        // Copies the raw id bytes into a typed value, so server.uuid must hold at least
        // sizeof(QvUuid) bytes.
        std::memcpy(&uuid, server.uuid, sizeof(uuid));
        QString guid;
        UuidToCString(uuid, &guid);
        keys.emplace_back(QStringLiteral("server%1ip").arg(n),
                          CTextConvert::GbkToWide(RecordText::Narrow(server.address)));
        keys.emplace_back(QStringLiteral("server%1port").arg(n), QString::number(server.port));
        keys.emplace_back(QStringLiteral("server%1filepw").arg(n),
                          QString::number(server.filePassword));
        keys.emplace_back(QStringLiteral("server%1guid").arg(n), guid);
    }
    const QString section = QStringLiteral("upgradeinfo");
    for (const auto &[key, value] : keys) {
        // A single failed key gives up the whole file, and an existing upgrade.ini stays
        // untouched.
        if (!Profile::WritePrivateProfileString(section, key, value, partPath)) {
            QV_LOG_WARN("cannot write %s of %s", qUtf8Printable(key), qUtf8Printable(partPath));
            QFile::remove(partPath);
            return {};
        }
    }
    // The replacement file of each write must keep the restriction too.
    file.setPermissions(kOwnerOnly);
    // Both names lie in updateDir, so the rename stays within one directory and replaces the old
    // file in a single step.
    if (std::rename(QFile::encodeName(partPath).constData(),
                    QFile::encodeName(path).constData()) != 0) {
        QV_LOG_WARN("cannot rename %s to %s", qUtf8Printable(partPath), qUtf8Printable(path));
        QFile::remove(partPath);
        return {};
    }
    return path;
}
