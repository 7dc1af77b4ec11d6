#include "LoopbackServer.h"
#include "LoopbackService.h"
#include "LoopbackWire.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace LoopbackWire;

namespace {

// Longer than any wait of a healthy server on a loaded machine; past it the server is stuck.
constexpr int kStuckMs = 20000;

// One end of a TCP connection to the server on 127.0.0.1, closed with its owner.
class Peer
{
public:
    explicit Peer(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const auto *to = reinterpret_cast<const sockaddr *>(&address);
        if (m_fd < 0 || ::connect(m_fd, to, sizeof(address)) != 0) {
            std::perror("fuzz_server: connect");
            std::abort();
        }
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~Peer() { Close(); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Writes everything, letting the server read while the socket's buffer is full; false
    // when the server has closed the connection.
    bool Write(const QByteArray &bytes, const std::function<void()> &pump)
    {
        qsizetype at = 0;
        while (m_fd >= 0 && at < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + at, std::size_t(bytes.size() - at),
                                     MSG_NOSIGNAL);
            if (n > 0) {
                at += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                Drain();
                pump();
            } else {
                return false;
            }
        }
        return m_fd >= 0;
    }

    // Reads what the server sent (kept when `keep`, else thrown away).
    void Drain(QByteArray *keep = nullptr)
    {
        char buffer[16384];
        for (;;) {
            const ssize_t n = m_fd >= 0 ? ::recv(m_fd, buffer, sizeof(buffer), 0) : -1;
            if (n <= 0)
                return;
            if (keep)
                keep->append(buffer, n);
        }
    }

private:
    int m_fd = -1;
};

// The loopback server of this process on a free port of 127.0.0.1, with the shipped scenario,
// and one greeted client (the witness) that stays connected across all inputs: whatever an
// input does to its own connections, the witness must still be answered afterwards.
class FuzzServer
{
public:
    static FuzzServer &Instance()
    {
        static FuzzServer server;
        return server;
    }

    uint16_t Port() const { return m_server.Ports().front(); }
    // The port as an IM log-in names it (i32 little endian).
    QByteArray PortBytes() const
    {
        Writer w;
        w.I32(Port());
        return w.Data();
    }
    LoopbackServer &Server() { return m_server; }

    void Pump()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // After a frame: the service runs what it was asked to do at once, the server forwards
    // the command entries that came of it.
    void Settle()
    {
        Pump();
        LoopbackService::Instance().WaitIdle(1, 100);
        m_server.Pump();
        Pump();
    }

    // Pumps until `done` holds; a server that does not get there in kStuckMs is a fault.
    void PumpUntil(const std::function<bool()> &done, const char *what)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > kStuckMs) {
                std::fprintf(stderr, "fuzz_server: stuck waiting for %s\n", what);
                std::abort();
            }
            Pump();
        }
    }

    // The server still serves: the witness's ping is answered.
    void CheckWitness()
    {
        const QByteArray pong = Encode(Ping, {});
        if (!m_witness->Write(pong, [this] { Pump(); })) {
            std::fprintf(stderr, "fuzz_server: the witness's connection was closed\n");
            std::abort();
        }
        QByteArray got;
        PumpUntil([&] {
            m_witness->Drain(&got);
            return got.endsWith(pong);
        }, "the witness's ping");
    }

private:
    static ServerOptions Options()
    {
        ServerOptions options;
        options.port = 0;
        // Nobody falls silent within one input; the witness stays.
        options.timeoutMs = 600000;
        return options;
    }

    FuzzServer()
        : m_app(m_argc, m_argv)
        , m_server(Options())
    {
        std::signal(SIGPIPE, SIG_IGN);
        if (!m_server.Start())
            std::abort();
        m_witness = std::make_unique<Peer>(Port());
        m_witness->Write(Encode(Hello, EncodeHello(RoleClient)), [this] { Pump(); });
        PumpUntil([this] { return m_server.ConnectionCount() == 1; }, "the witness's accept");
        CheckWitness();
    }

    // As the server program: the store lays converted texts out with fonts, on no display.
    static int OffscreenArgc(int argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    int m_argc = OffscreenArgc(1);
    char m_name[16] = "fuzz_server";
    char *m_argv[2] = {m_name, nullptr};
    QGuiApplication m_app;
    LoopbackServer m_server;
    std::unique_ptr<Peer> m_witness;
};

