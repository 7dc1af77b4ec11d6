// The loopback server process: its framing, its survival of bad and random input, and two
// stand-in clients meeting in one conference through it.
#include "LoopbackServerProcess.h"
#include "VoiceDecoder.h"
#include "WavFile.h"
#include "RecordingImHandler.h"
#include "StandInFixture.h"

#include "LoopbackFrameCounter.h"
#include "LoopbackRemote.h"

#include "interfaces/IAudioEngine.h"
#include "interfaces/IConfUserManager.h"
#include "interfaces/IDocShare.h"
#include "interfaces/IDsManager.h"
#include "interfaces/IImManager.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IMediaWindowHost.h"
#include "interfaces/IVideoCapture.h"
#include "interfaces/IVideoRenderer.h"
#include "interfaces/IWebManager.h"
#include "interfaces/MediaExports.h"
#include "interfaces/RecordText.h"
#include "interfaces/SubCommandCodes.h"
#include "interfaces/VideoPictureImage.h"
#include "interfaces/WebRecords.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QHash>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include <QProcessEnvironment>

#include <csignal>
#include <random>

using namespace LoopbackWire;

namespace {

constexpr uint32_t kConf = 10001;
// The suite's server ends a connection silent this long (the truncated frame's case waits for
// it). A loaded machine keeps the test or the server from the processor for a second and more,
// long enough for a connection that pings as it should to go unheard.
constexpr int kServerTimeoutMs = 5000;

QByteArray Request(uint16_t type, const QByteArray &fields, uint32_t id = 1)
{
    Writer w;
    w.U32(id);
    return Encode(type, w.Data() + fields);
}

QByteArray LoginFields()
{
    Writer w;
    w.U32(kConf);
    w.Text(QStringLiteral("user"));
    w.Bytes(MD5HexString("user123"));
    w.U8(0);
    return w.Data();
}

QByteArray RawHeader(uint32_t length, uint16_t type)
{
    Writer w;
    w.U32(length);
    w.U16(type);
    return w.Data();
}

QByteArray MediaFrame(uint16_t mediaId, uint16_t width, uint16_t height, const QByteArray &data)
{
    MediaHeader header;
    header.mediaId = mediaId;
    header.width = width;
    header.height = height;
    return Encode(Media, EncodeMedia(header, data));
}

// True when the connection answers a ping.
bool Answers(QTcpSocket &socket)
{
    socket.readAll();
    socket.write(Encode(Ping, {}));
    const QByteArray pong = Encode(Ping, {});
    QByteArray got;
    // A loaded server answers late, after the pongs still on their way.
    const QDeadlineTimer deadline(20000);
    while (!got.endsWith(pong) && !deadline.hasExpired()
           && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(50);
        got += socket.readAll();
    }
    return got.endsWith(pong);
}

class LoopbackServerSuite : public StandInFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new LoopbackServerProcess;
        ASSERT_TRUE(s_server->Start(kServerTimeoutMs)) << s_server->Log().constData();
    }
    static void TearDownTestSuite()
    {
        EXPECT_TRUE(s_server->Stop()) << s_server->Log().constData();
        delete s_server;
        s_server = nullptr;
    }
    static LoopbackServerProcess *s_server;
};

LoopbackServerProcess *LoopbackServerSuite::s_server = nullptr;

// ---- Framing: each bad frame closes its own connection ------------------------------------

struct BadFrameCase
{
    const char *name;
    bool hello;         // greet first
    bool login;         // log in to the conference first
    QByteArray bytes;
    const char *reason = "malformed frame";     // what the server's log line says
};

class LoopbackServerFramingTest : public LoopbackServerSuite,
                                  public ::testing::WithParamInterface<BadFrameCase>
{
};

