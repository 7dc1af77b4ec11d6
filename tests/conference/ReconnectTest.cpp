#include "support/PictureCheck.h"
#include "support/ConfTestSupport.h"
#include "common/ListeningSocket.h"

#include "room/DlgReconnect.h"

#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <thread>

using namespace ConfTest;

namespace {

class ReconnectTest : public ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        m_owner.reLogin = [this] {
            return m_conf->FetchConfLogin("127.0.0.1", 8876, kConf, "user", "user123", 0, 1);
        };
        m_owner.applyReLogin = [this](ConfLoginRecord record) {
            return m_conf->ApplyConfLogin(std::move(record));
        };
        m_dialog = std::make_unique<CDlgReconnect>(&m_owner);
    }
    void TearDown() override
    {
        m_dialog.reset();
        ConfFixture::TearDown();
    }

    // The room's reaction to a drain that failed: the connection-lost flag, the dialog shown
    // and its worker started.
    void BeginReconnect()
    {
        m_owner.connectionLost = true;
        m_dialog->ShowCentered();
        ASSERT_TRUE(m_dialog->StartReconnect());
    }

    bool RoomGot(const QString &message) const { return m_room.messages.contains(message); }

    std::unique_ptr<CDlgReconnect> m_dialog;
};

// The server goes away and is back after the second attempt: attempts every 2 s, the first two
// fail, the third logs in again and the room is told to resume. (The server comes back when the
// second attempt has failed, not after a time: a loaded machine may start the dialog a second
// late, which moved the attempt that found it back.)
TEST_F(ReconnectTest, ServerBackAfterTheSecondAttemptIsRejoinedAtTheThird)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    Service().DropConnection();
    ASSERT_EQ(DrainNow(), -1);
    const auto login = m_owner.reLogin;
    m_owner.reLogin = [this, login] {
        ConfLoginRecord result = login();
        if (m_owner.reLogins == 2) {
            Service().RestoreConnection();
            Service().WaitIdle(0);
        }
        return result;
    };
    QElapsedTimer clock;
    clock.start();
    BeginReconnect();

    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("state 2"); }, 15000));
    EXPECT_GE(clock.elapsed(), 5500) << "three attempts 2 s apart";
    EXPECT_EQ(m_dialog->Worker().Attempts(), 3);
    EXPECT_EQ(m_owner.reLogins, 3);
    EXPECT_TRUE(TestSupport::WaitFor([this] { return m_dialog->Worker().IsFinished() == 1; }));
    EXPECT_FALSE(RoomGot("WM_CLOSE"));

    // The new session's queue is drained again.
    ASSERT_NE(m_conf->GetCommandQueue(), nullptr);
    Settle();
    Service().PushCommand(kConf, CsCommandEntry{0x387, 1, {}});
    EXPECT_EQ(DrainNow(), 0);
    EXPECT_EQ(m_handler.calls, QStringList{"OnConfNotice13(1)"});
}

// Cancel pressed while an attempt runs is served after it: the room closes and no success is
// reported, although the log-in itself succeeded.
TEST_F(ReconnectTest, CancelDuringAnAttemptClosesTheRoom)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    m_dialog->SetRetryInterval(50);
    auto login = m_owner.reLogin;
    // The attempt runs on the worker thread; the cancel is pressed (and served) while it runs.
    m_owner.reLogin = [this, login] {
        QMetaObject::invokeMethod(m_dialog.get(), [this] { m_dialog->OnCancel(); },
                                  Qt::QueuedConnection);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_dialog->Worker().IsStopRequested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return login();
    };
    BeginReconnect();

    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("WM_CLOSE"); }, 10000));
    EXPECT_EQ(m_owner.reLogins, 1);
    EXPECT_TRUE(m_owner.exitFlag);
    EXPECT_FALSE(m_owner.connectionLost);
    EXPECT_FALSE(m_dialog->isEnabled());
    EXPECT_EQ(m_dialog->Worker().IsFinished(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(RoomGot("state 2"));
}

// Attempts against a conference server that takes the connection and never answers: while
// one waits on the network, a message posted to the dialog is served at once.
TEST_F(ReconnectTest, WindowAnswersWhileAnAttemptWaitsOnTheNetwork)
{
    ListeningSocket hole;   // takes the connection and never answers
    ASSERT_NE(hole.Port(), 0);
    m_dialog->SetRetryInterval(20);
    std::atomic<bool> waiting{false};
    m_owner.reLogin = [this, &hole, &waiting] {
        waiting = true;
        ConfLoginRecord result =
            m_conf->FetchConfLogin("127.0.0.1", hole.Port(), kConf, "user", "user123", 0, 1);
        waiting = false;
        return result;
    };
    BeginReconnect();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return waiting.load(); }, 30000));
    QElapsedTimer clock;
    clock.start();
    qint64 answeredAfter = -1;
    QMetaObject::invokeMethod(
        m_dialog.get(), [&] { answeredAfter = clock.elapsed(); }, Qt::QueuedConnection);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return answeredAfter >= 0; }, 30000));
    EXPECT_LT(answeredAfter, 100);
    EXPECT_TRUE(waiting.load()) << "the attempt ended before the message was served";
    m_dialog->OnCancel();
    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("WM_CLOSE"); }, 10000));
}

