// How long the loopback server keeps a conference's shared documents: through a dropped line
// and while anyone is still in the conference, not after the last participant left.
#include "LoopbackServerProcess.h"

#include "LoopbackDocKeeper.h"
#include "LoopbackRemote.h"

#include "foundation/Md5Hex.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

constexpr uint32_t kConf = 10001;
constexpr uint32_t kView = 7;

QByteArray DocEvent(LoopbackDocKeeper::Kind kind, uint32_t view, uint32_t value)
{
    LoopbackWire::Writer w;
    w.U8(kind);
    w.U32(view);
    w.U32(value);
    return w.Data();
}

// One participant's connection, logged in to the conference and its documents, keeping the
// document events the server pushes.
struct Participant
{
    std::unique_ptr<LoopbackLink> link;
    std::mutex mutex;
    std::vector<QByteArray> events;

    bool Enter(uint16_t port, const char *name, const char *password)
    {
        link = LoopbackLink::Open(QStringLiteral("127.0.0.1"), port, LoopbackWire::RoleClient,
                                  5000);
        if (!link)
            return false;
        {
            std::lock_guard lock(mutex);
            events.clear();
        }
        LoopbackLink::Handlers handlers;
        handlers.event = [this](uint16_t type, const QByteArray &payload) {
            if (type == LoopbackWire::DocEvent) {
                std::lock_guard lock(mutex);
                events.push_back(payload);
            }
            return true;
        };
        link->SetHandlers(std::move(handlers));
        uint16_t detail = 0;
        uint16_t userId = 0;
        ST_CONF_LOGIN_INFO info{};
        ST_CONF_INFO conf{};
        return LoopbackRemote::CsLogin(*link, kConf, QString::fromLatin1(name),
                                       MD5HexString(password), 0, detail, userId, info, conf)
                   == 0
               && LoopbackRemote::DocLogin(*link, kConf) == 0;
    }
    // Opens the view and turns it to page 3.
    bool Share()
    {
        return link->Send(LoopbackWire::DocEvent, DocEvent(LoopbackDocKeeper::Open, kView, 0))
               && link->Send(LoopbackWire::DocEvent, DocEvent(LoopbackDocKeeper::Page, kView, 3));
    }
    std::vector<QByteArray> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

class LoopbackServerDocsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start(10000)) << m_server.Log().constData();
        m_control = m_server.Control();
        ASSERT_TRUE(m_control);
    }
    void TearDown() override
    {
        m_control.reset();
        EXPECT_TRUE(m_server.Stop()) << m_server.Log().constData();
    }

    // The view and its page reach a participant entering now, within a while.
    bool Shown(Participant &p)
    {
        const std::vector<QByteArray> wanted{DocEvent(LoopbackDocKeeper::Open, kView, 0),
                                             DocEvent(LoopbackDocKeeper::Page, kView, 3)};
        return TestSupport::WaitFor([&] { return p.Events() == wanted; }, 30000);
    }

    LoopbackServerProcess m_server;
    std::unique_ptr<LoopbackControl> m_control;
};

} // namespace

TEST_F(LoopbackServerDocsTest, TheSharerComesBackToHisDocumentAfterADroppedLine)
{
    Participant a;
    ASSERT_TRUE(a.Enter(m_server.Port(), "user", "user123"));
    ASSERT_TRUE(a.Share());
    // The server has taken both events once it answers A's next request.
    ASSERT_EQ(LoopbackRemote::DocLogin(*a.link, kConf), 0);

    ASSERT_EQ(m_control->DropConnection(), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !a.link->IsOpen(); }, 10000));
    ASSERT_EQ(m_control->RestoreConnection(), 0);
    // As a client does after a drop, A tries again until the server takes it back.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return a.Enter(m_server.Port(), "user", "user123"); },
                                     10000));
    EXPECT_TRUE(Shown(a));
}

TEST_F(LoopbackServerDocsTest, TheDocumentStaysWhileAnyoneIsInTheConferenceAndGoesWithTheLast)
{
    Participant a, b;
    ASSERT_TRUE(a.Enter(m_server.Port(), "user", "user123"));
    ASSERT_TRUE(a.Share());
    ASSERT_TRUE(b.Enter(m_server.Port(), "chair", "chair123"));
    EXPECT_TRUE(Shown(b));

    // A leaves; B is still there, so a newcomer is shown the document.
    LoopbackRemote::CsLogout(*a.link);
    Participant c;
    ASSERT_TRUE(c.Enter(m_server.Port(), "alice", "alice123"));
    EXPECT_TRUE(Shown(c));

    // Everybody leaves: who comes next finds no document.
    LoopbackRemote::CsLogout(*b.link);
    c.link->Close();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_control->SessionCount(kConf) == 0; }, 10000));
    Participant d;
    ASSERT_TRUE(d.Enter(m_server.Port(), "bob", "bob123"));
    // The log-in's answer and any replay come in this order on one line: a later request's
    // answer means nothing more is on its way.
    ASSERT_EQ(LoopbackRemote::DocLogin(*d.link, kConf), 0);
    EXPECT_TRUE(d.Events().empty());
}