TEST_P(LoopbackServerFramingTest, ClosesTheBadConnectionAndKeepsServingTheGoodOne)
{
    const BadFrameCase &c = GetParam();
    auto good = s_server->Connect();
    ASSERT_TRUE(good);
    ASSERT_TRUE(Answers(*good));

    const qsizetype logBefore = s_server->Log().size();
    auto bad = s_server->Connect(c.hello);
    ASSERT_TRUE(bad);
    if (c.login) {
        bad->write(Request(CsLogin, LoginFields()));
        ASSERT_TRUE(bad->waitForReadyRead(5000));
        ASSERT_TRUE(Answers(*bad));
    }
    bad->write(c.bytes);
    if (bad->state() == QAbstractSocket::ConnectedState)
        bad->waitForBytesWritten(2000);
    // A truncated stream is closed by the server's time-out, everything else at once.
    EXPECT_TRUE(LoopbackServerProcess::ClosedByServer(*bad, kServerTimeoutMs * 3, good.get()))
        << c.name;
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] {
            LoopbackServerProcess::KeepAlive(*good);
            return s_server->Log().mid(logBefore).contains(c.reason);
        },
        10000))
        << c.name << ": " << s_server->Log().mid(logBefore).constData();
    EXPECT_TRUE(Answers(*good)) << c.name << ": " << s_server->Log().mid(logBefore).constData();
    EXPECT_TRUE(s_server->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LoopbackServerFramingTest,
    ::testing::Values(
        BadFrameCase{"no hello first", false, false, Encode(Ping, {})},
        BadFrameCase{"hello with a wrong magic", false, false, Encode(Hello, "QVLX\x01\x00\x00")},
        BadFrameCase{"hello of an unknown role", false, false,
                     Encode(Hello, EncodeHello(Role(7)))},
        BadFrameCase{"hello with bytes left over", false, false,
                     Encode(Hello, EncodeHello(RoleClient) + "x")},
        BadFrameCase{"length zero", true, false, RawHeader(0, Ping)},
        BadFrameCase{"length one", true, false, RawHeader(1, Ping) + "x"},
        BadFrameCase{"oversized", true, false, RawHeader(kMaxFrameLength + 1, Media)},
        BadFrameCase{"length of all ones", true, false, QByteArray(16, '\xff')},
        BadFrameCase{"unknown type", true, false, Encode(999, {})},
        BadFrameCase{"ping with a payload", true, false, Encode(Ping, "x")},
        BadFrameCase{"request without its id", true, false, Encode(CsLogout, "ab")},
        BadFrameCase{"log-in cut short", true, false, Request(CsLogin, LoginFields().left(9))},
        BadFrameCase{"log-in with bytes left over", true, false,
                     Request(CsLogin, LoginFields() + "x")},
        BadFrameCase{"data length past the frame", true, false,
                     Request(CsSendData, QByteArray::fromHex("00000101e8030000") + "abc")},
        BadFrameCase{"control from a client", true, false, Request(Control, {})},
        BadFrameCase{"media of size zero", true, true, MediaFrame(8, 0, 0, "x")},
        BadFrameCase{"media of another user", true, true, MediaFrame(0x7FF8, 64, 64, "x")},
        BadFrameCase{"garbage", false, false,
                     QByteArray::fromHex("474554202f20485454502f312e310d0a0d0a")},
        BadFrameCase{"truncated frame, then silence", true, false,
                     Encode(Media, QByteArray(64, 'x')).left(40), "silent for more than"}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// ---- Fuzz: truncated, oversized and random frames ------------------------------------------

TEST_F(LoopbackServerSuite, KeepsServingUnderRandomFrames)
{
    // A server of its own with the default time-out: on a loaded machine a round can keep the
    // good client from pinging for longer than the suite's time-out (which the bad frames'
    // cases test), and the server would rightly end it for silence.
    LoopbackServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Log().constData();
    auto good = server.Connect();
    ASSERT_TRUE(good);
    good->write(Request(CsLogin, LoginFields()));
    ASSERT_TRUE(good->waitForReadyRead(5000));

    std::mt19937 random(20261213);
    // No control frames: a random frame may greet as the control connection, whose commands
    // (drop every connection, ...) would drop the good client on purpose. The fuzz target of the
    // server covers them.
    const uint16_t types[] = {Hello, Ping, Reply, CsConnect, CsLogin, CsLogout, CsSendData,
                              CsWriteConfData, CsApplyFloor, CsAwardSpeak, CsApplyChair,
                              CsUserRecords, DsConfList, DsServerList, Command, Media,
                              ImInviteUsers, ImRefuse, CsBroadcast, CsMediaRequest, DocLogin,
                              DocLogout};
    const auto randomBytes = [&](int size) {
        QByteArray bytes(size, '\0');
        for (char &b : bytes)
            b = char(random());
        return bytes;
    };
    // Bounded in count and in time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int sent = 0;
    for (int round = 0; round < 400 && std::chrono::steady_clock::now() < deadline; ++round) {
        auto socket = server.Connect(random() % 4 != 0);
        ASSERT_TRUE(socket) << round;
        if (random() % 3 == 0) {
            socket->write(Request(CsLogin, LoginFields()));
            socket->waitForReadyRead(1000);
        }
        QByteArray stream;
        const int frames = 1 + int(random() % 4);
        for (int f = 0; f < frames; ++f) {
            const uint16_t type = types[random() % std::size(types)];
            switch (random() % 5) {
            case 0:     // random payload of a known type
                stream += Encode(type, randomBytes(int(random() % 300)));
                break;
            case 1:     // a request with a random body
                stream += Request(type, randomBytes(int(random() % 64)), random());
                break;
            case 2:     // a good frame cut short
                stream += Request(CsLogin, LoginFields()).left(int(random() % 30));
                break;
            case 3:     // oversized length
                stream += RawHeader(kMaxFrameLength + 1 + random() % 1000, type);
                break;
            default:    // noise
                stream += randomBytes(int(random() % 200));
                break;
            }
        }
        socket->write(stream);
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForBytesWritten(1000);
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForReadyRead(20);
        ++sent;
        server.Log();    // its pipe read as it fills
        // The good client stays in touch.
        LoopbackServerProcess::KeepAlive(*good);
        // Half the connections are dropped by the client, half left to the server.
        if (random() % 2)
            socket->abort();
        else
            LoopbackServerProcess::ClosedByServer(*socket, 100, good.get());
    }
    EXPECT_GT(sent, 50);
    EXPECT_TRUE(server.Running()) << server.Log().constData();
    EXPECT_TRUE(Answers(*good)) << server.Log().constData();
    auto fresh = server.Connect();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(Answers(*fresh));
    good.reset();
    fresh.reset();
    EXPECT_TRUE(server.Stop()) << server.Log().constData();
}

// ---- Two stand-in clients in one conference -----------------------------------------------

class LoopbackServerClientsTest : public LoopbackServerSuite
{
protected:
    static int Login(ICsManager *cs, const char *name, const char *password, uint8_t role = 0)
    {
        char version[ICsManager::kConnectTextSize];
        char url[ICsManager::kConnectTextSize];
        char digest[ICsManager::kConnectTextSize];
        const ST_UPDATE_SERVER *updates = nullptr;
        const int connected = cs->Connect(ST_CLIENT_ID{}, "127.0.0.1", s_server->Port(), "1.0.0",
                                          version, url, digest, &updates);
        if (connected < 0)
            return connected;
        return cs->Login("127.0.0.1", s_server->Port(), kConf, name,
                         MD5HexString(password).constData(), role);
    }

    // The media library's channel entry points (null when missing).
    struct MediaEntries
    {
        ModuleLoader loader{ModuleKind::Media, QString()};
        PFN_RIDazav_CreateChannel create =
            reinterpret_cast<PFN_RIDazav_CreateChannel>(loader.Resolve(kRIDazavCreateChannel));
        PFN_RIDazav_ReleaseChannel release =
            reinterpret_cast<PFN_RIDazav_ReleaseChannel>(loader.Resolve(kRIDazavReleaseChannel));
        PFN_RIDazav_SetWindowHost setHost =
            reinterpret_cast<PFN_RIDazav_SetWindowHost>(loader.Resolve(kRIDazavSetWindowHost));

        std::string Error() const { return loader.ErrorString().toStdString(); }
    };

    static uint16_t SelfId(ICsManager *cs)
    {
        ST_CONF_LOGIN_INFO info{};
        return cs->GetConfRecord(&info) == 0 ? info.selfUserId : 0;
    }

    static bool Has(const std::vector<uint16_t> &ids, uint16_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    static std::vector<uint16_t> QuitUsers(const std::vector<CsCommandEntry> &seen)
    {
        std::vector<uint16_t> ids;
        for (const CsCommandEntry &entry : seen) {
            std::vector<CS_USER_QUIT_ITEM> items;
            if (entry.code == CsCommand::UserQuit && CsPayload::ReadQuitItems(entry.block, items)) {
                for (const auto &item : items)
                    ids.push_back(item.userId);
            }
        }
        return ids;
    }

    static bool HasTransmit(const std::vector<CsCommandEntry> &seen, uint16_t from,
                            uint16_t code, const QByteArray &data)
    {
        for (const CsCommandEntry &entry : seen) {
            CsPayload::Transmit t;
            if (entry.code == CsCommand::Transmit && CsPayload::ReadTransmit(entry.block, t)
                && t.header.fromUser == from && t.header.subCommand == code
                && QByteArray(reinterpret_cast<const char *>(t.data), t.length) == data)
                return true;
        }
        return false;
    }
};

TEST_F(LoopbackServerClientsTest, TwoClientsSeeEachOtherRelayAndLeave)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ModuleObject<ICsManager> b = Create<ICsManager>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Login(a.Get(), "user", "user123"), 0);
    ASSERT_EQ(Login(b.Get(), "chair", "chair123"), 0);
    const uint16_t idA = SelfId(a.Get());
    const uint16_t idB = SelfId(b.Get());
    ASSERT_NE(idA, 0);
    ASSERT_NE(idB, 0);
    ASSERT_NE(idA, idB);
    // The embedded service of this process holds nobody: both went through the server.
    EXPECT_EQ(Service().SessionCount(kConf), 0);

    std::vector<CsCommandEntry> seenA;
    std::vector<CsCommandEntry> seenB;
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        return Has(EnteredUsers(seen), idB);
    }));
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return Has(EnteredUsers(seen), idA);
    }));
    // Both see both in the user list.
    std::vector<ST_USER_ITEM_DEPT> users(64);
    const int count = a->GetUserManager()->GetServers(users.data(), int(users.size()));
    users.resize(std::size_t(std::max(0, count)));
    std::vector<uint16_t> listed;
    for (const auto &user : users)
        listed.push_back(user.userId);
    EXPECT_TRUE(Has(listed, idA) && Has(listed, idB));

    // A chat line (sub-command 0x101) from A reaches B, and not A.
    QByteArray chat(4, '\0');
    const QString text = QStringLiteral("Hello from A");
    chat.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    ASSERT_EQ(a->SendData(0, 0x101, chat.constData(), uint16_t(chat.size())), 0);
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return HasTransmit(seen, idA, 0x101, chat);
    }));
    // The chair's layout (0x102) addressed to A only, once B holds the chair.
    ASSERT_EQ(b->Slot15("chair123"), 0);
    const QByteArray layout = QByteArray::fromHex("0400000001000000");
    ASSERT_EQ(b->SendData(idA, 0x102, layout.constData(), uint16_t(layout.size())), 0);
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        return HasTransmit(seen, idB, 0x102, layout);
    }));
    EXPECT_FALSE(HasTransmit(seenA, idA, 0x101, chat));

    // A broadcasts its channel 8 (a media file): B hears it (0x553), A does not hear its own.
    // A participant may not broadcast another's channel.
    const auto broadcasts = [](const std::vector<CsCommandEntry> &seen, uint16_t mediaId) {
        int n = 0;
        for (const CsCommandEntry &entry : seen) {
            CS_BROADCAST_BLOCK block{};
            n += entry.code == CsCommand::BroadcastVideo && CsPayload::ReadFixed(entry.block, block)
                         && block.mediaId == mediaId && block.start == 1
                     ? 1
                     : 0;
        }
        return n;
    };
    const uint16_t fileA = uint16_t(idA + 7);
    ASSERT_EQ(a->Slot22(fileA, 1), 0);
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB,
                           [&](const auto &seen) { return broadcasts(seen, fileA) == 1; }));
    EXPECT_EQ(a->Slot22(idB, 1), Loopback::NoRight);
    // A asks for B's video: the server grants it (0x351 open) to A.
    ASSERT_EQ(a->Slot21(idB), 0);
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        for (const CsCommandEntry &entry : seen) {
            CS_MEDIA_STATE_BLOCK block{};
            if (entry.code == CsCommand::MediaState && CsPayload::ReadFixed(entry.block, block)
                && block.mediaId == idB && block.flag == 1)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(broadcasts(seenA, fileA), 0);

    // A's document log-in goes to the server, which takes its own conference only (the
    // built-in service would take any conference at a known address).
    {
        ModuleObject<IDocShare> doc = Create<IDocShare>();
        ASSERT_TRUE(doc);
        const char16_t address[16] = u"127.0.0.1";
        EXPECT_NE(doc->Login(address, 8896, kConf + 1, 0, 1, address, 8897), 0);
        EXPECT_EQ(doc->Login(address, 8896, kConf, 0, 1, address, 8897), 0);
        EXPECT_EQ(doc->Logout(), 0);
    }

    // A scripted participant's chat through the control connection reaches both.
    auto control = s_server->Control();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->SessionCount(kConf), 2);
    EXPECT_EQ(control->SendChat(kConf, 1000, 0, QStringLiteral("scripted")), 0);
    // The scenario's servers speak UTF-8 (text mode 1): the line comes with one zero byte.
    QByteArray scripted(4, '\0');
    scripted.append("scripted", 9);
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        return HasTransmit(seen, 1000, 0x101, scripted);
    }));
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return HasTransmit(seen, 1000, 0x101, scripted);
    }));
    // A scripted participant joins both clients' conference.
    EXPECT_EQ(control->Join(kConf, 1024, QStringLiteral("Dave")), 0);
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        return Has(EnteredUsers(seen), 1024);
    }));
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return Has(EnteredUsers(seen), 1024);
    }));

    // B logs out: A sees it leave.
    b->Logout();
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        return Has(QuitUsers(seen), idB);
    }));
    EXPECT_EQ(control->SessionCount(kConf), 1);
}

