#pragma once

#include "support/ConfTestSupport.h"
#include "support/FakeRoomControllerOps.h"

#include "conference/IRoomControllerOps.h"
#include "conference/RoomConference.h"
#include "interfaces/SubCommandCodes.h"

#include "foundation/ConfigManger.h"

#include <QtEndian>

#include <functional>

namespace RoomTest {

constexpr uint16_t kCarol = 1016;     // an administrator (state 0)
constexpr uint32_t kShareValue = 0x01020304;

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

inline QByteArray U16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<uint16_t>(v, b.data());
    return b;
}

inline QByteArray U32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}

// A client logged in to the loopback conference (Alice and Bob present, Carol an
// administrator) whose conference side is a CRoomConference over a fake room.
class RoomFixture : public ConfTest::ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        Loopback::Participant carol = Participant(kCarol, "Carol");
        carol.kind = 0;
        Service().AddParticipant(ConfTest::kConf, carol);
        ASSERT_EQ(Login(), 0);
        Settle();
        m_ops.conf = m_conf.get();
        // The room has its user list, screen-share object and media-play window.
        m_ops.userList = true;
        m_ops.screenShare = true;
        m_ops.mediaPlay = true;
        m_ops.receiveResult = 1;
        m_ops.acceptPeer = true;
        m_ops.shareValue = kShareValue;
        m_ops.boxAnswer = IDCANCEL;
        m_room.Register(*m_conf);
        m_self = m_conf->GetSelfUserId();
        ASSERT_NE(m_self, 0);
    }

    void TearDown() override
    {
        m_conf->SetCsHandler(nullptr);
        m_conf->SetRightsHandler(nullptr);
        ConfFixture::TearDown();
    }

    // A participant sends this client a command through the conference server.
    void Receive(uint16_t from, uint16_t code, const QByteArray &data)
    {
        Service().SendSubCommand(ConfTest::kConf, from, m_self, code, data);
        DrainNow();
    }

    // The own user becomes presenter, whose shares the server passes on.
    void BecomePresenter()
    {
        Service().SetPresenter(ConfTest::kConf, m_self, 2, 0);
        DrainNow();
    }

    // What this client sent since the last call.
    std::vector<Loopback::SentCommand> TakeSent()
    {
        Service().WaitIdle();
        auto sent = Service().SentCommands();
        std::vector<Loopback::SentCommand> fresh(sent.begin() + long(m_sentSeen), sent.end());
        m_sentSeen = sent.size();
        return fresh;
    }

    static QString Lang(unsigned id) { return GetLangString(id); }

    FakeRoomControllerOps m_ops;
    CRoomConference m_room{m_ops};
    uint16_t m_self = 0;
    std::size_t m_sentSeen = 0;
};

} // namespace RoomTest
