#include "ClientProcess.h"
#include "KeptFolder.h"

#include "modules/LoopbackServerProcess.h"

#include "LoopbackControl.h"

#include "common/TestSupport.h"
#include "interfaces/SubCommandCodes.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kServerTimeoutMs = 3000;
// The room's layout menu command for sixteen windows, and the split mode it sets.
constexpr QByteArrayView kSixteenWindowsCommand = "32859";
constexpr QByteArrayView kSixteenWindowsSplit = "split=5 ";

QString JoinLine(const char *name, const char *password, int type)
{
    return QStringLiteral("ip=127.0.0.1&name=%1&pwd=%2&confid=10001&type=%3")
        .arg(QLatin1String(name), QLatin1String(password))
        .arg(type);
}

// The own user id from the answer to "state" ("room=1 ready=1 self=<id>").
uint16_t SelfId(const QByteArray &state)
{
    const qsizetype at = state.indexOf("self=");
    return at < 0 ? 0 : uint16_t(state.mid(at + 5).toUInt());
}

bool ListsUser(const QByteArray &users, uint16_t userId)
{
    for (const QByteArray &entry : users.split(';')) {
        if (entry.startsWith(QByteArray::number(userId) + ':'))
            return true;
    }
    return false;
}

// Two clients as their own processes in the open conference of the server's scenario: the user
// (A) and the chair (B), each in its own data and runtime folders.
class TwoClientsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_server.Start(kServerTimeoutMs)) << m_server.Log().constData();
        ASSERT_TRUE(StartA());
        ASSERT_TRUE(m_b.Start(m_folder.filePath(QStringLiteral("b")), m_server.Port(),
                              JoinLine("chair", "chair123", 2)));
        m_idA = WaitInRoom(m_a);
        m_idB = WaitInRoom(m_b);
        ASSERT_NE(m_idA, 0) << m_a.ErrorOutput().constData();
        ASSERT_NE(m_idB, 0) << m_b.ErrorOutput().constData();
    }

    void TearDown() override
    {
        for (ClientProcess *client : {&m_a, &m_b}) {
            client->KillChecked();
        }
        EXPECT_TRUE(m_server.Stop());
        KeepFolderIfFailed(m_folder);
    }

    bool StartA()
    {
        return m_a.Start(m_folder.filePath(QStringLiteral("a")), m_server.Port(),
                         JoinLine("user", "user123", 0));
    }

    // The client's own user id once its room works (0: not within the time).
    static uint16_t WaitInRoom(ClientProcess &client)
    {
        QByteArray state;
        client.WaitFor("state", [](const QByteArray &s) { return s.contains("ready=1"); },
                       ClientProcess::kReadyMs, &state);
        if (!state.contains("ready=1"))
            ADD_FAILURE() << "not in the room; last state: " << state.constData();
        return state.contains("ready=1") ? SelfId(state) : 0;
    }

    static bool SeesUser(ClientProcess &client, uint16_t userId, int timeoutMs = 10000)
    {
        return client.WaitFor("users", [&](const QByteArray &u) { return ListsUser(u, userId); },
                              timeoutMs);
    }

    QTemporaryDir m_folder;
    LoopbackServerProcess m_server;
    ClientProcess m_a;
    ClientProcess m_b;
    uint16_t m_idA = 0;
    uint16_t m_idB = 0;
};

} // namespace

