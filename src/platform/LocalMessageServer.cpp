/*
 * Receives one line per connection over a Unix socket, and sends one. Listen() binds the socket
 * and sets a notifier on it; AcceptPending() takes the waiting connections, checks the peer's user
 * and gives each accepted one its own notifier; ReadFrom() gathers bytes in m_connections until a
 * line end, the end of the stream or too many bytes, and drops the connection before it hands on
 * the line. The server's descriptors do not block, so this runs on the event loop without waiting
 * for a sender. Send() is the blocking client side and needs no server object.
 */
#include "platform/LocalMessageServer.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kBacklog = 16;

// The socket address of path; false when the path does not fit into one.
bool AddressOf(const QByteArray &path, sockaddr_un *address)
{
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // The size must stay below that of sun_path, to leave room for the closing zero from memset:
    // with Linux's 108 bytes, a path of 107 fits and one of 108 does not.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

QString ErrnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

// The kernel supplies the peer's credentials, the sender does not state them. A failed query
// counts as another user.
bool FromThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
           && peer.uid == ::geteuid();
}

} // namespace

CLocalMessageServer::~CLocalMessageServer()
{
    Close();
}

bool CLocalMessageServer::Listen(const QString &path)
{
    // A second Listen() gives up the earlier socket first, so after a failure the server listens
    // nowhere.
    Close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address;
    if (!AddressOf(name, &address)) {
        m_strError = QStringLiteral("socket path too long: %1").arg(path);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_strError = ErrnoText("socket");
        return false;
    }
    ::unlink(name.constData());
    // The mode is set before listen(): until then connections are refused, so the first one
    // already meets the restricted mode.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kBacklog) != 0) {
        // Taken before close(), which may change errno.
        m_strError = ErrnoText("listen");
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = name;
    m_acceptNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, [this] { AcceptPending(); });
    return true;
}

void CLocalMessageServer::Close()
{
    // Drop() erases the entry, so the loop starts from the new first one each time.
    while (!m_connections.empty())
        Drop(m_connections.begin()->first);
    if (m_fd < 0)
        return;
    // Disabled before its descriptor is closed, so that the event loop does not watch a closed
    // number.
    m_acceptNotifier->setEnabled(false);
    m_acceptNotifier->deleteLater();
    m_acceptNotifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_path.constData());
    m_path.clear();
}

void CLocalMessageServer::AcceptPending()
{
    for (;;) {
        // Repeated until accept4() fails, normally with EAGAIN once the queue is empty.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!FromThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        m_connections[fd].notifier = notifier;
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { ReadFrom(fd); });
        // A sender that wrote before it was accepted is read at once.
        ReadFrom(fd);
    }
}

void CLocalMessageServer::ReadFrom(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    char buffer[kMaxLine];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0) {
            it->second.data.append(buffer, got);
            const qsizetype end = it->second.data.indexOf('\n');
            // Without a line end, 256 gathered bytes still wait for more, while 257 end the
            // connection and no line is passed on.
            if (end < 0 && it->second.data.size() <= kMaxLine)
                continue;
            const QByteArray line = end < 0 ? QByteArray() : it->second.data.left(end);
            // Dropped before the callback, which may therefore call Close(): `line` is a copy and
            // `it` is not used again.
            Drop(fd);
            if (end >= 0 && m_onLineReceived)
                m_onLineReceived(line);
            return;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing more for now: the part gathered stays in the entry until the notifier fires
        // again.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The sender closed (or failed) before a line end: what it wrote is its line.
        const QByteArray line = it->second.data;
        Drop(fd);
        // A sender that closes without writing causes no call, whereas a lone line end delivers an
        // empty line.
        if (!line.isEmpty() && m_onLineReceived)
            m_onLineReceived(line);
        return;
    }
}

void CLocalMessageServer::Drop(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    // The notifier may be the one whose signal is being delivered: it goes when that is over.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    // Erased before close(), since the system may give the closed number to a new connection, and
    // the number is the map's key.
    m_connections.erase(it);
    ::close(fd);
}

bool CLocalMessageServer::Send(const QString &path, const QByteArray &line, int timeoutMs)
{
    sockaddr_un address;
    if (!AddressOf(QFile::encodeName(path), &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Both the connection (a full backlog) and the writing wait at most timeoutMs.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    QByteArray data = line;
    if (!data.endsWith('\n'))
        data.append('\n');
    for (qsizetype done = 0; sent && done < data.size();) {
        // One call may take only part of the data, so the next goes on from `done`. Without
        // MSG_NOSIGNAL, a server that closed early would raise SIGPIPE here.
        const ssize_t wrote = ::send(fd, data.constData() + done, size_t(data.size() - done),
                                     MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        sent = wrote > 0;
        done += sent ? wrote : 0;
    }
    ::close(fd);
    // True means that the system took all the bytes, not that the server has handled the line.
    return sent;
}
