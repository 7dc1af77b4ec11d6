/*
 * Connects to a server on this machine, exchanges Hello frames and then keeps one thread reading
 * what the server sends. Open does the handshake on the caller's thread, and the constructor
 * starts ReadLoop, which cuts the stream into frames for Dispatch. Call enters a request id in
 * m_pending, sends, and sleeps on m_replied until Dispatch stores the reply under that id or
 * Finish marks the link as ended. m_mutex guards the pending requests and the handlers,
 * m_sendMutex the writing side.
 */
#include "LoopbackLink.h"

#include "foundation/Log.h"
#include "platform/ThreadPriority.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

using namespace LoopbackWire;

namespace {

constexpr int kMaxPingMs = 2000;
constexpr int kHelloMs = 2000;        // a server that took the connection answers within this
constexpr int kSilenceMs = 15000;      // a server silent this long (pings included) is gone
// The server's Hello: header, type, magic, version, role, time-out.
constexpr std::size_t kServerHelloSize = kHeaderSize + 2 + 4 + 2 + 1 + 4;

// Takes localhost in any letter case or a dotted IPv4 address, and gives it in network order. No
// name is looked up, so any other host name fails in inet_pton.
bool IsLoopbackAddress(const QString &address, in_addr &out)
{
    const QString trimmed = address.trimmed();
    if (trimmed.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        out.s_addr = htonl(INADDR_LOOPBACK);
        return true;
    }
    if (inet_pton(AF_INET, trimmed.toLatin1().constData(), &out) != 1)
        return false;
    return (ntohl(out.s_addr) >> 24) == 127;
}

// A time-out and a poll error both give false. A signal restarts the wait with the full timeoutMs.
bool WaitFd(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & events);
}

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// makes a write to a closed connection return an error instead of raising SIGPIPE, which would by
// default end the process.
bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left) {
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

} // namespace

std::unique_ptr<LoopbackLink> LoopbackLink::Open(const QString &address, uint16_t port,
                                                 Role role, int timeoutMs)
{
    in_addr host{};
    if (port == 0 || !IsLoopbackAddress(address, host))
        return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = host;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof(to)) == 0;
    if (!ok && errno == EINPROGRESS && WaitFd(fd, POLLOUT, timeoutMs)) {
        // POLLOUT also comes when the connect has failed; SO_ERROR tells the two apart.
        int error = 0;
        socklen_t size = sizeof(error);
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (ok) {
        // The socket was non-blocking only to limit the connect. WriteAll takes EAGAIN as a
        // failure, so with a full send buffer a non-blocking socket would end the link.
        const int flags = ::fcntl(fd, F_GETFL);
        ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    }
    // Whatever answers must answer as a loopback server.
    ok = ok && WriteAll(fd, Encode(Hello, EncodeHello(role)));
    // ReadLoop starts with an empty reader of its own, so bytes read past the Hello into this one
    // would be lost.
    FrameReader reader;
    Frame frame;
    uint32_t serverTimeoutMs = 0;
    // A connection that is taken has a server behind it, which answers at once when the
    // machine is idle and may take seconds when it is loaded; running the embedded service
    // instead would leave this client alone in a world of its own.
    const int helloMs = std::max(timeoutMs, kHelloMs);
    // One deadline covers the whole answer: a Hello that comes in pieces gets no extra time for
    // each piece.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(helloMs);
    bool answered = false;
    while (ok && !answered) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitFd(fd, POLLIN, int(left.count())))
            break;
        char buffer[256];
        // Only the Hello frame is read here; anything after it stays in the socket.
        const ssize_t n = ::recv(fd, buffer, kServerHelloSize - std::size_t(reader.Pending()), 0);
        if (n <= 0)
            break;
        reader.Feed(buffer, std::size_t(n));
        const auto result = reader.Next(frame);
        if (result == FrameReader::Error)
            break;
        if (result == FrameReader::Got)
            answered = frame.type == Hello && DecodeServerHello(frame.payload, serverTimeoutMs);
    }
    if (!answered) {
        // ok is still true only when the connection was made and the client's Hello went out, so a
        // port where nothing listens gives null without a log line.
        if (ok)
            QV_LOG_WARN("loopback: %s:%d took the connection but did not answer as a loopback "
                        "server within %d ms; the service runs inside the client",
                        address.toLatin1().constData(), int(port), helloMs);
        ::close(fd);
        return nullptr;
    }
    QV_LOG_INFO("loopback: connected to the loopback server at %s:%d",
                address.toLatin1().constData(), int(port));
    return std::unique_ptr<LoopbackLink>(new LoopbackLink(fd, port, serverTimeoutMs));
}

