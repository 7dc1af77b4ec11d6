/*
 * Loads the server choice from the INI file into members and writes it back on a save call. The
 * setters change memory only. GetServerList builds its text from the members, so edits that were
 * not saved count too.
 */
#include "login/NetSetSettings.h"

#include "foundation/AppSettings.h"
#include "platform/Profile.h"

namespace {

const QString kSection = QStringLiteral("login");

// Keys count from 1: index 0 stands for server1, index 2 for server3.
QString ServerKey(int index)
{
    return QStringLiteral("server%1").arg(index + 1);
}

} // namespace

CNetSetSettings::CNetSetSettings(const QString &iniPath) : m_strIniPath(iniPath) {}

void CNetSetSettings::Load()
{
    for (int i = 0; i < kServerCount; ++i) {
        // The cut to 256 characters comes before the trim, so leading blanks use up part of the
        // limit.
        m_servers[std::size_t(i)] =
            Profile::GetPrivateProfileString(kSection, ServerKey(i), QString(), m_strIniPath)
                .left(kMaxServerLength)
                .trimmed();
    }
    SetServerType(Profile::GetPrivateProfileInt(kSection, QStringLiteral("ServerType"), TypeList,
                                                m_strIniPath));
    m_strServerSelf = Profile::GetPrivateProfileString(kSection, QStringLiteral("serverself"),
                                                       QString(), m_strIniPath)
                          .left(kMaxServerLength)
                          .trimmed();
}

void CNetSetSettings::SaveServers()
{
    for (int i = 0; i < kServerCount; ++i) {
        QString &server = m_servers[std::size_t(i)];
        server = server.trimmed();
        Profile::WritePrivateProfileString(kSection, ServerKey(i), server, m_strIniPath);
    }
}

void CNetSetSettings::SaveAll()
{
    SaveServers();
    Profile::WritePrivateProfileString(kSection, QStringLiteral("ServerType"),
                                       QString::number(m_nServerType), m_strIniPath);
    // With the list chosen, an edited own address stays in memory and the file keeps the earlier
    // one.
    if (m_nServerType == TypeOwn) {
        m_strServerSelf = m_strServerSelf.trimmed();
        Profile::WritePrivateProfileString(kSection, QStringLiteral("serverself"),
                                           m_strServerSelf, m_strIniPath);
    }
}

QString CNetSetSettings::GetServerList() const
{
    if (m_nServerType == TypeOwn)
        return m_strServerSelf.trimmed();
    QString list = m_servers[0].trimmed();
    for (int i = 1; i < kServerCount; ++i) {
        const QString server = m_servers[std::size_t(i)].trimmed();
        // The two-argument arg fills both places in one pass, so a percent sequence inside an
        // address is not taken for a place marker. Servers "a", "", "c" give "a;c".
        if (!server.isEmpty())
            list = QStringLiteral("%1;%2").arg(list, server);
    }
    return list;
}

void CNetSetSettings::SaveVideoCapMode(int mode)
{
    g_AppInfo.bVideoCapMode = mode ? 1 : 0;
    Profile::WritePrivateProfileString(QStringLiteral("appinfo"), QStringLiteral("bVideoCapMode"),
                                       QString::number(g_AppInfo.bVideoCapMode), m_strIniPath);
}