// A client logged in as the chair is an administrator (kind 0) in the others' user lists, so
// that they accept its layout; a participant stays kind 1.
TEST_F(LoopbackServerClientsTest, TheChairIsAnAdministratorForTheOthers)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ModuleObject<ICsManager> b = Create<ICsManager>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Login(a.Get(), "user", "user123"), 0);
    ASSERT_EQ(Login(b.Get(), "chair", "chair123", 2), 0);
    const uint16_t idA = SelfId(a.Get());
    const uint16_t idB = SelfId(b.Get());
    std::vector<CsCommandEntry> seenA;
    ASSERT_TRUE(DrainUntil(a->GetCommandQueue(), seenA, [&](const auto &seen) {
        return Has(EnteredUsers(seen), idB);
    }));
    std::vector<ST_USER_ITEM_DEPT> users(64);
    const int count = a->GetUserManager()->GetServers(users.data(), int(users.size()));
    users.resize(std::size_t(std::max(0, count)));
    std::map<uint16_t, int> kinds;
    for (const auto &user : users)
        kinds[user.userId] = user.kind;
    EXPECT_EQ(kinds[idB], 0);
    EXPECT_EQ(kinds[idA], 1);
}

// A participant claims the chair with the conference's chair password: a wrong one is refused
// and changes nothing; the right one makes him chair in his own log-in record and an
// administrator for the other client, whom he may then give the floor and ask to leave; giving
// the chair back makes him an ordinary participant again on both sides.
TEST_F(LoopbackServerClientsTest, AParticipantClaimsTheChairAndGivesItBack)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ModuleObject<ICsManager> b = Create<ICsManager>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Login(a.Get(), "chair", "chair123"), 0);
    ASSERT_EQ(Login(b.Get(), "user", "user123"), 0);
    const uint16_t idA = SelfId(a.Get());
    const uint16_t idB = SelfId(b.Get());
    const auto own = [](ICsManager *cs) {
        ST_CONF_LOGIN_INFO info{};
        cs->GetConfRecord(&info);
        return std::pair{int(info.selfState), int(info.selfRole)};
    };
    const auto rightOf = [](const std::vector<CsCommandEntry> &seen, uint16_t userId) {
        int state = -1;
        for (const CsCommandEntry &entry : seen) {
            CS_USER_RIGHT_BLOCK block{};
            if (entry.code == CsCommand::UserRight && CsPayload::ReadFixed(entry.block, block)
                && block.userId == userId)
                state = block.state;
        }
        return state;
    };
    EXPECT_EQ(own(a.Get()), (std::pair{1, 0})) << "a participant has no chair kind";
    EXPECT_EQ(a->AwardSpeak(idB, 2), Loopback::NoRight);
    EXPECT_EQ(a->Slot19(idB, 5, "leave"), Loopback::NoRight);

    EXPECT_EQ(a->Slot15("chair124"), Loopback::WrongChairPassword);
    EXPECT_EQ(a->Slot15(""), Loopback::WrongChairPassword);
    EXPECT_EQ(own(a.Get()), (std::pair{1, 0}));

    std::vector<CsCommandEntry> seenA;
    std::vector<CsCommandEntry> seenB;
    ASSERT_EQ(a->Slot15("chair123"), 0);
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB,
                           [&](const auto &seen) { return rightOf(seen, idA) == 0; }));
    ASSERT_TRUE(DrainUntil(a->GetCommandQueue(), seenA,
                           [&](const auto &seen) { return rightOf(seen, idA) == 0; }));
    // The record that the client reads again on the change came before it.
    EXPECT_EQ(own(a.Get()), (std::pair{0, 2}));
    EXPECT_EQ(rightOf(seenA, idB), -1) << "only the claimant's state changed";

    ASSERT_EQ(a->AwardSpeak(idB, 2), 0);
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return std::any_of(seen.begin(), seen.end(), [&](const CsCommandEntry &entry) {
            CS_FLOOR_BLOCK block{};
            return entry.code == CsCommand::FloorState && CsPayload::ReadFixed(entry.block, block)
                   && block.userId == idB && block.state == 2;
        });
    }));

    // The chair asks the other client to leave: it hears that it was removed.
    ASSERT_EQ(a->Slot19(idB, 5, "leave"), 0);
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return std::any_of(seen.begin(), seen.end(), [&](const CsCommandEntry &entry) {
            return entry.code == CsCommand::RemovedFromConf && entry.value == kConf;
        });
    }));

    ASSERT_EQ(a->Slot16(), 0);
    EXPECT_TRUE(DrainUntil(b->GetCommandQueue(), seenB,
                           [&](const auto &seen) { return rightOf(seen, idA) == 1; }));
    ASSERT_TRUE(DrainUntil(a->GetCommandQueue(), seenA,
                           [&](const auto &seen) { return rightOf(seen, idA) == 1; }));
    EXPECT_EQ(own(a.Get()), (std::pair{1, 0}));
    EXPECT_EQ(a->AwardSpeak(idB, 0), Loopback::NoRight);
}