TEST_F(TwoClientsTest, WhatOneClientDoesReachesTheOther)
{
    // Each sees the other in the participant panel.
    EXPECT_TRUE(SeesUser(m_a, m_idB));
    EXPECT_TRUE(SeesUser(m_b, m_idA));

    // A chat line each way, shown in the other's chat window under the sender's name in the
    // conference: A may only address the chairs, the chair everybody; then the chair writes to
    // A privately.
    const auto shows = [](const char *header) {
        return [header](const QByteArray &answer) { return answer == header; };
    };
    EXPECT_EQ(m_a.Ask("chat Good morning from A"), "0");
    QByteArray seen;
    EXPECT_TRUE(m_b.WaitFor("has-chat Good morning from A", shows("user"), 10000, &seen))
        << seen.constData();
    EXPECT_EQ(m_b.Ask("chat The chair answers"), "0");
    EXPECT_TRUE(m_a.WaitFor("has-chat The chair answers", shows("chair"), 10000));
    // The chat window offers A as a target once it has heard of him.
    QByteArray sent;
    EXPECT_TRUE(m_b.WaitFor("chat-to " + QByteArray::number(m_idA) + " Only for you",
                            [](const QByteArray &a) { return !a.startsWith("no-target"); }, 10000, &sent));
    EXPECT_EQ(sent, "0");
    EXPECT_TRUE(m_a.WaitFor("has-chat Only for you", shows("chair (private)"), 10000));

    // The chair picks sixteen windows: A's windows follow.
    const QByteArray before = m_a.Ask("windows");
    ASSERT_FALSE(before.startsWith(kSixteenWindowsSplit)) << before.constData();
    EXPECT_EQ(m_b.Ask("layout " + kSixteenWindowsCommand.toByteArray()), "done");
    // The split and the windows' places change in separate steps: wait for both.
    const QByteArray placesBefore = before.mid(before.indexOf(' '));
    QByteArray after;
    EXPECT_TRUE(m_a.WaitFor("windows",
                            [&](const QByteArray &w) {
                                return w.startsWith(kSixteenWindowsSplit)
                                    && w.mid(w.indexOf(' ')) != placesBefore;
                            },
                            10000, &after))
        << "the windows did not take the chair's places: " << after.constData();

    // The chair gives A the floor: A's own capture sends.
    EXPECT_EQ(m_a.Ask("capture"), "own=0 speaking=0");
    EXPECT_EQ(m_b.Ask("grant " + QByteArray::number(m_idA)), "done");
    EXPECT_TRUE(m_a.WaitFor("capture", [](const QByteArray &c) { return c == "own=1 speaking=1"; },
                            10000));

    // B shows A's test picture, decoded from H.264: its picture number advances.
    QByteArray first;
    ASSERT_TRUE(m_b.WaitFor("frame " + QByteArray::number(m_idA),
                            [](const QByteArray &f) { return f.toInt() > 0; }, 15000, &first))
        << first.constData();
    EXPECT_TRUE(m_b.WaitFor("frame " + QByteArray::number(m_idA),
                            [&](const QByteArray &f) { return f.toInt() > first.toInt(); }, 10000));

    // The chair makes A the presenter, who may then share his screen (below).
    const QByteArray presenter = QByteArray::number(m_idA);
    EXPECT_EQ(m_b.Ask("panel-menu " + presenter + " 32809"), "done");
    EXPECT_TRUE(m_a.WaitFor("panel-user " + presenter,
                            [](const QByteArray &p) { return p.contains("presenter=2"); }, 10000));

    // B comes back while A sends, this time with its IM log-in (join type 0): its decoder
    // starts in the middle of A's stream, passes over what comes before a key picture and
    // shows A's picture without a decoder error.
    m_b.Kill();
    ASSERT_TRUE(m_b.Start(m_folder.filePath(QStringLiteral("b")), m_server.Port(),
                          JoinLine("chair", "chair123", 0)));
    ASSERT_NE(WaitInRoom(m_b), 0) << m_b.ErrorOutput().constData();
    QByteArray late;
    EXPECT_TRUE(m_b.WaitFor("frame " + QByteArray::number(m_idA),
                            [](const QByteArray &f) { return f.toInt() > 0; }, 15000, &late))
        << late.constData();
    EXPECT_FALSE(m_b.ErrorOutput().contains("[h264 @")) << m_b.ErrorOutput().constData();

    // A invites the chair's account (web id 5002) from the room: B's invitation pop-up holds
    // it, naming A's account; B declines it.
    EXPECT_EQ(m_a.Ask("invite 5002"), "0");
    QByteArray invitations;
    EXPECT_TRUE(m_b.WaitFor("invitations", [](const QByteArray &i) { return i.startsWith("1 "); },
                            10000, &invitations))
        << invitations.constData();
    EXPECT_EQ(invitations, "1 Demo User");
    EXPECT_EQ(m_b.Ask("decline"), "done");
    EXPECT_EQ(m_b.Ask("invitations"), "0 ");

    // A shares its screen: B views it and pictures of A's screen arrive.
    EXPECT_EQ(m_a.Ask("share-screen"), "done");
    QByteArray pictures;
    EXPECT_TRUE(m_b.WaitFor("journal ScreenPicture from=" + QByteArray::number(m_idA),
                            [](const QByteArray &j) { return j.startsWith("1 "); }, 15000,
                            &pictures))
        << pictures.constData();
    EXPECT_FALSE(pictures.contains("unreadable")) << pictures.constData();
    EXPECT_TRUE(m_a.WaitFor("journal ScreenViewer",
                            [](const QByteArray &j) { return !j.startsWith("0 "); }, 20000));
}

