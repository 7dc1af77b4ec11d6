#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QSocketNotifier;

// A Unix-domain socket in the file system on which other processes of the same user leave a
// line each: a sender connects, writes its line and closes. Only the C library and the event
// loop's socket notifiers: no network library comes with it. Connections of other users are
// closed unread.
class CLocalMessageServer : public QObject
{
public:
    using LineReceived = std::function<void(const QByteArray &line)>;

    CLocalMessageServer() = default;
    ~CLocalMessageServer() override;

    CLocalMessageServer(const CLocalMessageServer &) = delete;
    CLocalMessageServer &operator=(const CLocalMessageServer &) = delete;

    // Listens at path (its owner alone may connect), removing a socket left there by a process
    // that ended first; false with ErrorString() when it cannot.
    bool Listen(const QString &path);
    // Stops listening and removes the socket file.
    void Close();
    bool IsListening() const { return m_fd >= 0; }
    QString ErrorString() const { return m_strError; }

    // Called on the server's thread with each sender's line (without its line end).
    void SetOnLineReceived(LineReceived received) { m_onLineReceived = std::move(received); }

    // Connects to the server at path and writes line; false when nobody listens there or the
    // line could not be written within timeoutMs.
    static bool Send(const QString &path, const QByteArray &line, int timeoutMs);

    // The longest line taken; a sender that writes more is cut off.
    static constexpr qsizetype kMaxLine = 256;

private:
    struct Connection
    {
        QSocketNotifier *notifier = nullptr;
        QByteArray data;
    };

    void AcceptPending();
    void ReadFrom(int fd);
    void Drop(int fd);

    int m_fd = -1;
    QByteArray m_path;
    QSocketNotifier *m_acceptNotifier = nullptr;
    std::map<int, Connection> m_connections;
    QString m_strError;
    LineReceived m_onLineReceived;
};