// A participant who is neither chair nor presenter sends the server straight what his role
// does not allow: each is refused with the refusal his client tells him, and nobody receives
// it. Stopping a share stays his to send; the presenter's role lets him share.
TEST_F(LoopbackServerClientsTest, TheServerRefusesWhatTheSendersRoleDoesNotAllow)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ModuleObject<ICsManager> b = Create<ICsManager>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Login(a.Get(), "chair", "chair123"), 0);
    ASSERT_EQ(Login(b.Get(), "user", "user123"), 0);
    ASSERT_EQ(a->Slot15("chair123"), 0);
    const uint16_t idA = SelfId(a.Get());
    const uint16_t idB = SelfId(b.Get());
    const auto codesFrom = [](const std::vector<CsCommandEntry> &seen, uint16_t from) {
        std::vector<uint16_t> codes;
        for (const CsCommandEntry &entry : seen) {
            CsPayload::Transmit transmit;
            if (entry.code == CsCommand::Transmit &&
                CsPayload::ReadTransmit(entry.block, transmit) && transmit.header.fromUser == from)
                codes.push_back(transmit.header.subCommand);
        }
        return codes;
    };
    const auto screen = [&](uint8_t start) {
        QByteArray data(7, '\0');
        data[0] = char(start);
        data[1] = char(idB & 0xFF);
        data[2] = char(idB >> 8);
        return data;
    };
    QByteArray mediaStart(16, '\0');
    mediaStart[0] = 1;
    const struct
    {
        const char *what;
        uint16_t target;
        uint16_t code;
        QByteArray data;
    } refused[] = {
        {"layout", 0, SUBCOMMAND_SYNCWNDLAYOUT, QByteArray(100, '\0')},
        {"screen share", 0, SUBCOMMAND_SCREEN, screen(1)},
        {"media share", 0, SUBCOMMAND_MEDIA, mediaStart},
        {"dissolve", 0, SUBCOMMAND_DISSOLVE, QByteArray()},
        {"device settings", idA, SUBCOMMAND_SETDEVPARAM, QByteArray(207, '\0')},
        {"camera", idA, SUBCOMMAND_CAMERA, QByteArray(2, '\1')},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(b->SendData(r.target, r.code, r.data.constData(), uint16_t(r.data.size())),
                  Loopback::NoRight)
            << r.what;
    }
    EXPECT_EQ(b->AwardSpeak(idB, 2), Loopback::NoRight) << "the floor";
    EXPECT_EQ(b->AwardSpeak(idA, 0), Loopback::NoRight) << "the floor";
    EXPECT_EQ(b->Slot19(idA, 5, "leave"), Loopback::NoRight) << "removal";
    EXPECT_EQ(b->Slot11(idB, 1), Loopback::NoRight) << "the presenter role";
    EXPECT_EQ(b->Slot22(idA, 1), Loopback::NoRight) << "the chair's video";

    // A share he no longer holds he may still end; the chair hears only that.
    const QByteArray stop = screen(0);
    ASSERT_EQ(b->SendData(0, SUBCOMMAND_SCREEN, stop.constData(), uint16_t(stop.size())), 0);
    std::vector<CsCommandEntry> seenA;
    ASSERT_TRUE(DrainUntil(a->GetCommandQueue(), seenA,
                           [&](const auto &seen) { return !codesFrom(seen, idB).empty(); }));
    EXPECT_EQ(codesFrom(seenA, idB), std::vector<uint16_t>{SUBCOMMAND_SCREEN});

    // Made presenter, he shares.
    ASSERT_EQ(a->Slot11(idB, 1), 0);
    std::vector<CsCommandEntry> seenB;
    ASSERT_TRUE(DrainUntil(b->GetCommandQueue(), seenB, [&](const auto &seen) {
        return std::any_of(seen.begin(), seen.end(), [&](const CsCommandEntry &entry) {
            CS_PRESENTER_BLOCK block{};
            return entry.code == CsCommand::Presenter && CsPayload::ReadFixed(entry.block, block) &&
                   block.userId == idB && block.state == 2;
        });
    }));
    const QByteArray start = screen(1);
    ASSERT_EQ(b->SendData(0, SUBCOMMAND_SCREEN, start.constData(), uint16_t(start.size())), 0);
    ASSERT_TRUE(DrainUntil(a->GetCommandQueue(), seenA,
                           [&](const auto &seen) { return codesFrom(seen, idB).size() == 2; }));
}