// The chair acts on A from the participant panel, as a user clicks it; what A's panel shows
// follows, and A's leaving takes him out of every tree of the chair's panel.
TEST_F(TwoClientsTest, TheChairsParticipantPanelReachesTheOtherClient)
{
    ASSERT_TRUE(SeesUser(m_b, m_idA));
    const QByteArray a = QByteArray::number(m_idA);
    const auto shows = [](const char *wanted) {
        return [wanted](const QByteArray &answer) { return answer.startsWith(wanted); };
    };

    // The floor button of A's row.
    EXPECT_EQ(m_b.Ask("panel-click " + a + " 3"), "done");
    EXPECT_TRUE(m_a.WaitFor("panel-user " + a, shows("speak=2"), 10000));
    EXPECT_TRUE(m_b.WaitFor("panel-user " + a, shows("speak=2"), 10000));

    // The context panel's presenter button.
    EXPECT_EQ(m_b.Ask("panel-menu " + a + " 32809"), "done");
    EXPECT_TRUE(m_a.WaitFor("panel-user " + a, shows("speak=2 presenter=2"), 10000));

    // The search for A's name finds him.
    const QByteArray users = m_b.Ask("users");
    QByteArray name;
    for (const QByteArray &entry : users.split(';')) {
        if (entry.startsWith(a + ':'))
            name = entry.mid(a.size() + 1);
    }
    ASSERT_FALSE(name.isEmpty()) << users.constData();
    const QByteArray found = m_b.Ask("panel-search " + name.left(3));
    EXPECT_TRUE(found.split(';').contains(a)) << found.constData();

    // A leaves: he is in no tree of the chair's panel any more.
    m_a.Kill();
    EXPECT_TRUE(m_b.WaitFor("panel-user " + a, shows("speak=0 presenter=0 trees=0"), 20000));
}

TEST_F(TwoClientsTest, AKilledClientLeavesTheConferenceAndTheServerServesOn)
{
    ASSERT_TRUE(SeesUser(m_b, m_idA));
    m_a.Kill();
    // Gone for B within the server's time-out (and the drain's turn).
    EXPECT_TRUE(m_b.WaitFor("users", [&](const QByteArray &u) { return !ListsUser(u, m_idA); },
                            kServerTimeoutMs + 5000));
    EXPECT_TRUE(m_server.Running());

    // The server serves on: A comes back and the two see each other again.
    ASSERT_TRUE(StartA());
    const uint16_t again = WaitInRoom(m_a);
    ASSERT_NE(again, 0) << m_a.ErrorOutput().constData();
    EXPECT_TRUE(SeesUser(m_b, again));
    EXPECT_TRUE(SeesUser(m_a, m_idB));
}

// A starts applause from the sound-effect panel: B plays it and ends it by itself after its
// 8 s; A's own ends at the same time, and nothing comes back from B.
TEST_F(TwoClientsTest, ApplauseFromThePanelPlaysAtTheOtherClientForEightSeconds)
{
    const auto playing = [](const QByteArray &e) { return e == "3"; };
    const auto idle = [](const QByteArray &e) { return e == "0"; };
    EXPECT_EQ(m_b.Ask("effect"), "0");
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_EQ(m_a.Ask("effect-press 1253"), "done");
    EXPECT_EQ(m_a.Ask("effect"), "3");
    ASSERT_TRUE(m_b.WaitFor("effect", playing, 5000));
    ASSERT_TRUE(m_b.WaitFor("effect", idle, 12000));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - pressed)
                             .count();
    EXPECT_GE(elapsed, 7500) << "B stopped the applause early";
    EXPECT_TRUE(m_a.WaitFor("effect", idle, 2000));
}