// A time-out of 4000 ms gives a ping interval of 1000 ms; 60 ms would give 15, raised to 25, and
// 20000 ms would give 5000, cut to 2000.
LoopbackLink::LoopbackLink(int fd, uint16_t port, uint32_t serverTimeoutMs)
    : m_fd(fd)
    , m_port(port)
    // Four pings within the server's time-out.
    , m_pingMs(int(std::clamp<uint32_t>(serverTimeoutMs / 4, 25, kMaxPingMs)))
{
    m_reader = std::thread([this] { ReadLoop(); });
}

LoopbackLink::~LoopbackLink()
{
    Close();
    if (m_reader.joinable()) {
        if (m_reader.get_id() == std::this_thread::get_id())
            m_reader.detach();
        else
            m_reader.join();
    }
    ::close(m_fd);
}

void LoopbackLink::SetHandlers(Handlers handlers)
{
    std::lock_guard lock(m_mutex);
    m_handlers = std::move(handlers);
}

// Leaves the descriptor open, because another thread may still be using it and the system could
// reuse a closed number; the destructor closes it. The shutdown also wakes a reader waiting in
// poll.
void LoopbackLink::Close()
{
    if (!m_closed.exchange(true))
        ::shutdown(m_fd, SHUT_RDWR);
}

bool LoopbackLink::Send(uint16_t type, const QByteArray &payload)
{
    // The two extra bytes are the frame's type, which counts towards the limit. A payload that is
    // too long is refused, but the link stays open.
    if (m_closed.load() || payload.size() + 2 > qsizetype(kMaxFrameLength))
        return false;
    std::lock_guard lock(m_sendMutex);
    if (!WriteAll(m_fd, Encode(type, payload))) {
        // The frame may have been cut off halfway, and the server could not tell where the next
        // one starts.
        Close();
        return false;
    }
    return true;
}

bool LoopbackLink::Call(uint16_t type, const QByteArray &fields, int32_t &result,
                        QByteArray &answer, int timeoutMs)
{
    // The reply would come to this very thread: waiting for it would hold every request on
    // the link until the time-out.
    if (std::this_thread::get_id() == m_reader.get_id()) {
        QV_LOG_WARN("loopback: request %d made on the link's reader thread; refused", int(type));
        return false;
    }
    uint32_t id = 0;
    {
        // The empty entry must exist before the request goes out, since Dispatch drops a reply
        // whose id it does not find. With m_finished tested under the same lock, Finish either
        // stops this call here or wakes it later.
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return false;
        id = m_nextRequest++;
        m_pending[id];
    }
    Writer w;
    w.U32(id);
    const bool sent = Send(type, w.Data() + fields);
    std::unique_lock lock(m_mutex);
    if (sent) {
        // The wait releases m_mutex, which Dispatch needs to store the reply. A reply wakes all
        // callers, and each sleeps on until its own entry is filled.
        m_replied.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_finished || m_pending[id].has_value();
        });
    }
    // Erased whether or not a reply came, so a request that timed out leaves nothing behind and
    // its late reply is ignored.
    const auto reply = std::move(m_pending[id]);
    m_pending.erase(id);
    if (!reply)
        return false;
    result = reply->first;
    answer = reply->second;
    return true;
}

