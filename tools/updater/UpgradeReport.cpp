/*
 * Turns the upgradeinfo section of an ini file into a plain-text summary and installs nothing; a
 * missing file or empty version gives an empty string, and any other outcome gives non-empty text,
 * so the result alone tells failure from success.
 */
#include "UpgradeReport.h"

#include "platform/Profile.h"

#include <QFileInfo>

// error must point to a string; it is written only on failure and left untouched on success.
QString DescribeUpgrade(const QString &iniPath, QString *error)
{
    if (!QFileInfo(iniPath).isFile()) {
        *error = QStringLiteral("no upgrade description at %1").arg(iniPath);
        return {};
    }
    const QString section = QStringLiteral("upgradeinfo");
    auto read = [&](const QString &key) {
        return Profile::GetPrivateProfileString(section, key, QString(), iniPath);
    };
    const QString version = read(QStringLiteral("version"));
    if (version.isEmpty()) {
        *error = QStringLiteral("%1 names no version").arg(iniPath);
        return {};
    }
    QString text;
    text += QStringLiteral("Would install version %1\n").arg(version);
    text += QStringLiteral("  package: %1\n").arg(read(QStringLiteral("localfile")));
    text += QStringLiteral("  package MD5: %1\n").arg(read(QStringLiteral("zipmd5")));
    text += QStringLiteral("  download: %1\n").arg(read(QStringLiteral("downloadUrl")));
    const int count = Profile::GetPrivateProfileInt(section, QStringLiteral("serverCount"), 0,
                                                    iniPath);
    text += QStringLiteral("  update servers: %1\n").arg(count);
    // Keys count from 1: with serverCount 2 this reads server1ip, then server2ip, and so on; zero
    // or less lists no servers.
    for (int n = 1; n <= count; ++n) {
        const QString prefix = QStringLiteral("server%1").arg(n);
        const bool hasPassword = !read(prefix + QStringLiteral("filepw")).isEmpty();
        // One arg() call fills all four markers in a single pass, so a percent sequence inside an
        // ini value is not substituted again.
        text += QStringLiteral("    %1:%2 guid %3%4\n")
                    .arg(read(prefix + QStringLiteral("ip")), read(prefix + QStringLiteral("port")),
                         read(prefix + QStringLiteral("guid")),
                         hasPassword ? QStringLiteral(" (file password set)") : QString());
    }
    text += QStringLiteral("There is no update server here: nothing was installed.\n");
    return text;
}
