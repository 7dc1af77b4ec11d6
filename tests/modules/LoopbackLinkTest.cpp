// Opening a link to the loopback server: a slow server is still the server, a port nobody
// listens at is not.
#include "LoopbackLink.h"
#include "LoopbackWire.h"

#include "common/ListeningSocket.h"

#include <gtest/gtest.h>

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
        if (m_listener.Port() == 0)
            return;
        m_thread = std::thread([this, delay] {
            const int peer = ::accept(m_listener.Fd(), nullptr, nullptr);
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
        ::shutdown(m_listener.Fd(), SHUT_RDWR);   // ends a waiting accept
        if (m_thread.joinable())
            m_thread.join();
    }
    uint16_t Port() const { return m_listener.Port(); }

private:
    ListeningSocket m_listener;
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