// The chair's dialogs between the two clients: the bulletin runs in A's strip until the chair
// stops it, the chair's free-talk switch closes A's open microphone, the lock reaches A's
// conference record, the roll call goes through the server, and an H.323 dial reaches the
// server as its call request with the address in its 64-byte field.
TEST_F(TwoClientsTest, TheChairsDialogsReachTheOtherClient)
{
    const auto is = [](const char *wanted) {
        return [wanted](const QByteArray &answer) { return answer == wanted; };
    };
    EXPECT_EQ(m_b.Ask("bulletin Break at 10:30"), "done");
    QByteArray strip;
    EXPECT_TRUE(m_a.WaitFor("strip", is("1 Break at 10:30"), 10000, &strip)) << strip.constData();
    EXPECT_TRUE(m_b.WaitFor("strip", is("1 Break at 10:30"), 10000));
    // The editor runs (and offers its stop) once the server's echo of the bulletin came, which
    // a loaded machine may bring after the chair's own strip shows it.
    EXPECT_TRUE(m_b.WaitFor("bulletin-stop", is("done"), 10000));
    EXPECT_TRUE(m_a.WaitFor("strip", is("0"), 10000, &strip)) << strip.constData();
    EXPECT_TRUE(m_b.WaitFor("strip", is("0"), 10000));

    // Free talk (the interjection switch, control 1068) on, A opens the microphone; the
    // chair switches it off and A's microphone closes.
    if (m_b.Ask("confbyte 272") != "1") {
        EXPECT_EQ(m_b.Ask("confset 1068"), "done");
    }
    ASSERT_TRUE(m_a.WaitFor("confbyte 272", is("1"), 10000));
    EXPECT_EQ(m_a.Ask("mic-open"), "1");
    EXPECT_EQ(m_b.Ask("confset 1068"), "done");
    EXPECT_TRUE(m_a.WaitFor("confbyte 272", is("0"), 10000));
    EXPECT_TRUE(m_a.WaitFor("mic", is("0"), 10000));

    // The lock reaches A's conference record; the roll call through the server lists both.
    EXPECT_EQ(m_b.Ask("confset 1066"), "done");
    EXPECT_TRUE(m_a.WaitFor("lock", is("1"), 10000));
    QByteArray rollCall;
    EXPECT_TRUE(m_b.WaitFor("rollcall",
                            [](const QByteArray &r) {
                                const QList<QByteArray> n = r.split(' ');
                                return n.size() == 3 && n[0].toInt() >= 2 && n[1] == "0"
                                    && n[2].toInt() == n[0].toInt();
                            },
                            5000, &rollCall))
        << rollCall.constData();

    // The dial: sub-command 0x136 to user 0, the address NUL-terminated in its 64 bytes.
    EXPECT_EQ(m_b.Ask("h323 192.168.7.9"), "calling=1");
    auto control = LoopbackControl::Open(m_server.Port());
    ASSERT_TRUE(control);
    QByteArray request;
    uint16_t target = 0xFFFF;
    ASSERT_EQ(control->LastSentCommand(10001, 0x136, request, &target), 0);
    EXPECT_EQ(target, 0);
    ASSERT_EQ(request.size(), 69);
    EXPECT_EQ(request.left(64), QByteArray("192.168.7.9").leftJustified(64, '\0'));
    EXPECT_EQ(uint8_t(request[68]), 1);
}

// A third participant, scripted through the server's control API, gets the lines to everybody
// but not a private line between the two clients.
TEST_F(TwoClientsTest, APrivateLineReachesOnlyItsTarget)
{
    constexpr uint16_t kDave = 1024;
    const std::unique_ptr<LoopbackControl> control = LoopbackControl::Open(m_server.Port());
    ASSERT_TRUE(control);
    ASSERT_EQ(control->Join(10001, kDave, QStringLiteral("Dave")), 0);
    EXPECT_TRUE(SeesUser(m_b, kDave));

    // The chat window offers A as a target once it has heard of him.
    QByteArray sent;
    EXPECT_TRUE(m_b.WaitFor("chat-to " + QByteArray::number(m_idA) + " Between us",
                            [](const QByteArray &a) { return !a.startsWith("no-target"); }, 10000, &sent));
    EXPECT_EQ(sent, "0");
    EXPECT_TRUE(m_a.WaitFor("has-chat Between us",
                            [](const QByteArray &a) { return a == "chair (private)"; }, 10000));
    EXPECT_EQ(m_b.Ask("chat To the whole room"), "0");
    EXPECT_TRUE(m_a.WaitFor("has-chat To the whole room",
                            [](const QByteArray &a) { return a == "chair"; }, 10000));
    EXPECT_EQ(control->ReceivedCount(10001, kDave, SUBCOMMAND_CHAT), 1);
    EXPECT_EQ(control->ReceivedCount(10001, m_idA, SUBCOMMAND_CHAT), 2);
}

// A chat group made in A's editor with the chair: B is told (its notes say it switched to the
// group's audio) and its own editor lists A's group; A dissolves it, B is back in the main room
// and the group is gone from B's editor.
TEST_F(TwoClientsTest, AChatGroupReachesItsMemberAndEndsThere)
{
    EXPECT_TRUE(SeesUser(m_a, m_idB));
    const QByteArray group = m_a.Ask("group-make " + QByteArray::number(m_idB));
    ASSERT_NE(group.toUInt(), 0u) << group.constData();
    EXPECT_EQ(group.toUInt() >> 16, m_idA);
    const auto yes = [](const QByteArray &answer) { return answer == "1"; };
    EXPECT_TRUE(m_b.WaitFor("has-note-text 2170", yes, 10000));
    EXPECT_EQ(m_b.Ask("groups"), "1 " + group);

    EXPECT_EQ(m_a.Ask("group-dissolve"), "done");
    EXPECT_TRUE(m_b.WaitFor("has-note-text 2173", yes, 10000));
    EXPECT_TRUE(m_b.WaitFor("groups", [](const QByteArray &g) { return g == "0 "; }, 10000));
    EXPECT_EQ(m_a.Ask("groups"), "0 ");
}