// Cancel never waits on the UI thread: it returns at once, and a message posted right after
// it is served (before or after the close the worker posts when it ends: that is a race with
// the worker thread, not an order the dialog promises).
TEST_F(ReconnectTest, CancelKeepsTheWindowAnswering)
{
    Service().DropConnection();
    BeginReconnect();
    m_dialog->OnCancel();
    EXPECT_TRUE(m_dialog->IsCancelling());
    m_dialog->OnCancel();   // a second press does nothing more
    m_room.PostMessage(WM_USER + 1);
    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("WM_CLOSE"); }, 10000));
    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("ping"); }, 10000));
    EXPECT_EQ(m_room.messages.count("WM_CLOSE"), 1);
    EXPECT_EQ(m_owner.reLogins, 0);
}

TEST_F(ReconnectTest, CancelWithoutAStartedWorkerStillClosesTheRoom)
{
    m_owner.connectionLost = true;
    m_dialog->ShowCentered();
    m_dialog->OnCancel();
    QCoreApplication::processEvents();
    EXPECT_TRUE(RoomGot("WM_CLOSE"));
    EXPECT_TRUE(m_owner.exitFlag);
    EXPECT_FALSE(m_owner.connectionLost);
}

TEST_F(ReconnectTest, FailedAttemptsAreRetriedUntilSuccess)
{
    ASSERT_EQ(Login(), 0);
    Service().DropConnection();
    Service().WaitIdle();
    m_dialog->SetRetryInterval(20);
    int attempts = 0;
    auto login = m_owner.reLogin;
    m_owner.reLogin = [&attempts, login] {
        if (++attempts == 4)
            LoopbackService::Instance().RestoreConnection();
        return login();
    };
    BeginReconnect();
    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("state 2"); }, 10000));
    EXPECT_GE(m_owner.reLogins, 4);
    EXPECT_EQ(m_room.messages.count("state 2"), 1);
}

// The dialog is reused on a later loss.
TEST_F(ReconnectTest, SecondLossStartsAgain)
{
    ASSERT_EQ(Login(), 0);
    m_dialog->SetRetryInterval(20);
    BeginReconnect();
    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("state 2"); }, 10000));
    m_room.messages.clear();
    BeginReconnect();
    ASSERT_TRUE(TestSupport::WaitFor([this] { return RoomGot("state 2"); }, 10000));
    EXPECT_EQ(m_owner.reLogins, 2);
}

TEST_F(ReconnectTest, OnlyCancelClosesTheDialog)
{
    m_dialog->ShowCentered();
    QCloseEvent close;
    QCoreApplication::sendEvent(m_dialog.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    m_dialog->close();
    EXPECT_TRUE(m_dialog->isVisible());

    EXPECT_EQ(m_dialog->TitleLabel()->GetWindowText(), GetLangString(3097));
    EXPECT_EQ(m_dialog->MessageLabel()->GetWindowText(), GetLangString(337));
    EXPECT_EQ(m_dialog->CancelButton()->GetWindowText(), GetLangString(3094));
    EXPECT_EQ(m_dialog->size(), QSize(300, 150));
    // The title band over the message, the cancel button under it, each with its text.
    const QImage shot = Picture::Shot(*m_dialog, QStringLiteral("DlgReconnect.png"));
    const QRect title = Picture::RectIn(m_dialog->TitleLabel(), m_dialog.get());
    const QRect message = Picture::RectIn(m_dialog->MessageLabel(), m_dialog.get());
    const QRect cancel = Picture::RectIn(m_dialog->CancelButton(), m_dialog.get());
    for (const QRect &part : {title, message, cancel})
        EXPECT_TRUE(Picture::ShowsDetail(shot, part, 3));
    EXPECT_LT(title.top(), message.top());
    EXPECT_LT(message.top(), cancel.top());
}

} // namespace

// The reconnect's log-in on the worker writes nothing of the conference manager: what it
// brought is taken over by the UI thread, which alone changes the manager's state.
TEST_F(ReconnectTest, TheWorkersLogInChangesNothingUntilTakenOver)
{
    ASSERT_EQ(Login(), 0);
    Settle();
    m_conf->Logout();   // as the suspension at a lost connection does
    ASSERT_EQ(m_conf->GetCommandQueue(), nullptr);
    ConfLoginRecord record;
    std::thread worker([&] {
        record = m_conf->FetchConfLogin("127.0.0.1", 8876, kConf, "user", "user123", 0, 1);
    });
    worker.join();
    ASSERT_EQ(record.result, 0);
    EXPECT_TRUE(record.sessionReplaced);
    EXPECT_NE(record.userManager, nullptr);
    EXPECT_EQ(m_conf->GetCommandQueue(), nullptr) << "the worker took the new session over";
    EXPECT_EQ(m_conf->ApplyConfLogin(std::move(record)), 0);
    EXPECT_NE(m_conf->GetCommandQueue(), nullptr);
    EXPECT_NE(m_conf->GetSelfUserId(), 0);
}
