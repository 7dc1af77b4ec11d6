#include "LoopbackService.h"

#include "app/CoreGlobals.h"
#include "chat/DlgChat.h"
#include "chat/DlgChatShow.h"
#include "common/TestSupport.h"
#include "conference/NarrowField.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/RecordText.h"
#include "media/XMediaManager.h"
#include "room/DlgUserList.h"
#include "room/XMainFrameMessages.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include "support/LoopbackRoomFixture.h"
#include "support/RoomPicture.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

TEST_F(XMainFrameLoopbackTest, RoomShowsTheSimulatedParticipantsMovingPictures)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    XMainFrameVideo *video = m_frame->GetVideo();
    ASSERT_NE(video, nullptr);

    // Timer 1 logs in to the three servers; the media stand-in answers with both connections.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->Conference().State().receiversAdded; }, 10000));
    const QStringList journal = Service().Journal();
    const auto media = std::find_if(journal.begin(), journal.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("MediaLogin 127.0.0.1:8886"));
    });
    const auto doc = std::find_if(journal.begin(), journal.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("DocLogin 127.0.0.1:8896"));
    });
    EXPECT_NE(media, journal.end());
    EXPECT_NE(doc, journal.end());
    EXPECT_LT(media - journal.begin(), doc - journal.begin()) << "media server first";
    ASSERT_FALSE(m_screen.calls.isEmpty());
    EXPECT_TRUE(m_screen.calls.front().startsWith(QLatin1String("Login 127.0.0.1:8906")));

    // Every present participant's picture arrives in a window of its own, inside the room
    // window's video area; the room's layout decides how many of them show.
    int withFrames = 0;
    int visibleWithFrames = 0;
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        withFrames = visibleWithFrames = 0;
        for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
            CDlgVideo *window = video->Layout().GetVideoWnd(i);
            if (window->GetSourceId() == 0 || !window->HasFrame())
                continue;
            ++withFrames;
            if (window->width() > 0 && window->isVisible())
                ++visibleWithFrames;
        }
        return withFrames >= 2 && visibleWithFrames >= 1;
    }, 10000)) << withFrames << " windows with pictures, " << visibleWithFrames << " shown";
    EXPECT_EQ(&video->Layout(), &m_frame->GetRoomWindow()->GetLayoutManager());
    CQVClientDlg *room = m_frame->GetRoomWindow();
    const QImage shot = Picture::RoomShot(*room, QStringLiteral("room-loopback.png"));
    // Each shown window has its participant's moving test picture.
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = video->Layout().GetVideoWnd(i);
        if (window->GetSourceId() == 0 || !window->HasFrame() || !window->isVisible()
            || window->width() == 0)
            continue;
        EXPECT_TRUE(Picture::ShowsVideo(shot, Picture::PictureIn(window, room)))
            << window->GetSourceId();
    }
}

TEST_F(XMainFrameLoopbackTest, CallbacksFromAWorkerThreadReachTheRoomAndAreDroppedAfterIt)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    std::thread([this] {
        m_frame->OnFileListResult(1, 0);
        m_frame->OnDocData3(4, 1, 2);
    }).join();
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->NoteLines().contains(GetLangString(277)); }));

    // The room closes; what the libraries report afterwards finds no window.
    m_frame->CloseRoom(false);
    const int notes = int(m_frame->NoteLines().size());
    EXPECT_EQ(m_frame->GetNetMessageTarget(), nullptr);
    std::thread([this] {
        for (int i = 0; i < 20; ++i) {
            m_frame->OnConnectedMediaServer(1);
            m_frame->OnConnectedStreamServer(1);
            m_frame->OnMediaMsg3010(0, 1);
            m_frame->OnMediaMsg3013(0, 0);
            m_frame->OnMediaMsg300F(1);
            m_frame->OnMediaMsg3012(0);
            m_frame->OnMediaMsg3018(3);
            m_frame->OnDocMsgResult(2, 0);
            m_frame->OnDocData1(1);
            m_frame->OnDocData2(5);
            m_frame->OnDocData3(3, 5, 0);
            m_frame->OnFileListResult(2, 0);
            m_frame->OnScreenLogin(0);
            m_frame->OnScreenShare(1);
            m_frame->OnScreenSendRequest(0);
            m_frame->OnScreenReceiverReconnect(1, 0);
            m_frame->OnScreenSenderReconnect(1, 0);
            m_frame->GetMainShowState();
        }
    }).join();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(int(m_frame->NoteLines().size()), notes);
    EXPECT_EQ(m_frame->Conference().State().screenBroadcast, 0);
}

TEST_F(XMainFrameLoopbackTest, ClosingTheRoomLogsOutOfEveryServer)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_screen.calls.isEmpty(); }, 10000));
    m_frame->CloseRoom(false);
    EXPECT_EQ(m_screen.calls.back(), QStringLiteral("Logout"));
    EXPECT_TRUE(Service().Journal().contains(QStringLiteral("DocLogout")));
    EXPECT_EQ(Service().SessionCount(kOpenConf), 0);
    EXPECT_FALSE(m_frame->IsRoomVisible());
}

// The room window runs the work through the controller: the scripted participants' chat
// reaches the conference side and comes back as notes; the drain timer finds the lost
// connection, the room is disabled and suspends the work; the reconnect dialog logs in again
// through the controller and the room is enabled and resumes.
TEST_F(XMainFrameLoopbackTest, RoomWorksThroughTheControllerAcrossAConnectionDrop)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    CQVClientDlg *room = m_frame->GetRoomWindow();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetController(), static_cast<IRoomController *>(m_frame.get()));
    EXPECT_EQ(m_frame->GetNetMessageTarget(), room->GetSafeHwnd());
    // Timer 1 of the room window logged in to the servers through the controller.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->Conference().State().receiversAdded; }, 10000));
    // Alice's chat line: the conference manager's drain, the conference side's dispatch, the
    // controller's chat delivery to the chat window.
    ASSERT_NE(room->GetUserList(), nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        const auto &entries = room->GetUserList()->Chat()->History()->Entries();
        return std::any_of(entries.begin(), entries.end(), [](const CDlgChatShow::Entry &entry) {
            return entry.header == QLatin1String("Alice");
        });
    }, 10000));
    // The participants entered the room's user list through the conference side.
    EXPECT_TRUE(room->GetUserList()->TreeHasUser(1000));

    Service().DropConnection();
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->IsConnectionLost() && !room->isEnabled(); }, 10000));
    Service().RestoreConnection(500);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return !m_frame->IsConnectionLost() && room->isEnabled(); }, 15000));
    EXPECT_GE(Service().SessionCount(kOpenConf), 1);
    EXPECT_TRUE(m_frame->NoteLines().contains(GetLangString(334)));
}