// The chair (B) broadcasts the counter clip: A's room lays out its media-play window for it and
// the clip plays there (the picture number burnt into the clip advances, and two screenshots five
// pictures apart differ) and its sound reaches A; pausing
// freezes it in both clients, and ending the share releases the broadcast in both and takes
// A's room out of the media-play layout.
TEST_F(TwoClientsTest, AMediaFileTheChairPlaysShowsAtTheOtherClient)
{
    const QByteArray clip =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/counter.mp4"));
    const QByteArray broadcastId = QByteArray::number(m_idB + 7);
    ASSERT_EQ(m_b.Ask("play-file " + clip), "1");
    EXPECT_EQ(m_b.Ask("media-state " + broadcastId), "share=1 broadcast=" + broadcastId + " player=1");
    const auto number = [](const QByteArray &f) { return f.toInt(); };

    QByteArray first;
    ASSERT_TRUE(m_a.WaitFor("media-frame", [&](const QByteArray &f) { return number(f) > 0; },
                            20000, &first))
        << first.constData();
    // A's room has placed the window for the broadcast: it fills the room's video area.
    const QByteArray placed = m_a.Ask("media-window");
    const QList<QByteArray> size = placed.split(' ').value(0).split('x');
    ASSERT_EQ(size.size(), 2) << placed.constData();
    EXPECT_GE(size[0].toInt(), 320) << placed.constData();
    EXPECT_GE(size[1].toInt(), 180) << placed.constData();
    EXPECT_TRUE(placed.endsWith(" 1")) << placed.constData();
    const QString shotA = m_folder.filePath(QStringLiteral("a-1.png"));
    const QString shotB = m_folder.filePath(QStringLiteral("a-2.png"));
    const int n1 = number(m_a.Ask("media-shot " + QFile::encodeName(shotA)));
    // The clip advances at A: five pictures later, the second shot.
    EXPECT_TRUE(m_a.WaitFor("media-frame", [&](const QByteArray &f) { return number(f) >= n1 + 5; },
                            10000))
        << "the clip does not advance at A";
    const int n2 = number(m_a.Ask("media-shot " + QFile::encodeName(shotB)));
    EXPECT_GE(n2 - n1, 5);
    const QImage one(shotA);
    const QImage two(shotB);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.size(), QSize(size[0].toInt(), size[1].toInt()));
    ASSERT_EQ(one.size(), two.size());
    EXPECT_NE(one, two);
    EXPECT_TRUE(m_a.Ask("media-state " + broadcastId).startsWith("share=2 broadcast=" + broadcastId));

    // The clip's sound comes with it.
    EXPECT_TRUE(m_a.WaitFor("journal audio Receiving media=" + broadcastId,
                            [](const QByteArray &j) { return j.startsWith("1 "); }, 20000));

    // Paused at B: after the pictures on their way, both stand still.
    ASSERT_EQ(m_b.Ask("media-button 1098"), "done");
    EXPECT_TRUE(TestSupport::WaitSteady([&] { return number(m_a.Ask("media-frame")); }, 1000,
                                        15000));
    EXPECT_TRUE(TestSupport::WaitSteady([&] { return number(m_b.Ask("media-frame")); }, 1000,
                                        15000));
    const int pausedA = number(m_a.Ask("media-frame"));
    EXPECT_GT(pausedA, 0);

    // Playing again, then closed from the top bar: channel 7 is released in both.
    ASSERT_EQ(m_b.Ask("media-button 1104"), "done");
    EXPECT_TRUE(m_a.WaitFor("media-frame", [&](const QByteArray &f) { return number(f) > pausedA; },
                            10000));
    ASSERT_EQ(m_b.Ask("media-stop"), "done");
    const QByteArray released = "share=0 broadcast=0 player=0";
    EXPECT_TRUE(m_b.WaitFor("media-state " + broadcastId,
                            [&](const QByteArray &s) { return s == released; }, 20000));
    QByteArray stateA;
    EXPECT_TRUE(m_a.WaitFor("media-state " + broadcastId,
                            [&](const QByteArray &s) { return s == released; }, 10000, &stateA))
        << stateA.constData();
    // A's room leaves the media-play layout again.
    QByteArray after;
    EXPECT_TRUE(m_a.WaitFor("media-window",
                            [](const QByteArray &w) { return w.startsWith("0x0") || w.endsWith(" 0"); },
                            5000, &after))
        << after.constData();
}