void LoopbackLink::ReadLoop()
{
    // The others' voices arrive here: a reader held up on a busy machine is a gap on the
    // speaker. What it reads it only hands on (pictures are decoded elsewhere).
    ThreadPriority::RaiseForSound();
    FrameReader reader;
    auto lastHeard = std::chrono::steady_clock::now();
    auto lastPing = lastHeard;
    std::vector<char> buffer(64 * 1024);
    while (!m_closed.load()) {
        // The wait is capped so that the silence and ping checks below run even when nothing
        // arrives: a ping interval of 2000 ms waits 500 ms at a time, one of 25 ms waits 25.
        if (WaitFd(m_fd, POLLIN, std::min(500, m_pingMs))) {
            const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            lastHeard = std::chrono::steady_clock::now();
            reader.Feed(buffer.data(), std::size_t(n));
            Frame frame;
            QString error;
            FrameReader::Result result;
            // One read may bring several frames or a piece of one; the piece stays in the reader
            // until later bytes complete it.
            while ((result = reader.Next(frame, &error)) == FrameReader::Got)
                Dispatch(frame);
            if (result == FrameReader::Error) {
                QV_LOG_WARN("loopback: malformed frame from the server (%s); closing",
                            error.toUtf8().constData());
                break;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastHeard > std::chrono::milliseconds(kSilenceMs)) {
            QV_LOG_WARN("loopback: the server stopped answering; closing");
            break;
        }
        if (now - lastPing > std::chrono::milliseconds(m_pingMs)) {
            lastPing = now;
            // A failed write closes the link inside Send, and the loop then ends at its test of
            // m_closed.
            Send(Ping, {});
        }
    }
    Close();
    Finish();
}

// A return means the frame was dealt with; a break leads to the closing lines at the bottom.
// Handlers are copied under m_mutex and called without it, so they may use Send or SetHandlers.
// They run on the reader thread, so a slow one delays the frames behind it.
void LoopbackLink::Dispatch(const Frame &frame)
{
    switch (frame.type) {
    case Ping:
        if (!frame.payload.isEmpty())
            break;
        return;
    case Reply: {
        Reader r(frame.payload);
        const uint32_t id = r.U32();
        const int32_t result = r.I32();
        if (r.Failed())
            break;
        std::lock_guard lock(m_mutex);
        auto it = m_pending.find(id);
        // The id and the result take the first 8 bytes: a payload of 20 bytes leaves an answer of
        // 12. No entry means that the caller has given up.
        if (it != m_pending.end())
            it->second = std::make_pair(result, frame.payload.mid(8));
        m_replied.notify_all();
        return;
    }
    case Command: {
        Reader r(frame.payload);
        CsCommandEntry entry;
        entry.code = r.U32();
        entry.value = r.U32();
        const QByteArray block = r.Bytes(0xFFFFFF);
        if (!r.Done())
            break;
        entry.block.assign(block.begin(), block.end());
        std::function<void(CsCommandEntry)> handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_handlers.command;
        }
        if (handler)
            handler(std::move(entry));
        return;
    }
    case Media: {
        MediaHeader header;
        QByteArray data;
        if (!DecodeMedia(frame.payload, header, data))
            break;
        std::function<void(const MediaHeader &, const QByteArray &)> handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_handlers.media;
        }
        if (handler)
            handler(header, data);
        return;
    }
    case ImEvent:
    case ConfRecord:
    case DocEvent:
    case FsEvent: {
        std::function<bool(uint16_t, const QByteArray &)> handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_handlers.event;
        }
        // Without a handler nobody listens: the event is dropped, not a fault.
        if (!handler || handler(frame.type, frame.payload))
            return;
        break;
    }
    default:
        break;
    }
    // Anything else is a fault of the server: the link goes, as a broken connection would.
    QV_LOG_WARN("loopback: malformed frame of type %d from the server; closing",
                int(frame.type));
    Close();
}

// Wakes each waiting Call, so that one without a reply returns false now and not at its time-out.
// The closed handler runs after the lock is released and may call back into the link.
void LoopbackLink::Finish()
{
    std::function<void()> closed;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        closed = m_handlers.closed;
        m_replied.notify_all();
    }
    if (closed)
        closed();
}
