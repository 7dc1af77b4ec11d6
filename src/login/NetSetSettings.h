#pragma once

#include <QString>

#include <array>

// The server choice of the log-in: the service's list of up to three data servers (type 0)
// or one address of the user's own (type 1), kept in the section "login" of Client.ini, and
// the text of addresses the log-in connects to.
class CNetSetSettings
{
public:
    enum ServerType { TypeList = 0, TypeOwn = 1 };
    static constexpr int kServerCount = 3;
    static constexpr int kMaxServerLength = 256;

    explicit CNetSetSettings(const QString &iniPath);

    // Reads the servers (trimmed) and the type; any stored type other than 0 counts as 1.
    void Load();
    // Writes the three list servers (trimmed).
    void SaveServers();
    // Writes the list servers and the type; the own address only when it is chosen.
    void SaveAll();

    // The addresses to connect to, joined by ";": the own address for type 1, else the list
    // in order, where an empty first server leaves a leading ";" and later empty ones are
    // skipped. Empty when nothing is set.
    QString GetServerList() const;

    QString Server(int index) const { return m_servers[std::size_t(index)]; }
    void SetServer(int index, const QString &address) { m_servers[std::size_t(index)] = address; }
    QString OwnServer() const { return m_strServerSelf; }
    void SetOwnServer(const QString &address) { m_strServerSelf = address; }
    int GetServerType() const { return m_nServerType; }
    void SetServerType(int type) { m_nServerType = type == TypeList ? TypeList : TypeOwn; }

    // Writes the camera mode (1 one camera, 0 all cameras) to [appinfo] and to the settings
    // block of the process.
    void SaveVideoCapMode(int mode);

private:
    QString m_strIniPath;
    std::array<QString, kServerCount> m_servers;
    QString m_strServerSelf;
    int m_nServerType = TypeList;
};