// The chair shares the test document: A shows the same page 1, follows a page turn and shows
// what the chair draws with the pen, on the document and on the whiteboard.
TEST_F(TwoClientsTest, ASharedDocumentItsPagesAndPenStrokesReachTheOtherClient)
{
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const auto signature = [](ClientProcess &client) { return client.Ask("doc-view"); };
    const auto bitsOf = [](const QByteArray &s) { return s.left(s.indexOf(' ')); };
    const auto redOf = [](const QByteArray &s) {
        return s.mid(s.indexOf("red=") + 4).toInt();
    };

    EXPECT_EQ(m_b.Ask("doc-open " + pdf.toUtf8()), "done");
    QByteArray presenter;
    ASSERT_TRUE(m_b.WaitFor("doc-view", [](const QByteArray &v) { return v != "none"; }, 10000,
                            &presenter));
    // Page 1's number arrives and is drawn alike at A.
    QByteArray viewer;
    EXPECT_TRUE(m_a.WaitFor("doc-view",
                            [&](const QByteArray &v) { return bitsOf(v) == bitsOf(presenter); },
                            15000, &viewer))
        << "A: " << viewer.constData() << "\nB: " << presenter.constData();
    EXPECT_NE(bitsOf(presenter), QByteArray(128, '0')) << "page 1 shows its number";

    // The chair turns to page 2: A follows, and page 2 looks otherwise than page 1.
    const QByteArray page1 = bitsOf(presenter);
    EXPECT_EQ(m_b.Ask("doc-page 2"), "done");
    const QByteArray page2 = bitsOf(signature(m_b));
    EXPECT_NE(page2, page1);
    EXPECT_TRUE(m_a.WaitFor("doc-view", [&](const QByteArray &v) { return bitsOf(v) == page2; },
                            10000, &viewer))
        << viewer.constData();

    // A pen stroke on the document, then on the whiteboard.
    EXPECT_EQ(redOf(signature(m_a)), 0);
    EXPECT_EQ(m_b.Ask("doc-draw"), "done");
    EXPECT_GT(redOf(signature(m_b)), 0);
    EXPECT_TRUE(m_a.WaitFor("doc-view", [&](const QByteArray &v) { return redOf(v) > 0; }, 10000,
                            &viewer))
        << viewer.constData();
    EXPECT_EQ(m_b.Ask("doc-board"), "done");
    EXPECT_TRUE(m_a.WaitFor("doc-view", [&](const QByteArray &v) { return v.startsWith(
                                QByteArray(128, '0') + " red=0"); }, 10000, &viewer))
        << "the blank board: " << viewer.constData();
    EXPECT_EQ(m_b.Ask("doc-draw"), "done");
    EXPECT_TRUE(m_a.WaitFor("doc-view", [&](const QByteArray &v) { return redOf(v) > 0; }, 10000,
                            &viewer))
        << viewer.constData();
}

// The chair shares the test document, turns to page 3 and draws on it while A is away; A comes
// back into the conference and is shown the same document on the same page with the stroke,
// its page strip and its tab.
TEST_F(TwoClientsTest, ADocumentOpenedBeforeAClientJoinsShowsThereOnTheSamePage)
{
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const auto bitsOf = [](const QByteArray &s) { return s.left(s.indexOf(' ')); };
    const auto redOf = [](const QByteArray &s) {
        return s.mid(s.indexOf("red=") + 4).toInt();
    };
    m_a.Kill();
    ASSERT_TRUE(m_b.WaitFor("users", [&](const QByteArray &u) { return !ListsUser(u, m_idA); },
                            10000));

    EXPECT_EQ(m_b.Ask("doc-open " + pdf.toUtf8()), "done");
    ASSERT_TRUE(m_b.WaitFor("doc-view", [](const QByteArray &v) { return v != "none"; }, 10000));
    EXPECT_EQ(m_b.Ask("doc-page 3"), "done");
    EXPECT_EQ(m_b.Ask("doc-draw"), "done");
    const QByteArray presenter = m_b.Ask("doc-view");
    ASSERT_GT(redOf(presenter), 0);
    const QByteArray presenterStrip = m_b.Ask("doc-strip");
    EXPECT_TRUE(presenterStrip.startsWith("page=3 count=/ 5 tabs=1")) << presenterStrip.constData();

    ASSERT_TRUE(StartA());
    ASSERT_NE(WaitInRoom(m_a), 0);
    QByteArray viewer;
    EXPECT_TRUE(m_a.WaitFor("doc-view",
                            [&](const QByteArray &v) {
                                return bitsOf(v) == bitsOf(presenter) && redOf(v) > 0;
                            },
                            15000, &viewer))
        << "A: " << viewer.constData() << "\nB: " << presenter.constData();
    QByteArray strip;
    EXPECT_TRUE(m_a.WaitFor("doc-strip", [&](const QByteArray &s) { return s == presenterStrip; },
                            10000, &strip))
        << "A: " << strip.constData() << "\nB: " << presenterStrip.constData();

    // The picture: the strip's light band with its page number, the page with its number and
    // the red stroke in the view.
    const QString file = TestSupport::OutputDir() + QStringLiteral("/late-joiner-room.png");
    const QByteArray places = m_a.Ask("doc-shot " + file.toUtf8());
    const auto rectOf = [&](const char *key) {
        const qsizetype at = places.indexOf(key);
        const QList<QByteArray> n = places.mid(at + qsizetype(qstrlen(key))).split(' ').value(0).split(',');
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
    };
    const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull()) << places.constData();
    const QRect stripArea = rectOf("strip=");
    const QRect viewArea = rectOf("view=");
    ASSERT_TRUE(shot.rect().contains(stripArea) && !stripArea.isEmpty()) << places.constData();
    ASSERT_TRUE(shot.rect().contains(viewArea) && !viewArea.isEmpty()) << places.constData();
    int band = 0, dark = 0, red = 0;
    for (int y = stripArea.top(); y <= stripArea.bottom(); ++y)
        for (int x = stripArea.left(); x <= stripArea.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            band += p == qRgb(0xF8, 0xF8, 0xF8) ? 1 : 0;
            dark += qGray(p) < 128 ? 1 : 0;
        }
    for (int y = viewArea.top(); y <= viewArea.bottom(); ++y)
        for (int x = viewArea.left(); x <= viewArea.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80 ? 1 : 0;
        }
    EXPECT_GT(band, stripArea.width() * stripArea.height() / 2) << "the strip's light band";
    EXPECT_GT(dark, 0) << "the strip's page number and count";
    EXPECT_GT(red, 0) << "the chair's stroke on page 3";
}