// The frame types an input record names by its index; a larger index is taken as the type
// itself (types the server does not know). Index 0 writes the record's bytes as they are.
constexpr uint16_t kTypes[] = {
    0,           Hello,           Ping,           CsConnect,     CsLogin,       CsLogout,
    CsSendData,  CsWriteConfData, CsApplyFloor,   CsAwardSpeak,  CsApplyChair,  CsUserRecords,
    DsConfList,  DsServerList,    ImLogin,        ImLogout,      DsImServer,    WebCall,
    ImInviteUsers, ImRefuse,      CsBroadcast,    CsMediaRequest, Control,      DocLogin,
    DocLogout,   CsMakePresenter, CsWriteUserData, SpeedProbe,   Media,         CsSetLock,
    CsSetMode,   CsRollCall,      DocEvent,       FsNewFolder,   FsRename,      FsMove,
    FsDelete,    FsUpload,        FsRead,         FsList,        Reply,         Command,
    ImEvent,     ConfRecord,      FsEvent,        CsGiveUpChair, CsRemoveUser,
};
constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// The shipped scenario's IM port as an IM log-in names it (i32 8877): in an input it stands
// for the port this server listens on (the scenario's servers are moved there), so that an
// input that logs in to IM does so in every run.
const QByteArray kScenarioImPort = QByteArrayLiteral("\xad\x22\x00\x00");

// How the harness greets a connection before the input's records: not at all, as a
// client, or as a test's control connection.
QByteArray Greeting(uint8_t pick)
{
    switch (pick & 3) {
    case 1:
    case 3:
        return Encode(Hello, EncodeHello(RoleClient));
    case 2:
        return Encode(Hello, EncodeHello(RoleControl));
    default:
        return {};
    }
}

} // namespace

// Hides what the server writes to stderr for every connection (libFuzzer keeps its own
// output and the sanitizers' reports on a copy of stderr), so that a long run stays readable.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> arguments(*argv, *argv + *argc);
    static char quiet[] = "-close_fd_mask=2";
    arguments.insert(arguments.begin() + 1, quiet);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

// Two connections to the loopback server, fed frame by frame as from their sockets. The
// first byte greets them (bits 0-1 the first, bits 2-3 the second: none, client, control);
// then records follow: a byte whose bit 0 picks the connection and whose other bits the
// frame type (see kTypes), a u16 little-endian length and that many payload bytes (fewer at
// the end of the input; the i32 8877 in them is this server's port). The server reads each
// frame through its own dispatch; a malformed one closes only its connection. At the end both
// connections close, the server must have let go of them, must still answer the witness, and
// the scenario is loaded again for the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FuzzServer &fuzz = FuzzServer::Instance();
    LoopbackServer &server = fuzz.Server();
    const auto pump = [&fuzz] { fuzz.Pump(); };
    {
        Peer peers[2] = {Peer(fuzz.Port()), Peer(fuzz.Port())};
        fuzz.PumpUntil([&] { return server.ConnectionCount() == 3; }, "the accepts");
        peers[0].Write(Greeting(data[0]), pump);
        peers[1].Write(Greeting(data[0] >> 2), pump);
        std::size_t at = 1;
        while (at + 3 <= size) {
            const uint8_t head = data[at];
            const std::size_t length =
                std::min<std::size_t>(data[at + 1] | std::size_t(data[at + 2]) << 8, size - at - 3);
            QByteArray payload(reinterpret_cast<const char *>(data + at + 3), qsizetype(length));
            payload.replace(kScenarioImPort, fuzz.PortBytes());
            at += 3 + length;
            const std::size_t index = head >> 1;
            const uint16_t type = index < kTypeCount ? kTypes[index] : uint16_t(index);
            Peer &peer = peers[head & 1];
            peer.Write(index == 0 ? payload : Encode(type, payload), pump);
            peer.Drain();
            fuzz.Settle();
        }
        peers[0].Drain();
        peers[1].Drain();
    }
    fuzz.PumpUntil([&] { return server.ConnectionCount() == 1; }, "the closed connections");
    fuzz.CheckWitness();
    if (!server.Reload())
        std::abort();
    return 0;
}