// One account is in a conference once: a second sign-in of the account into the conference is
// refused while the first is there, and goes in once it has left. Signing in to IM elsewhere
// tells the earlier sign-in, which then leaves; the new one stays.
TEST_F(LoopbackServerClientsTest, AnAccountIsInAConferenceOnce)
{
    ModuleObject<ICsManager> first = Create<ICsManager>();
    ModuleObject<ICsManager> second = Create<ICsManager>();
    ModuleObject<ICsManager> other = Create<ICsManager>();
    ASSERT_TRUE(first && second && other);
    ASSERT_EQ(Login(first.Get(), "user", "user123"), 0);
    EXPECT_EQ(Login(second.Get(), "user", "user123"), Loopback::AlreadyInConference);
    EXPECT_EQ(Login(other.Get(), "chair", "chair123"), 0) << "another account goes in";
    first->Logout();
    EXPECT_EQ(Login(second.Get(), "user", "user123"), 0);
    second->Logout();
    other->Logout();

    ModuleObject<IImManager> earlier = Create<IImManager>();
    ModuleObject<IImManager> later = Create<IImManager>();
    ASSERT_TRUE(earlier && later);
    RecordingImHandler atEarlier;
    RecordingImHandler atLater;
    earlier->SetHandler(&atEarlier);
    later->SetHandler(&atLater);
    ASSERT_EQ(earlier->SetLoginParams("127.0.0.1", s_server->Port(), "user", "user123", ""), 0);
    ASSERT_EQ(later->SetLoginParams("127.0.0.1", s_server->Port(), "user", "user123", ""), 0);
    ASSERT_EQ(earlier->Login(), 1);
    ASSERT_EQ(later->Login(), 1);
    const auto repeated = [](const RecordingImHandler &handler) {
        const auto events = handler.Events();
        return std::count_if(events.begin(), events.end(),
                             [](const auto &e) { return e.what == "repeatLogin"; });
    };
    EXPECT_TRUE(TestSupport::WaitFor([&] { return repeated(atEarlier) == 1; }));
    TestSupport::WaitFor([] { return false; }, 300);
    EXPECT_EQ(repeated(atLater), 0);
    EXPECT_EQ(repeated(atEarlier), 1);
    earlier->Logout();
    later->Logout();
    earlier->SetHandler(nullptr);
    later->SetHandler(nullptr);
}

TEST_F(LoopbackServerClientsTest, AKilledClientLeavesTheConference)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ASSERT_TRUE(a);
    ASSERT_EQ(Login(a.Get(), "user", "user123"), 0);

    // The other client is a process of its own (this test program, running the child test).
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_LOOPBACK_CHILD_PORT"), QString::number(s_server->Port()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LoopbackServerChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // The child's own start (a test program with sanitizers) takes a loaded machine tens of
    // seconds: its line is awaited as long as it runs, for two minutes at most.
    QByteArray out;
    const QDeadlineTimer joined(120000);
    while (!out.contains("joined as ") && !joined.hasExpired()
           && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    out += child.readAllStandardOutput();
    const qsizetype at = out.indexOf("joined as ");
    ASSERT_GE(at, 0) << out.constData() << child.readAllStandardError().constData();
    const uint16_t childId = uint16_t(out.mid(at + 10).split('\n').front().toUInt());
    ASSERT_NE(childId, 0);

    std::vector<CsCommandEntry> seen;
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seen, [&](const auto &s) {
        return Has(EnteredUsers(s), childId);
    }));

    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    // Within the server's time-out (the kernel closes a killed process's sockets at once).
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seen, [&](const auto &s) {
        return Has(QuitUsers(s), childId);
    }, kServerTimeoutMs + 1000));

    // A client whose connection simply drops leaves as well.
    auto dropped = LoopbackLink::Open(QStringLiteral("127.0.0.1"), s_server->Port(), RoleClient);
    ASSERT_TRUE(dropped);
    uint16_t detail = 0;
    uint16_t droppedId = 0;
    ST_CONF_LOGIN_INFO info{};
    ST_CONF_INFO confInfo{};
    ASSERT_EQ(LoopbackRemote::CsLogin(*dropped, kConf, QStringLiteral("chair"),
                                      MD5HexString("chair123"), 0, detail, droppedId, info,
                                      confInfo),
              0);
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seen, [&](const auto &s) {
        return Has(EnteredUsers(s), droppedId);
    }));
    dropped->Close();
    EXPECT_TRUE(DrainUntil(a->GetCommandQueue(), seen, [&](const auto &s) {
        return Has(QuitUsers(s), droppedId);
    }, kServerTimeoutMs + 1000));

    // The server keeps serving: A still talks to it.
    EXPECT_EQ(a->SendData(0, 0x101, "\0\0\0\0", 4), 0);
    EXPECT_TRUE(s_server->Running());
}

TEST_F(LoopbackServerClientsTest, ImEventsComeFromTheServer)
{
    // The data server (the loopback server) names the IM server: itself.
    ModuleObject<IDsManager> ds = Create<IDsManager>();
    ASSERT_TRUE(ds);
    char imAddress[IDsManager::kTextBufferSize] = {};
    int imPort = 0;
    ASSERT_EQ(ds->GetImServer("127.0.0.1", s_server->Port(), "user",
                              MD5HexString("user123").constData(), 0, imAddress, &imPort),
              0);
    EXPECT_STREQ(imAddress, "127.0.0.1");
    ASSERT_EQ(imPort, s_server->Port());

    ModuleObject<IImManager> im = Create<IImManager>();
    ASSERT_TRUE(im);
    RecordingImHandler handler;
    im->SetHandler(&handler);
    ASSERT_EQ(im->SetLoginParams(imAddress, imPort, "user", "wrong", ""), 0);
    EXPECT_EQ(im->Login(), 0);
    ASSERT_EQ(im->SetLoginParams(imAddress, imPort, "user", "user123", ""), 0);
    ASSERT_EQ(im->Login(), 1);

    auto control = s_server->Control();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->SendInvitation(QStringLiteral("Demo Chair"), kConf,
                                      QStringLiteral("Open conference")),
              0);
    EXPECT_EQ(control->SendRepeatLogin(), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return handler.Events().size() >= 2; }));
    const auto events = handler.Events();
    EXPECT_EQ(events[0].what, "invite");
    EXPECT_EQ(+events[0].invite.confId, int(kConf & 0xFFFF));
    EXPECT_STREQ(events[0].invite.inviterName, "Demo Chair");
    EXPECT_STREQ(events[0].invite.confName, "Open conference");
    EXPECT_EQ(events[1].what, "repeatLogin");

    // Logged out, nothing more arrives.
    im->Logout();
    EXPECT_EQ(control->SendRepeatLogin(), 0);
    TestSupport::WaitFor([] { return false; }, 300);
    EXPECT_EQ(handler.Events().size(), 2u);
    im->SetHandler(nullptr);
}

TEST_F(LoopbackServerClientsTest, AnInvitationAndItsRefusalPassBetweenTwoClients)
{
    const QByteArray port = QByteArray::number(s_server->Port());
    ModuleObject<IImManager> a = Create<IImManager>();
    ModuleObject<IImManager> b = Create<IImManager>();
    ASSERT_TRUE(a && b);
    RecordingImHandler atA;
    RecordingImHandler atB;
    a->SetHandler(&atA);
    b->SetHandler(&atB);
    // Not logged in: nothing goes out.
    EXPECT_EQ(a->InviteUsers(kConf, {5002}), -1);
    ASSERT_EQ(a->SetLoginParams("127.0.0.1", s_server->Port(), "user", "user123", ""), 0);
    ASSERT_EQ(b->SetLoginParams("127.0.0.1", s_server->Port(), "chair", "chair123", ""), 0);
    ASSERT_EQ(a->Login(), 1);
    ASSERT_EQ(b->Login(), 1);

    // A invites the chair's account (web id 5002), an unknown id and itself: only B hears it.
    EXPECT_EQ(a->InviteUsers(kConf, {5002, 777, 5001}), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !atB.Events().empty(); }));
    const RecordingImHandler::Event invite = atB.Events().front();
    EXPECT_EQ(invite.what, "invite");
    EXPECT_EQ(+invite.invite.confId, int(kConf & 0xFFFF));
    EXPECT_STREQ(invite.invite.inviterName, "Demo User");
    EXPECT_STRNE(invite.invite.confName, "");

    // B refuses: A learns who refused (B's web id).
    EXPECT_EQ(b->RefuseInvitation(&invite.invite), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !atA.Events().empty(); }));
    EXPECT_EQ(atA.Events().front().what, "refused");
    EXPECT_EQ(atA.Events().front().value, 5002);

    // The single-contact form takes the same way; an unknown conference is refused.
    EXPECT_EQ(a->InviteToConf(kConf, 5002), 0);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return atB.Events().size() == 2; }));
    EXPECT_EQ(a->InviteUsers(999999, {5002}), -1);
    TestSupport::WaitFor([] { return false; }, 300);
    EXPECT_EQ(atA.Events().size(), 1u);
    EXPECT_EQ(atB.Events().size(), 2u);
    a->Logout();
    b->Logout();
    a->SetHandler(nullptr);
    b->SetHandler(nullptr);
}

