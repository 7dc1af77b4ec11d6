// Leaving a room and entering again in the same run, through the real controller on the
// loopback service: every entry logs in to the media server again, shows the participants'
// moving pictures, lays the videos out and lists everyone, this client too, in the panel and
// on the own-user card, as the first one did.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "video/DlgVideo.h"
#include "video/XLayoutManager.h"

#include <QCoreApplication>

namespace {

class RoomReEntryTest : public XMainFrameLoopbackTest
{
protected:
    CDlgVideo *WindowOf(uint16_t id)
    {
        XMainFrameVideo *video = m_frame->GetVideo();
        if (!video)
            return nullptr;
        const int i = video->Layout().IndexOfMediaId(0, id);
        return i >= 0 ? video->Layout().GetVideoWnd(i) : nullptr;
    }
    // Which videos are laid out and how many pictures each got.
    QString Describe()
    {
        QStringList parts;
        for (uint16_t id : {kAlice, kBob, kCarol}) {
            CDlgVideo *window = WindowOf(id);
            parts << QStringLiteral("%1:%2").arg(id).arg(window ? window->FrameCount() : -1);
        }
        parts << QStringLiteral("receiversAdded=%1")
                     .arg(m_frame->Conference().State().receiversAdded);
        Service().WaitIdle(0);
        parts << Service().Journal().filter(QStringLiteral("Media"));
        return parts.join(QLatin1Char(' '));
    }
};

TEST_F(RoomReEntryTest, EveryEntryShowsMovingPicturesAgain)
{
    for (int entry = 1; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        ASSERT_EQ(LogIn("user", "user123", 0), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        CQVClientDlg *room = m_frame->GetRoomWindow();
        ASSERT_NE(room, nullptr);
        room->resize(1200, 800);
        room->show();

        // The three simulated participants' videos are laid out and their pictures arrive.
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] {
                for (uint16_t id : {kAlice, kBob, kCarol}) {
                    CDlgVideo *window = WindowOf(id);
                    if (!window || window->FrameCount() < 3)
                        return false;
                }
                return true;
            },
            10000))
            << "no pictures after entry " << entry << ": " << qPrintable(Describe());
        CDlgVideo *alice = WindowOf(kAlice);
        const int frames = alice->FrameCount();
        const QImage before = alice->CurrentFrame();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return alice->FrameCount() >= frames + 3; }, 10000));
        EXPECT_NE(alice->CurrentFrame(), before) << "the pictures stand still";
        EXPECT_TRUE(alice->isVisible());
        EXPECT_GT(alice->width(), 0);

        // The panel lists the three participants and this client.
        CDlgUserList *list = room->GetUserList();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(TestSupport::WaitFor([&] { return list->UserCount() == 4; }, 10000))
            << list->UserCount();
        EXPECT_TRUE(list->TreeHasUser(m_frame->GetSelfUserId()));
        // The own-user card counts as the titles do.
        EXPECT_EQ(m_frame->GetOwnUserCardValues().shortText, QStringLiteral("4"));

        // The user leaves; the room goes away with its work.
        room->Leave();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->GetRoomWindow() == nullptr; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each entry logged in to the conference and to the media server of its own.
    Service().WaitIdle(0);
    EXPECT_EQ(Service().Journal().filter(QStringLiteral("CsLogin conf=10001")).size(), 3);
    EXPECT_EQ(Service().Journal().filter(QStringLiteral("MediaLogin")).size(), 3);
}

} // namespace
