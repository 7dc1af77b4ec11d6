// The room's server log-ins: the media server first, then the document and screen-sharing
// servers once the media server has answered or a second later, while the room's window goes on.
#include "support/FakeMediaLibrary.h"
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "controller/XMainFrame.h"
#include "media/XMediaManager.h"
#include "platform/WindowMessage.h"
#include "platform/WndCore.h"
#include "room/QVClientDlg.h"
#include "room/XMainFrameMessages.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

// A message that no window handles: the room answers it with the default handling.
constexpr UINT kProbeMessage = WM_USER + 0x3F0;

// Sees the probe message as the room's window takes it from its queue.
class ProbeFilter final : public QObject
{
public:
    std::function<void()> onProbe;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == WindowMessageEvent::eventType()
            && static_cast<WindowMessageEvent *>(event)->message().message == kProbeMessage
            && onProbe) {
            onProbe();
        }
        return false;
    }
};

// The loopback room's controller over a media library that never answers its log-in: the
// test answers for it, or not.
class DataServerLoginTest : public XMainFrameLoopbackTest
{
protected:
    void SetUp() override
    {
        XMainFrameLoopbackTest::SetUp();
        if (HasFatalFailure())
            return;
        FakeMedia::ResetMachine();
        m_fakeMedia = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_frame->SetMediaManager(m_fakeMedia.get());
        ASSERT_NO_FATAL_FAILURE(EnterRoom());
        // The room made the channels; its timer 1 has not run yet (no event was handled).
        ASSERT_TRUE(m_channel->logins.empty());
    }
    // Logs in, opens the room and finds its first media channel.
    void EnterRoom()
    {
        ASSERT_EQ(LogIn("user", "user123", 0), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        m_channel = static_cast<FakeMedia::Channel *>(m_fakeMedia->Channel(0));
        ASSERT_NE(m_channel, nullptr);
    }
    void TearDown() override
    {
        if (m_channel)
            m_channel->onLogin = nullptr;
        XMainFrameLoopbackTest::TearDown();
    }

    static int DocLogins()
    {
        const QStringList journal = Service().Journal();
        return int(std::count_if(journal.begin(), journal.end(), [](const QString &line) {
            return line.startsWith(QLatin1String("DocLogin "));
        }));
    }
    int ScreenLogins() const
    {
        return int(std::count_if(m_screen.calls.begin(), m_screen.calls.end(),
                                 [](const QString &call) {
                                     return call.startsWith(QLatin1String("Login "));
                                 }));
    }
    int NoteCount() const { return int(m_frame->NoteLines().size()); }
    // Whether the language text was noted after the first `from` lines.
    bool NotedSince(int from, unsigned textId) const
    {
        return m_frame->NoteLines().mid(from).contains(GetLangString(textId));
    }
    // The media server's answer, from a thread of the library as a real one sends it.
    void AnswerMediaLogin(int32_t status)
    {
        std::thread([this, status] { m_frame->OnConnectedMediaServer(status); }).join();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<XMediaManager> m_fakeMedia;
    QPointer<CQVClientDlg> m_room;
    FakeMedia::Channel *m_channel = nullptr;
};

} // namespace

// While the media server has not answered, the room's window takes its messages: a message
// posted during the media log-in is handled before the document server is asked. A second
// after the media log-in the document and screen-sharing servers are asked, once; an answer
// that comes after that asks nobody again.
TEST_F(DataServerLoginTest, WithoutAnAnswerTheOtherServersFollowASecondLaterAndTheWindowGoesOn)
{
    m_channel->onLogin = [&] { ::PostMessage(m_room->GetSafeHwnd(), kProbeMessage); };
    ProbeFilter probe;
    int probes = 0;
    int docLoginsAtProbe = -1;
    probe.onProbe = [&] {
        ++probes;
        docLoginsAtProbe = DocLogins();
    };
    m_room->installEventFilter(&probe);

    ASSERT_TRUE(TestSupport::WaitFor([&] { return probes > 0; }, 10000));
    EXPECT_EQ(docLoginsAtProbe, 0) << "the window waited for the document server's log-in";
    EXPECT_EQ(m_channel->logins.size(), 1u);

    ASSERT_TRUE(TestSupport::WaitFor([&] { return DocLogins() > 0; }, 10000));
    EXPECT_EQ(ScreenLogins(), 1);
    EXPECT_FALSE(m_room->IsTimerRunning(CQVClientDlg::TimerDataServers));

    const int notes = NoteCount();
    AnswerMediaLogin(1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return NotedSince(notes, 292); }, 10000));
    EXPECT_EQ(DocLogins(), 1);
    EXPECT_EQ(ScreenLogins(), 1);
    m_room->removeEventFilter(&probe);
}