TEST_F(LoopbackServerClientsTest, AConferenceBookedOnTheWebShowsInTheOtherClientsList)
{
    const std::string web = QStringLiteral("http://127.0.0.1:%1/").arg(s_server->Port()).toStdString();
    const auto login = [&](IWebManager *manager, const char *name, const char *password) {
        manager->SetServer(web);
        return manager->Login(QStringLiteral("userName=%1&userPassword=%2")
                                  .arg(QLatin1String(name),
                                       QString::fromLatin1(MD5HexString(password)))
                                  .toStdString());
    };
    ModuleObject<IWebManager> a = Create<IWebManager>();
    ModuleObject<IWebManager> b = Create<IWebManager>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(login(a.Get(), "user", "wrong"), 0);
    ASSERT_EQ(login(a.Get(), "user", "user123"), 0);
    ASSERT_EQ(login(b.Get(), "chair", "chair123"), 0);
    ST_WEB_USER_INFO info{};
    ASSERT_EQ(a->GetUserInfo(&info), 0);
    EXPECT_EQ(info.webUserId, 5001u);

    uint32_t booked = 0;
    ASSERT_EQ(a->CreateConf(&booked, "Booked on A", "", "chair1", 10, "", "", "", nullptr), 0);
    ASSERT_NE(booked, 0u);
    std::vector<ST_WEB_CONF_INFO> list;
    ASSERT_EQ(b->GetConfList(list), 0);
    const auto found = std::find_if(list.begin(), list.end(),
                                     [&](const ST_WEB_CONF_INFO &c) { return c.confId == booked; });
    ASSERT_NE(found, list.end());
    EXPECT_EQ(RecordText::Wide(found->confName), QStringLiteral("Booked on A"));
    // A booking query reaches the server, which decodes it and changes the booking.
    const std::string query = "&confName=Weekly%26plan%3D1&isReservedConf=2&plan=3"
                              "&beginTime=09%3A30&overTime=10%3A30&confDesc=x%20y";
    ASSERT_EQ(a->ModifyConf(booked, "Weekly", "", "chair1", 10, "1", "2", "1", &query), 0);
    ASSERT_EQ(b->GetConfList(list), 0);
    const auto changed = std::find_if(list.begin(), list.end(),
                                      [&](const ST_WEB_CONF_INFO &c) { return c.confId == booked; });
    ASSERT_NE(changed, list.end());
    EXPECT_EQ(RecordText::Wide(changed->confName), QStringLiteral("Weekly&plan=1"));
    EXPECT_EQ(+changed->confType, 2);
    EXPECT_EQ(RecordText::Narrow(changed->plan), QByteArray("3"));
    EXPECT_EQ(RecordText::Wide(changed->overTime), QStringLiteral("10:30"));
    EXPECT_EQ(RecordText::Wide(changed->confDesc), QStringLiteral("x y"));
    // Cancelled by B, gone for A.
    ASSERT_EQ(b->CancelConf(booked), 0);
    ASSERT_EQ(a->GetConfList(list), 0);
    EXPECT_TRUE(std::none_of(list.begin(), list.end(),
                             [&](const ST_WEB_CONF_INFO &c) { return c.confId == booked; }));
}

// The pictures that the media stand-in hands to the client's windows; a decoded picture is
// converted at the size a window shows it (the target's, else its own). With `Hold`, the sink
// also keeps the last pictures, as windows and pictures on their way do, and checks each one
// when it lets it go: its content must be what it was when it came.
class FrameSink final : public IMediaWindowHost
{
public:
    struct Shown
    {
        QSize size;             // as painted
        QRect target;
        std::optional<uint32_t> counter;
    };

    BOOL PostNotify(HWND, UINT, WPARAM, LPARAM) override { return TRUE; }
    BOOL PostFrame(HWND, std::uint16_t mediaId, const QImage &frame, const QRect &target) override
    {
        return Show(mediaId, frame, nullptr, target);
    }
    // Each picture is shown as it comes, in a batch or not.
    void BeginBatch() override {}
    void EndBatch() override {}
    BOOL PostPicture(HWND, std::uint16_t mediaId, std::shared_ptr<const IVideoPicture> picture,
                     const QImage &converted, const QRect &target) override
    {
        if (!picture)
            return FALSE;
        // The library's own image is held as it is: it must not change while it is held.
        if (!converted.isNull())
            return Show(mediaId, converted, nullptr, target);
        const QImage shown = VideoPictureImage(*picture, target.isEmpty() ? QSize() : target.size());
        EXPECT_FALSE(shown.isNull());
        return Show(mediaId, shown, picture, target);
    }
    std::vector<uint32_t> Counters(uint16_t mediaId)
    {
        std::lock_guard lock(m_mutex);
        return m_counters[mediaId];
    }
    std::vector<Shown> ShownOf(uint16_t mediaId)
    {
        std::lock_guard lock(m_mutex);
        return m_shown[mediaId];
    }
    void Hold(std::size_t pictures)
    {
        std::lock_guard lock(m_mutex);
        m_hold = pictures;
    }
    // Held pictures whose content changed.
    int Changed()
    {
        std::lock_guard lock(m_mutex);
        int changed = m_changed;
        for (const Held &held : m_held)
            changed += Unchanged(held) ? 0 : 1;
        return changed;
    }

private:
    struct Held
    {
        QImage image;
        std::shared_ptr<const IVideoPicture> picture;
        QSize size;
        std::size_t digest = 0;
    };

    BOOL Show(std::uint16_t mediaId, const QImage &frame,
              const std::shared_ptr<const IVideoPicture> &picture, const QRect &target)
    {
        std::lock_guard lock(m_mutex);
        const auto counter = LoopbackFrameCounter::Read(frame);
        if (counter)
            m_counters[mediaId].push_back(*counter);
        m_shown[mediaId].push_back({frame.size(), target, counter});
        if (m_hold > 0) {
            m_held.push_back({picture ? QImage() : frame, picture, frame.size(), Digest(frame)});
            if (m_held.size() > m_hold) {
                m_changed += Unchanged(m_held.front()) ? 0 : 1;
                m_held.pop_front();
            }
        }
        return TRUE;
    }
    // The held picture shows what it showed when it came (a decoded one converted again).
    static bool Unchanged(const Held &held)
    {
        return Digest(held.picture ? VideoPictureImage(*held.picture, held.size) : held.image)
               == held.digest;
    }
    static std::size_t Digest(const QImage &picture)
    {
        return qHashBits(picture.constBits(), std::size_t(picture.sizeInBytes()));
    }