TEST_F(TwoClientsTest, AFileUploadedIntoTheStoreIsRenamedOpenedAndDeletedByTheOwnerRule)
{
    // The file list's commands click through its question boxes: slow on a loaded machine.
    constexpr int kFileStoreAskMs = 30000;
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QByteArray ownerA = '#' + QByteArray::number(m_idA);
    const QByteArray ownerB = '#' + QByteArray::number(m_idB);
    // The folders of the chair (B), as A's file list shows them.
    const auto foldersOfB = [&](const QByteArray &listing) {
        QList<QByteArray> folders;
        for (const QByteArray &entry : listing.split(';'))
            if (entry.endsWith("/" + ownerB) && !entry.left(entry.size() - ownerB.size() - 1).contains('/'))
                folders << entry.left(entry.size() - ownerB.size() - 1);
        return folders;
    };

    // The chair makes two folders; A sees them.
    EXPECT_EQ(m_b.Ask("files-newfolder", kFileStoreAskMs), "done");
    QByteArray listing;
    ASSERT_TRUE(m_a.WaitFor("files", [&](const QByteArray &f) { return foldersOfB(f).size() == 1; },
                            15000, &listing))
        << listing.constData();
    EXPECT_EQ(m_b.Ask("files-newfolder", kFileStoreAskMs), "done");
    ASSERT_TRUE(m_a.WaitFor("files", [&](const QByteArray &f) { return foldersOfB(f).size() == 2; },
                            15000, &listing))
        << listing.constData();
    const QList<QByteArray> folders = foldersOfB(listing);
    const QByteArray folder = folders[0];
    const QByteArray empty = folders[1];
    EXPECT_NE(folder, empty) << "each new folder takes a name of its own";

    // A uploads the PDF into the first folder and renames it.
    EXPECT_EQ(m_a.Ask("files-upload " + folder + "|" + pdf.toUtf8(), kFileStoreAskMs), "done");
    const QByteArray uploaded = folder + "/DocPages.pdf" + ownerA;
    ASSERT_TRUE(m_a.WaitFor("files", [&](const QByteArray &f) {
        return f.contains(uploaded) && !f.contains("uploading:"); }, 30000, &listing))
        << listing.constData();
    EXPECT_EQ(m_a.Ask("files-rename DocPages.pdf|Agenda.pdf", kFileStoreAskMs), "done");
    const QByteArray renamed = folder + "/Agenda.pdf" + ownerA;
    ASSERT_TRUE(m_b.WaitFor("files", [&](const QByteArray &f) { return f.contains(renamed); },
                            15000, &listing))
        << listing.constData();

    // The chair opens it from the store: a shared document at both clients.
    EXPECT_EQ(m_b.Ask("files-open Agenda.pdf", kFileStoreAskMs), "done");
    QByteArray view;
    EXPECT_TRUE(m_b.WaitFor("doc-view", [](const QByteArray &v) { return v != "none"; }, 15000,
                            &view));
    EXPECT_TRUE(m_a.WaitFor("doc-view", [](const QByteArray &v) { return v != "none"; }, 15000,
                            &view));

    // A is a participant: his window offers no delete on the chair's empty folder, so a click
    // where the chair's own row has it removes nothing (the store's own refusal of another's
    // item is the file store tests').
    EXPECT_EQ(m_a.Ask("files-delete " + empty, kFileStoreAskMs), "done");
    // Its own file A deletes (a second after the last delete): gone at the chair's too; the
    // chair's folders stay.
    QThread::msleep(1100);
    EXPECT_EQ(m_a.Ask("files-delete Agenda.pdf", kFileStoreAskMs), "done");
    EXPECT_TRUE(m_b.WaitFor("files", [&](const QByteArray &f) {
        return !f.contains("Agenda.pdf"); }, 15000, &listing))
        << listing.constData();
    EXPECT_TRUE(listing.contains(empty + "/" + ownerB)) << listing.constData();
}

