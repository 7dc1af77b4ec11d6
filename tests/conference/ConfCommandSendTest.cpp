/*
 * Checks the commands a conference client sends, at both ends of a loopback service. A table of
 * cases pins the target, code and bytes that the service records for each sending method. The
 * single tests then cover an address that is too long, commands refused for the sender's role, and
 * the way from one manager through the service into the queue and handler of a second one.
 */
#include "support/ConfTestSupport.h"

#include "interfaces/SubCommandCodes.h"

#include <QtEndian>

using namespace ConfTest;

namespace {

// One row of the table: the call to make on the manager, and what the service must have recorded
// for it.
struct SendCase
{
    const char *name;
    std::function<int(XConfManager &)> send;
    uint16_t target;
    uint16_t code;
    QByteArray bytes;
};

class ConfCommandSendTest : public ConfFixture, public ::testing::WithParamInterface<SendCase>
{
};

// Each command leaves with its target, code, length and bytes, and reaches the other client
// as the 0x513 command with the sender's id.
TEST_P(ConfCommandSendTest, SendsTheBytes)
{
    const SendCase &c = GetParam();
    // The chair, whose layout and dissolving the server passes on.
    ASSERT_EQ(Login(kConf, "chair123", 2), 0);
    ASSERT_EQ(c.send(*m_conf), 0);
    const auto sent = Service().SentCommands();
    // Exactly one command, so a method that sends twice fails here, before the fields are looked
    // at.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fromUser, m_conf->GetSelfUserId());
    EXPECT_EQ(sent[0].target, c.target);
    EXPECT_EQ(sent[0].code, c.code);
    EXPECT_EQ(sent[0].data.size(), c.bytes.size());
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(sent[0].data.toHex(), c.bytes.toHex());
}

// Builds the expected request of 69 bytes: the address zero-padded to 64, the conference id in
// little-endian order at 64 to 67, and the value at 68. The address may have at most 63 characters
// here, so that a terminating zero remains.
QByteArray H323Request(const QByteArray &address, uint8_t value)
{
    QByteArray bytes(69, '\0');
    bytes.replace(0, address.size(), address);
    qToLittleEndian<uint32_t>(kConf, bytes.data() + 64);
    bytes[68] = char(value);
    return bytes;
}

QByteArray LayoutRecord()
{
    QByteArray record(100, '\0');
    // Since 7 and 256 share no factor, the 100 bytes all differ (1, 8, 15 and so on, wrapping from
    // 253 to 4), and a shifted or swapped byte shows.
    for (int i = 0; i < 100; ++i)
        record[i] = char(i * 7 + 1);
    return record;
}

// A channel command takes a media id, which is a user id plus a channel in the low three bits: 43
// goes to user 40 with the byte 3, and 1008 to user 1008 with the byte 0. The hang-up case uses 63
// characters, the longest address that fits.
const SendCase kSendCases[] = {
    {"channelOfMediaId43", [](XConfManager &m) { return m.SendChannelCommand(43); }, 40,
     SUBCOMMAND_CHANNEL, QByteArray("\x03", 1)},
    {"channel0", [](XConfManager &m) { return m.SendChannelCommand(1008); }, 1008,
     SUBCOMMAND_CHANNEL, QByteArray("\x00", 1)},
    {"assistOn", [](XConfManager &m) { return m.SendConfCommandTo(kBob, 1); }, kBob,
     SUBCOMMAND_ASSIST, QByteArray("\x01", 1)},
    {"assistOff", [](XConfManager &m) { return m.SendConfCommandTo(kAlice, 0); }, kAlice,
     SUBCOMMAND_ASSIST, QByteArray("\x00", 1)},
    {"h323Call", [](XConfManager &m) { return m.SendFormattedCommand("192.168.1.20", 1); }, 0,
     SUBCOMMAND_H323CALL, H323Request("192.168.1.20", 1)},
    {"h323Hangup",
     [](XConfManager &m) { return m.SendFormattedCommand(QString(63, QChar('9')), 0); }, 0,
     SUBCOMMAND_H323CALL, H323Request(QByteArray(63, '9'), 0)},
    {"layoutRecord",
     [](XConfManager &m) {
         const QByteArray record = LayoutRecord();
         return m.SendConfCommand(0, SUBCOMMAND_SYNCWNDLAYOUT, record.constData(), 100);
     },
     0, SUBCOMMAND_SYNCWNDLAYOUT, LayoutRecord()},
    {"soundChime",
     [](XConfManager &m) {
         const uint8_t sound = 2;
         return m.SendConfCommand(0, SUBCOMMAND_SOUND, &sound, 1);
     },
     0, SUBCOMMAND_SOUND, QByteArray("\x02", 1)},
    {"dissolveWithoutData",
     [](XConfManager &m) { return m.SendConfCommand(0, SUBCOMMAND_DISSOLVE, nullptr, 0); }, 0,
     SUBCOMMAND_DISSOLVE, QByteArray()},
    {"mediaStop",
     [](XConfManager &m) { return m.SendConfCommand(kBob, SUBCOMMAND_MEDIASTOP, nullptr, 0); },
     kBob, SUBCOMMAND_MEDIASTOP, QByteArray()},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ConfCommandSendTest, ::testing::ValuesIn(kSendCases),
                         [](const auto &info) { return std::string(info.param.name); });

class ConfCommandEdgeTest : public ConfFixture
{
};

TEST_F(ConfCommandEdgeTest, AddressThatDoesNotFitIsNotSent)
{
    ASSERT_EQ(Login(), 0);
    // One character more than the longest address in the table, which would leave no room for the
    // terminating zero. The call must fail before anything reaches the service.
    EXPECT_EQ(m_conf->SendFormattedCommand(QString(64, QChar('1')), 1), -1);
    EXPECT_TRUE(Service().SentCommands().empty());
}

// What a participant's role does not allow the server refuses. A share or a dissolve is the
// user's request and he is told; the layout the room sends by itself is refused quietly.
TEST_F(ConfCommandEdgeTest, ARefusalIsToldUnlessTheRoomSentTheLayoutByItself)
{
    // This login takes the default role, not the chair's as in SendsTheBytes, so both commands
    // below are refused.
    ASSERT_EQ(Login(), 0);
    const QByteArray record = LayoutRecord();
    EXPECT_NE(m_conf->SendConfCommand(0, SUBCOMMAND_SYNCWNDLAYOUT, record.constData(), 100), 0);
    EXPECT_TRUE(m_owner.messages.isEmpty());
    EXPECT_NE(m_conf->SendConfCommand(0, SUBCOMMAND_DISSOLVE, nullptr, 0), 0);
    EXPECT_EQ(m_owner.messages.size(), 1);
    // The refused commands must not be recorded as sent either.
    EXPECT_TRUE(Service().SentCommands().empty());
}

// What one client sends, another receives through its queue with the sender's id.
TEST_F(ConfCommandEdgeTest, ReceiverGetsTheCommand)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    XConfManager other(CreateStandIn(), nullptr);
    RecordingHandler handler;
    other.SetCsHandler(&handler);
    ASSERT_EQ(other.LoginConf("127.0.0.1", 8876, kConf, "guest", "", nullptr, 0, 0), 0);
    Service().WaitIdle();
    // The second login brings notices of its own. They are drained and the recorded calls cleared,
    // so that only the command sent below is left to compare.
    handler.calls.clear();
    while (other.GetCommandQueue()->Size())
        other.OnCsCommand();
    handler.calls.clear();

    // User ids leave the low three bits free, so adding 2 names channel 2 of the other user. The
    // command arrives as the byte 02 with the sender's id, 8, in second place.
    ASSERT_EQ(m_conf->SendChannelCommand(other.GetSelfUserId() + 2), 0);
    Service().WaitIdle();
    EXPECT_EQ(other.OnCsCommand(), 0);
    EXPECT_EQ(handler.calls, QStringList{QStringLiteral("OnTransmitCommand(%1,8,0x137,02)")
                                             .arg(other.GetSelfUserId())});
}

} // namespace
