// Opening a link to the loopback server: a slow server is still the server, a port nobody
// listens at is not.
#include "LoopbackLink.h"
#include "LoopbackWire.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace LoopbackWire;

namespace {

// A listening socket on 127.0.0.1 that takes one connection and answers its Hello after
// `delay`, as a loopback server does on a loaded machine.
class SlowServer
{
public:
    explicit SlowServer(std::chrono::milliseconds delay)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, delay] {
            const int peer = ::accept(m_fd, nullptr, nullptr);
            if (peer < 0)
                return;
            std::this_thread::sleep_for(delay);
            const QByteArray hello = Encode(Hello, EncodeServerHello(1500));
            (void)!::write(peer, hello.constData(), size_t(hello.size()));
            char buffer[64];
            while (::read(peer, buffer, sizeof(buffer)) > 0) {
            }
            ::close(peer);
        });
    }
    ~SlowServer()
    {
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

} // namespace

TEST(LoopbackLinkTest, AServerThatAnswersLateIsStillUsed)
{
    SlowServer server(std::chrono::milliseconds(1200));
    ASSERT_NE(server.Port(), 0);
    auto link = LoopbackLink::Open(QStringLiteral("127.0.0.1"), server.Port(), RoleClient);
    ASSERT_TRUE(link) << "a server that took the connection and answered after 1.2 s was "
                         "passed over for the embedded service";
    link->Close();
}

TEST(LoopbackLinkTest, NoServerListeningMeansNoLink)
{
    // A port that was just free: nothing listens there, so the connection is refused at once.
    uint16_t port = 0;
    {
        SlowServer probe(std::chrono::milliseconds(0));
        port = probe.Port();
    }
    ASSERT_NE(port, 0);
    EXPECT_FALSE(LoopbackLink::Open(QStringLiteral("127.0.0.1"), port, RoleClient));
}