// The chair makes A presenter: A's file store opens the uploaded test document for everybody and
// the chair follows A to page 3; then A's counter clip plays at the chair and stops there with
// A's stop. (A's account is no chair: only the presenter role lets him share.)
TEST_F(TwoClientsTest, TheParticipantTheChairMakesPresenterSharesADocumentAndAMediaFile)
{
    constexpr int kFileStoreAskMs = 30000;
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ASSERT_TRUE(SeesUser(m_b, m_idA));
    const QByteArray a = QByteArray::number(m_idA);
    EXPECT_EQ(m_b.Ask("panel-menu " + a + " 32809"), "done");
    ASSERT_TRUE(m_a.WaitFor("panel-user " + a,
                            [](const QByteArray &p) { return p.contains("presenter=2"); }, 10000));

    // The chair's folder takes A's upload; A opens it from the store.
    EXPECT_EQ(m_b.Ask("files-newfolder", kFileStoreAskMs), "done");
    const QByteArray ownerB = '#' + QByteArray::number(m_idB);
    QByteArray listing;
    ASSERT_TRUE(m_a.WaitFor("files", [&](const QByteArray &f) { return f.contains("/" + ownerB); },
                            15000, &listing))
        << listing.constData();
    const QByteArray folder = listing.left(listing.indexOf("/" + ownerB)).split(';').last();
    EXPECT_EQ(m_a.Ask("files-upload " + folder + "|" + pdf.toUtf8(), kFileStoreAskMs), "done");
    ASSERT_TRUE(m_a.WaitFor("files", [&](const QByteArray &f) {
        return f.contains("/DocPages.pdf#") && !f.contains("uploading:"); }, 30000, &listing))
        << listing.constData();
    EXPECT_EQ(m_a.Ask("files-open DocPages.pdf", kFileStoreAskMs), "done");
    const auto bitsOf = [](const QByteArray &s) { return s.left(s.indexOf(' ')); };
    QByteArray firstView;
    ASSERT_TRUE(m_a.WaitFor("doc-view",
                            [&](const QByteArray &v) { return v != "none" && !bitsOf(v).isEmpty(); },
                            15000, &firstView));
    const QByteArray page1 = bitsOf(firstView);
    EXPECT_EQ(m_a.Ask("doc-page 3"), "done");
    // The presenter's view draws page 3 a while after the turn; the chair shows what the
    // presenter shows, read in the same poll.
    ASSERT_TRUE(m_a.WaitFor("doc-strip", [](const QByteArray &s) { return s.startsWith("page=3 "); },
                            15000));
    QByteArray page3;
    QByteArray view;
    EXPECT_TRUE(m_b.WaitFor("doc-view",
                            [&](const QByteArray &v) {
                                page3 = bitsOf(m_a.Ask("doc-view"));
                                return !page3.isEmpty() && page3 != page1 && bitsOf(v) == page3;
                            },
                            15000, &view))
        << "chair: " << view.constData() << "\npresenter: " << page3.constData();

    // A's media file plays at the chair and stops there.
    const QByteArray clip =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/counter.mp4"));
    const QByteArray broadcastId = QByteArray::number(m_idA + 7);
    ASSERT_EQ(m_a.Ask("play-file " + clip), "1");
    EXPECT_TRUE(m_b.WaitFor("media-frame", [](const QByteArray &f) { return f.toInt() > 0; },
                            15000));
    ASSERT_EQ(m_a.Ask("media-stop"), "done")
        << "A running: " << m_a.Running() << "\n" << m_a.ErrorOutput().right(3000).constData();
    EXPECT_TRUE(m_b.WaitFor("media-state " + broadcastId,
                            [](const QByteArray &s) { return s.startsWith("share=0 "); }, 15000));
}