// The media server's answer, a success or a failure, brings the document and screen-sharing
// log-ins at once, and the second's timer is off: nobody is asked twice.
TEST_F(DataServerLoginTest, TheMediaServersAnswerBringsTheOtherServers)
{
    for (const int32_t status : {1, 0}) {
        SCOPED_TRACE(status);
        const int docLogins = DocLogins();
        const int screenLogins = ScreenLogins();
        const std::size_t mediaLogins = m_channel->logins.size();
        const unsigned noteOfAnswer = status ? 292 : 295;
        const int notes = NoteCount();
        m_channel->onLogin = [this, status] { AnswerMediaLogin(status); };
        if (status == 0) {
            // The second round: the reconnect after a drop logs in again.
            Service().DropConnection();
            ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->IsConnectionLost(); }, 10000));
            Service().RestoreConnection();
        }

        // The answer's note and the log-ins come in one step of the room.
        ASSERT_TRUE(TestSupport::WaitFor([&] { return NotedSince(notes, noteOfAnswer); }, 15000));
        EXPECT_EQ(m_channel->logins.size(), mediaLogins + 1);
        EXPECT_EQ(DocLogins(), docLogins + 1);
        EXPECT_EQ(ScreenLogins(), screenLogins + 1);
        EXPECT_FALSE(m_room->IsTimerRunning(CQVClientDlg::TimerDataServers));

        // Another answer of the same log-in asks nobody again.
        const int answered = NoteCount();
        AnswerMediaLogin(1);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return NotedSince(answered, 292); }, 10000));
        EXPECT_EQ(DocLogins(), docLogins + 1);
        EXPECT_EQ(ScreenLogins(), screenLogins + 1);
    }
}

// Leaving the room while the media server has not answered, or losing the connection then,
// ends the wait: the document server is not asked for that log-in, nor by a late answer; after
// the reconnect it is asked once for the new one.
TEST_F(DataServerLoginTest, ACloseOrADropDuringTheWaitEndsIt)
{
    // A drop during the wait.
    m_channel->onLogin = [&] { Service().DropConnection(); };
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->IsConnectionLost() && !m_room->isEnabled(); }, 10000));
    const int beforeResume = DocLogins();
    EXPECT_FALSE(m_room->IsTimerRunning(CQVClientDlg::TimerDataServers));
    m_channel->onLogin = nullptr;
    // The reconnect keeps failing meanwhile; the second of the wait passes with nobody asked.
    EXPECT_FALSE(TestSupport::WaitFor([&] { return DocLogins() > beforeResume; }, 2500));
    Service().RestoreConnection();
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return !m_frame->IsConnectionLost() && m_room->isEnabled(); }, 15000));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return DocLogins() > beforeResume; }, 10000));
    EXPECT_EQ(DocLogins(), beforeResume + 1);

    // A close during the wait of the next log-in: the reconnect's log-in is done, so the room
    // is left and entered again.
    m_frame->CloseRoom(false);
    ASSERT_NO_FATAL_FAILURE(EnterRoom());
    bool asked = false;
    m_channel->onLogin = [&] {
        asked = true;
        QMetaObject::invokeMethod(
            qApp, [this] { m_frame->CloseRoom(false); }, Qt::QueuedConnection);
    };
    const int beforeClose = DocLogins();
    const int screenBeforeClose = ScreenLogins();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return asked && !m_frame->IsRoomVisible(); }, 10000));
    EXPECT_FALSE(TestSupport::WaitFor([&] { return DocLogins() > beforeClose; }, 2500));
    // The media server's answer that was on its way finds no log-in waiting.
    m_frame->OnNetMessage(NETMSG_CONNECTED_MEDIASERVER, 1);
    EXPECT_EQ(DocLogins(), beforeClose);
    EXPECT_EQ(ScreenLogins(), screenBeforeClose);
}

// When the stream server connects, the own state goes to the conference server in its order:
// the audio capture state, the video channel bits, the capture count, 0, the number of audio
// capture devices, 0.
TEST_F(DataServerLoginTest, TheOwnStateGoesOutInItsOrderWhenTheStreamServerConnects)
{
    FakeMedia::TheMachine().captureDevices = {QStringLiteral("Mic A"), QStringLiteral("Mic B"),
                                              QStringLiteral("Mic C")};
    m_fakeMedia->StartCaptureChannel(0);
    const int bits = m_fakeMedia->VideoCaptureBits();
    const int audio = m_fakeMedia->AudioCaptureState();
    ASSERT_NE(bits, audio) << "the two values must differ to tell their places";
    m_frame->OnNetMessage(NETMSG_CONNECTED_STREAMSERVER, 1);
    Service().WaitIdle(0);
    const QStringList sent =
        Service().Journal().filter(QRegularExpression(QStringLiteral("^CsSetSixFlags ")));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QStringLiteral("CsSetSixFlags %1 %2 %3 0 3 0")
                               .arg(audio)
                               .arg(bits)
                               .arg(m_fakeMedia->VideoCaptureCount()));
}