    std::mutex m_mutex;
    std::map<uint16_t, std::vector<uint32_t>> m_counters;
    std::map<uint16_t, std::vector<Shown>> m_shown;
    std::size_t m_hold = 0;
    std::deque<Held> m_held;
    int m_changed = 0;
};

TEST_F(LoopbackServerClientsTest, AClientsPictureAndVoiceArriveThroughTheServer)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ModuleObject<ICsManager> b = Create<ICsManager>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Login(a.Get(), "user", "user123"), 0);
    ASSERT_EQ(Login(b.Get(), "chair", "chair123"), 0);
    const uint16_t idA = SelfId(a.Get());
    ASSERT_NE(idA, 0);

    MediaEntries media;
    ASSERT_TRUE(media.create && media.release && media.setHost) << media.Error();
    const auto create = media.create;
    const auto release = media.release;
    const auto setHost = media.setHost;
    FrameSink sink;
    setHost(&sink);
    {
        // A's channel 0 sends its test picture (no camera: device -1) at 320 x 180, 15/s.
        std::unique_ptr<IMediaChannel, PFN_RIDazav_ReleaseChannel> sender(create(0), release);
        std::unique_ptr<IMediaChannel, PFN_RIDazav_ReleaseChannel> receiver(create(0), release);
        ASSERT_TRUE(sender && receiver);
        sender->Init(nullptr);
        receiver->Init(nullptr);
        ASSERT_EQ(sender->Login(idA, "127.0.0.1", s_server->Port(), 0, 0), 1);
        ASSERT_EQ(sender->GetCapture()->Start(-1, 0, 0, 15, 0, 0, 0, 0, 0, 320, 180, 0), 1);
        sender->GetCapture()->EnableSend(1);
        // B's window shows A's source.
        ASSERT_EQ(receiver->Render(idA, 0, 0, reinterpret_cast<HWND>(0x51), 0x0401), 1);
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] {
                std::vector<uint32_t> counters = sink.Counters(idA);
                std::sort(counters.begin(), counters.end());
                counters.erase(std::unique(counters.begin(), counters.end()), counters.end());
                return counters.size() >= 5;
            },
            15000));
        const std::vector<uint32_t> counters = sink.Counters(idA);
        ASSERT_GE(counters.size(), 5u);
        // The counter advances (the window may show one picture more than once).
        EXPECT_TRUE(std::is_sorted(counters.begin(), counters.end()));
        EXPECT_GT(counters.back(), counters.front());
        EXPECT_LT(counters.back(), 100000u);
        // The picture carries the name A logged in with, not its media id.
        const QStringList sends =
            Service().Journal().filter(QStringLiteral("media sends id=%1 ").arg(idA));
        ASSERT_FALSE(sends.isEmpty());
        EXPECT_TRUE(sends.first().endsWith(QStringLiteral(" as \"user\"")))
            << sends.first().toStdString();
        receiver->StopRender(idA);

        // Sound: channel 0 captures the microphone chosen (the test input, listed first, reads
        // a WAV file of a 440 Hz tone) and sends it as Opus frames with sequence numbers.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString wav = folder.filePath(QStringLiteral("tone.wav"));
        {
            QByteArray pcm;
            for (int i = 0; i < 16000; ++i) {
                const auto v = int16_t(std::lround(8000 * std::sin(2 * M_PI * 440 * i / 16000.0)));
                pcm.append(char(v & 0xFF));
                pcm.append(char((v >> 8) & 0xFF));
            }
            QFile file(wav);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(WavFile::Header(16000, uint32_t(pcm.size())) + pcm);
        }
        qputenv("QV_AUDIO_TEST_INPUT", QFile::encodeName(wav));
        std::mutex mutex;
        std::vector<int16_t> samples;
        std::vector<uint16_t> sequences;
        VoiceDecoder decoder;
        const int token = Service().Media().Listen(
            idA, [&](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
                if (header.kind != MediaOpus)
                    return;
                std::lock_guard lock(mutex);
                sequences.push_back(uint16_t(uint8_t(data[0]) | uint8_t(data[1]) << 8));
                int16_t block[VoiceDecoder::kFrameSamples];
                ASSERT_TRUE(decoder.Decode(data.mid(2), block));
                samples.insert(samples.end(), block, block + VoiceDecoder::kFrameSamples);
            });
        // B's channel 0 receives A's sound; it opened no playback device (as on a machine
        // without one), so the frames are counted only.
        ASSERT_EQ(receiver->StartReceive(idA, 0), 1);
        ASSERT_EQ(sender->GetAudioEngine()->StartCapture(0), 1);
        EXPECT_TRUE(TestSupport::WaitFor(
            [&] {
                std::lock_guard lock(mutex);
                return samples.size() >= 16000;     // one second
            },
            10000));
        Service().Media().Remove(token);
        EXPECT_TRUE(Service().Journal().contains(QStringLiteral("audio Receiving media=%1").arg(idA)));
        receiver->StopReceive(idA);
        sender->GetAudioEngine()->StopCapture();
        qunsetenv("QV_AUDIO_TEST_INPUT");
        const QStringList received =
            Service().Journal().filter(QStringLiteral("audio Received media=%1 ").arg(idA));
        ASSERT_EQ(received.size(), 1) << Service().Journal().join(u'\n').toStdString();
        const QRegularExpressionMatch counts =
            QRegularExpression(QStringLiteral("frames=(\\d+) concealed=(\\d+)")).match(received[0]);
        ASSERT_TRUE(counts.hasMatch());
        EXPECT_GE(counts.captured(1).toInt(), 40);    // 50 frames a second, a second or more
        EXPECT_EQ(counts.captured(2).toInt(), 0);
        std::lock_guard lock(mutex);
        // One more each frame, none lost on the way.
        for (std::size_t i = 1; i < sequences.size(); ++i)
            EXPECT_EQ(uint16_t(sequences[i - 1] + 1), sequences[i]) << i;
        // A tone of 440 Hz (after the codec's first frames): about 880 zero crossings per
        // second, the loudness it was captured with at the microphone's volume.
        ASSERT_GE(samples.size(), 16000u);
        int crossings = 0;
        int peak = 0;
        for (std::size_t i = 1601; i < 16000; ++i) {
            crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        EXPECT_NEAR(crossings, 880 * 0.9, 20);
        EXPECT_GT(peak, 3000);
        sender->Logout();
    }
    setHost(nullptr);
}

// A received stream changes size mid-stream, at the window and at the sender, and gets a caption
// for a while. Every picture the window gets has the size it is painted at and carries a whole
// picture's number, the numbers never go back, and a picture still held (by a window, on its
// way) is never drawn over by the decoder's later pictures.
TEST_F(LoopbackServerClientsTest, AReceivedStreamThatChangesSizeShowsNoStaleOrTornPicture)
{
    ModuleObject<ICsManager> a = Create<ICsManager>();
    ModuleObject<ICsManager> b = Create<ICsManager>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Login(a.Get(), "user", "user123"), 0);
    ASSERT_EQ(Login(b.Get(), "chair", "chair123"), 0);
    const uint16_t idA = SelfId(a.Get());
    ASSERT_NE(idA, 0);

    MediaEntries media;
    ASSERT_TRUE(media.create && media.release && media.setHost) << media.Error();
    const auto create = media.create;
    const auto release = media.release;
    const auto setHost = media.setHost;
    FrameSink sink;
    sink.Hold(12);
    setHost(&sink);
    {
        std::unique_ptr<IMediaChannel, PFN_RIDazav_ReleaseChannel> sender(create(0), release);
        std::unique_ptr<IMediaChannel, PFN_RIDazav_ReleaseChannel> receiver(create(0), release);
        ASSERT_TRUE(sender && receiver);
        sender->Init(nullptr);
        receiver->Init(nullptr);
        ASSERT_EQ(sender->Login(idA, "127.0.0.1", s_server->Port(), 0, 0), 1);
        const auto startSending = [&](int width, int height) {
            return sender->GetCapture()->Start(-1, 0, 0, 30, 0, 0, 0, 0, 0, width, height, 0);
        };
        ASSERT_EQ(startSending(320, 180), 1);
        sender->GetCapture()->EnableSend(1);
        ASSERT_EQ(receiver->Render(idA, 0, 0, reinterpret_cast<HWND>(0x52), 0x0401), 1);
        IVideoRenderer *player = receiver->GetPlayer(idA);
        ASSERT_NE(player, nullptr);
        // The sender's frames as they reach this process, and what the server says meanwhile
        // (a connection it closed): a wait that times out tells whether the frames stopped
        // coming or stopped being shown.
        std::atomic<int> framesIn{0};
        const int token = Service().Media().Listen(
            idA, [&](const LoopbackWire::MediaHeader &header, const QByteArray &) {
                if (header.kind == LoopbackWire::MediaH264)
                    ++framesIn;
            });
        const auto stopCounting = qScopeGuard([&] { Service().Media().Remove(token); });
        const qsizetype logBefore = s_server->Log().size();

        // Waits until the latest picture is one of the sender's `sent` (the player's snapshot
        // keeps the picture's own size), then for `count` more pictures shown at `size`; when
        // it times out, says what came instead.
        QTemporaryDir dir;
        const QString snapshot = dir.filePath(QStringLiteral("last.bmp"));
        const auto arrive = [&](QSize size, QSize sent, std::size_t count) {
            QSize latest;
            const bool received = TestSupport::WaitFor(
                [&] {
                    latest = player->Snapshot(reinterpret_cast<const char16_t *>(snapshot.utf16()))
                                     == 1
                                 ? QImage(snapshot).size()
                                 : QSize();
                    return latest == sent;
                },
                30000);
            const std::size_t from = sink.ShownOf(idA).size();
            const int framesBefore = framesIn.load();
            std::map<std::pair<int, int>, std::size_t> sizes;     // of the pictures since
            const bool shown = received && TestSupport::WaitFor(
                [&] {
                    const std::vector<FrameSink::Shown> all = sink.ShownOf(idA);
                    sizes.clear();
                    for (auto s = all.begin() + qsizetype(from); s != all.end(); ++s)
                        ++sizes[{s->size.width(), s->size.height()}];
                    return sizes[{size.width(), size.height()}] >= count;
                },
                30000);
            if (shown)
                return ::testing::AssertionSuccess();
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "latest picture " << latest.width() << "x" << latest.height();
            if (received) {
                failure << "; shown since:";
                for (const auto &[wh, n] : sizes)
                    failure << " " << n << " at " << wh.first << "x" << wh.second;
                failure << "; frames received meanwhile: " << framesIn.load() - framesBefore;
            }
            failure << "; the server's log since the test began:\n"
                    << s_server->Log().mid(logBefore).constData();
            return failure;
        };
        struct Step
        {
            const char *what;
            QSize window;       // the display rectangle's size
            QSize sent;         // the sender's picture size
            bool caption = false;   // drawn over the picture (below the number)
        };
        const Step steps[] = {
            {"as sent", {320, 180}, {320, 180}},
            {"the window grows", {640, 360}, {320, 180}},
            {"the sender follows", {640, 360}, {640, 360}},
            {"with a caption", {640, 360}, {640, 360}, true},
            {"the window shrinks", {320, 180}, {640, 360}},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            player->SetCaption(u"caption", 8, 60, step.caption ? 1 : 0);
            player->SetDisplayRect(0, 0, step.window.width(), step.window.height());
            ASSERT_EQ(startSending(step.sent.width(), step.sent.height()), 1);
            EXPECT_TRUE(arrive(step.window, step.sent, 20));
        }
        receiver->StopRender(idA);
        sender->Logout();
    }
    setHost(nullptr);

    const std::vector<FrameSink::Shown> shown = sink.ShownOf(idA);
    ASSERT_FALSE(shown.empty());
    // Until the window names its rectangle, a picture comes at its own size: the local test
    // picture's, or the sender's first size for a received one (on a loaded machine a few may
    // come before the rectangle is named). From then on every picture comes with the rectangle
    // it was made for, at that rectangle's size: none is drawn at one size into another.
    const auto named = std::find_if(shown.begin(), shown.end(),
                                    [](const FrameSink::Shown &s) { return !s.target.isEmpty(); });
    for (auto s = shown.begin(); s != named; ++s)
        EXPECT_EQ(s->size, s->counter ? QSize(320, 180) : QSize(640, 360));
    ASSERT_TRUE(named != shown.end());
    for (auto s = named; s != shown.end(); ++s) {
        ASSERT_FALSE(s->target.isEmpty()) << "picture " << (s - shown.begin());
        EXPECT_EQ(s->size, s->target.size()) << "picture " << (s - shown.begin());
    }
    // Until the first received picture the window shows the local test picture, which carries
    // no number; from then on every picture does.
    const auto first = std::find_if(shown.begin(), shown.end(),
                                    [](const FrameSink::Shown &s) { return s.counter; });
    EXPECT_TRUE(std::all_of(first, shown.end(),
                            [](const FrameSink::Shown &s) { return s.counter.has_value(); }));
    const std::vector<uint32_t> counters = sink.Counters(idA);
    EXPECT_TRUE(std::is_sorted(counters.begin(), counters.end()));
    EXPECT_EQ(sink.Changed(), 0);
}

// The other client of AKilledClientLeavesTheConference: logs in, says so, waits to be killed.
using LoopbackServerChild = StandInFixture;

TEST_F(LoopbackServerChild, StaysLoggedInUntilKilled)
{
    const QByteArray port = qgetenv("QV_LOOPBACK_CHILD_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "run by AKilledClientLeavesTheConference";
    ModuleObject<ICsManager> cs = Create<ICsManager>();
    ASSERT_TRUE(cs);
    ASSERT_EQ(cs->Login("127.0.0.1", uint16_t(port.toUInt()), kConf, "chair",
                        MD5HexString("chair123").constData(), 0),
              0);
    ST_CONF_LOGIN_INFO info{};
    ASSERT_EQ(cs->GetConfRecord(&info), 0);
    std::printf("joined as %d\n", int(info.selfUserId));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

} // namespace
