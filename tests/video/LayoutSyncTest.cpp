#include "support/LayoutTestSupport.h"

#include "media/VideoMessages.h"
#include "video/DlgVideo.h"

#include <gtest/gtest.h>

#include <cstring>

using LayoutTest::FakeController;

TEST(LayoutRecord, EmptyRecordEndsWithNoValueThenZeros)
{
    const ST_SYNCWNDLAYOUT record = XLayoutSync::EmptyRecord();
    const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
    for (int i = 0; i < 96; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[96], 0xFF);
    EXPECT_EQ(bytes[97], 0xFF);
    EXPECT_EQ(bytes[98], 0);
    EXPECT_EQ(bytes[99], 0);
}

TEST(LayoutRecord, FirstRecordFromTheConferenceSettings)
{
    struct Case
    {
        uint8_t kind;
        uint8_t flag;
        uint8_t winmode;
        uint8_t mainDisplay;
        uint8_t pip;
        uint8_t fullScreen;
    };
    const std::vector<Case> cases{
        {0, 0, 1, 2, 0, 0}, {1, 0, 3, 2, 0, 0},  {8, 0, 4, 2, 0, 0},
        {9, 0, 5, 2, 0, 0}, {16, 0, 2, 2, 0, 0}, {5, 0, 8, 2, 0, 0},
        {7, 1, 0, 4, 1, 1}, {0, 1, 0, 4, 1, 1},  {3, 1, 0, 4, 0, 2},
    };
    for (const Case &c : cases) {
        const ST_SYNCWNDLAYOUT r = XLayoutSync::RecordFromConference(c.kind, c.flag);
        EXPECT_EQ(r.winmode, c.winmode) << int(c.kind) << "/" << int(c.flag);
        EXPECT_EQ(r.mainDisplay, c.mainDisplay) << int(c.kind) << "/" << int(c.flag);
        EXPECT_EQ(r.dataDisplay, c.pip) << int(c.kind) << "/" << int(c.flag);
        EXPECT_EQ(r.productType, c.fullScreen) << int(c.kind) << "/" << int(c.flag);
        EXPECT_EQ(r.panelsHidden, 0u);
        EXPECT_EQ(r.noValue, 0xFFFF);
    }
}

TEST(LayoutRecord, WireNumbering)
{
    struct Case
    {
        uint8_t winmode;
        uint8_t mainDisplay;
        uint8_t productType;
        uint8_t wireWinmode;
        uint8_t wireMainDisplay;
        // back from the wire
        uint8_t backWinmode;
        uint8_t backMainDisplay;
        uint8_t backProductType;
        uint8_t backFlag;
    };
    const std::vector<Case> cases{
        {1, 2, 0, 0, 2, 1, 2, 0, 0}, {2, 2, 0, 16, 2, 2, 2, 0, 0}, {3, 2, 0, 1, 2, 3, 2, 0, 0},
        {4, 2, 0, 8, 2, 4, 2, 0, 0}, {5, 2, 0, 9, 2, 5, 2, 0, 0},  {6, 2, 0, 3, 2, 8, 2, 0, 0},
        {7, 2, 0, 5, 2, 8, 2, 0, 0}, {8, 2, 0, 13, 2, 8, 2, 0, 0}, {9, 2, 0, 13, 2, 8, 2, 0, 0},
        {0, 2, 0, 5, 2, 8, 2, 0, 0}, {12, 4, 0, 5, 2, 8, 2, 0, 0}, {8, 8, 1, 0, 8, 0, 8, 1, 1},
        {8, 4, 1, 7, 4, 7, 4, 1, 1}, {8, 2, 1, 7, 4, 7, 4, 1, 1},  {8, 8, 2, 2, 8, 2, 8, 2, 0},
        {8, 2, 2, 2, 4, 2, 4, 2, 0},
    };
    for (const Case &c : cases) {
        ST_SYNCWNDLAYOUT local = XLayoutSync::EmptyRecord();
        local.winmode = c.winmode;
        local.mainDisplay = c.mainDisplay;
        local.productType = c.productType;
        local.wVideoUserID[3] = 40;
        ST_SYNCWNDLAYOUT wire;
        XLayoutSync::LayoutRecordToWire(&local, &wire);
        EXPECT_EQ(wire.winmode, c.wireWinmode) << int(c.winmode) << "/" << int(c.productType);
        EXPECT_EQ(wire.mainDisplay, c.wireMainDisplay) << int(c.winmode);
        EXPECT_EQ(wire.productType, c.productType) << "only bytes 0 and 1 change";
        EXPECT_EQ(wire.wVideoUserID[3], 40);
        ST_SYNCWNDLAYOUT back = wire;
        XLayoutSync::LayoutRecordFromWire(&back, &back);
        EXPECT_EQ(back.winmode, c.backWinmode) << int(c.winmode) << "/" << int(c.productType);
        EXPECT_EQ(back.mainDisplay, c.backMainDisplay) << int(c.winmode);
        EXPECT_EQ(back.productType, c.backProductType) << int(c.winmode);
        EXPECT_EQ(back.dataDisplay, c.backFlag) << int(c.winmode);
    }
}

namespace {

class LayoutSyncTest : public ::testing::Test
{
protected:
    void SetUp() override { c.CreateRoom(); }

    QByteArray Wire(const ST_SYNCWNDLAYOUT &local)
    {
        ST_SYNCWNDLAYOUT wire;
        XLayoutSync::LayoutRecordToWire(&local, &wire);
        return QByteArray(reinterpret_cast<const char *>(&wire), sizeof(wire));
    }
    // A chair's split layout whose first window shows media id 24, as it travels.
    QByteArray ChairLayoutFrom24()
    {
        ST_SYNCWNDLAYOUT chair = XLayoutSync::EmptyRecord();
        chair.winmode = 3;
        chair.mainDisplay = 2;
        chair.wVideoUserID[0] = 24;
        return Wire(chair);
    }
    std::vector<uint16_t> Shown(int count)
    {
        std::vector<uint16_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(c.Layout().GetMediaIdAt(i));
        return ids;
    }

    FakeController c;
};

} // namespace

TEST_F(LayoutSyncTest, OwnBroadcastAndIdZeroGetNoWindowAndChannelSevenGoesToMediaPlay)
{
    c.ownId = 8;
    c.Sync().UpdateVideoWnd(0);
    c.Sync().UpdateVideoWnd(8 + 7);
    EXPECT_FALSE(c.Sync().ShowUserVideo(8 + 7, 5));
    EXPECT_FALSE(c.Sync().ShowUserVideo(0, 5));
    c.Sync().UpdateVideoWnd(16 + 7);
    EXPECT_TRUE(c.rendered.empty());
    EXPECT_EQ(c.Layout().GetWinCount(), 0);

    EXPECT_TRUE(c.Sync().ShowUserVideo(16 + 7, 5));
    ASSERT_EQ(c.rendered.size(), 1u);
    EXPECT_EQ(c.rendered[0].window, c.Layout().GetMediaPlayDlg()->GetSafeHwnd());
    EXPECT_EQ(c.rendered[0].notify, WM_VIDEO_ARRIVED);
    EXPECT_EQ(c.Sync().Current().wVideoUserID[36], 16 + 7);
    EXPECT_EQ(c.Sync().GetBroadcastUserId(), 16);
    EXPECT_EQ(c.Layout().GetWinCount(), 0);
}

TEST_F(LayoutSyncTest, ShowingAVideoSaysWhetherAWindowShowsIt)
{
    // A window of its own.
    EXPECT_TRUE(c.Sync().ShowUserVideo(16, 5));
    EXPECT_EQ(c.Layout().IndexOfMediaId(0, 16), 0);
    for (int i = 1; i < XLayoutManager::kVideoWindows; ++i)
        c.Sync().UpdateVideoWnd(uint16_t(8 * (i + 2)));
    ASSERT_EQ(c.Layout().GetWinCount(), XLayoutManager::kVideoWindows);
    // Every window taken: a newcomer's video is shown nowhere...
    EXPECT_FALSE(c.Sync().ShowUserVideo(8 * 100, 5));
    EXPECT_EQ(c.Layout().IndexOfMediaId(0, 8 * 100), -1);
    // ...unless a window kept for the rotation shows it already (it gets no window of its own).
    CDlgVideo *kept = c.Layout().GetVideoWnd(5);
    c.JoinRotation(kept, 5);
    kept->SetSourceId(8 * 101);
    EXPECT_TRUE(c.Sync().ShowUserVideo(8 * 101, 5));
    EXPECT_EQ(c.Layout().IndexOfMediaId(0, 8 * 101), 5);
    // Shown again in the window it has.
    EXPECT_TRUE(c.Sync().ShowUserVideo(16, 5));
}

TEST_F(LayoutSyncTest, ShownSourceIsRenderedIntoItsWindowWithItsCaption)
{
    c.Sync().UpdateVideoWnd(17);
    ASSERT_EQ(c.rendered.size(), 1u);
    CDlgVideo *window = c.Layout().GetVideoWnd(0);
    EXPECT_EQ(c.rendered[0].window, window->GetSafeHwnd());
    EXPECT_EQ(window->GetSourceId(), 17);
    EXPECT_EQ(window->GetUserName(), QStringLiteral("User 2"));
    EXPECT_EQ(window->GetRenderer(), 17u);
}

TEST_F(LayoutSyncTest, RecordsOfTheWrongLengthChangeNothing)
{
    ST_SYNCWNDLAYOUT local = XLayoutSync::EmptyRecord();
    local.winmode = 3;
    local.mainDisplay = 2;
    local.wVideoUserID[0] = 16;
    QByteArray bytes = Wire(local);
    for (int length : {0, 99, 101}) {
        QByteArray data = bytes;
        data.resize(length);
        EXPECT_FALSE(c.Sync().OnNetSyncLayout(data.constData(), size_t(length), true)) << length;
    }
    EXPECT_TRUE(c.rendered.empty());
    EXPECT_EQ(c.Sync().Current().winmode, 0);
    EXPECT_TRUE(c.Sync().OnNetSyncLayout(bytes.constData(), 100, true));
    EXPECT_EQ(c.Sync().Current().winmode, 3);
}

TEST_F(LayoutSyncTest, ReceivedLayoutRearrangesTheWindows)
{
    for (uint16_t id : {16, 24, 32})
        c.Sync().UpdateVideoWnd(id);
    ASSERT_EQ(Shown(3), (std::vector<uint16_t>{16, 24, 32}));

    ST_SYNCWNDLAYOUT chair = XLayoutSync::EmptyRecord();
    chair.winmode = 4; // 3 x 3
    chair.mainDisplay = 2;
    chair.wVideoUserID[0] = 32;
    chair.wVideoUserID[1] = 40;
    chair.wVideoUserID[2] = 16;
    const QByteArray wire = Wire(chair);
    ASSERT_TRUE(c.Sync().OnNetSyncLayout(wire.constData(), size_t(wire.size()), true));
    EXPECT_EQ(c.Layout().GetSplitMode(), LayoutGeometry::Split9);
    EXPECT_EQ(Shown(4), (std::vector<uint16_t>{32, 40, 16, 0}));
    EXPECT_EQ(c.Layout().GetVideoWnd(1)->geometry(), QRect(333, 0, 333, 200));
    EXPECT_EQ(std::count(c.stopped.begin(), c.stopped.end(), 24), 1);
    EXPECT_TRUE(c.Sync().IsSendAllowed());
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(c.Sync().Current().wVideoUserID[i], chair.wVideoUserID[i]) << i;
    // The same record again changes nothing.
    c.rendered.clear();
    c.Sync().OnNetSyncLayout(wire.constData(), size_t(wire.size()), true);
    EXPECT_TRUE(c.rendered.empty());
    EXPECT_EQ(Shown(3), (std::vector<uint16_t>{32, 40, 16}));
}

// A chair's layout that keeps his own camera out shows this room the chair's camera where it
// shows this client's own; everybody else stays in his place, and the same record again changes
// nothing. A chair who shows himself, or the chair's own room, takes the record as it is.
TEST_F(LayoutSyncTest, ReceivedLayoutShowsTheSenderWhereItShowsThisClient)
{
    c.senderId = 16;
    ST_SYNCWNDLAYOUT chair = XLayoutSync::EmptyRecord();
    chair.winmode = 4;
    chair.mainDisplay = 2;
    chair.wVideoUserID[0] = 24;
    chair.wVideoUserID[1] = uint16_t(c.ownId);
    chair.wVideoUserID[2] = uint16_t(c.ownId + 1);
    chair.fullSizeId = uint16_t(c.ownId);
    const QByteArray wire = Wire(chair);
    ASSERT_TRUE(c.Sync().OnNetSyncLayout(wire.constData(), size_t(wire.size()), true));
    EXPECT_EQ(Shown(4), (std::vector<uint16_t>{24, 16, 17, 0}));
    EXPECT_EQ(c.Sync().Current().wVideoUserID[1], 16);
    c.rendered.clear();
    c.Sync().OnNetSyncLayout(wire.constData(), size_t(wire.size()), true);
    EXPECT_TRUE(c.rendered.empty());

    // The chair shows himself: everybody sees the same layout.
    chair.wVideoUserID[2] = 16;
    const QByteArray himself = Wire(chair);
    ASSERT_TRUE(c.Sync().OnNetSyncLayout(himself.constData(), size_t(himself.size()), true));
    EXPECT_EQ(Shown(3), (std::vector<uint16_t>{24, uint16_t(c.ownId), 16}));

    // In the sender's own room.
    c.senderId = uint16_t(c.ownId);
    chair.wVideoUserID[2] = 32;
    const QByteArray own = Wire(chair);
    ASSERT_TRUE(c.Sync().OnNetSyncLayout(own.constData(), size_t(own.size()), true));
    EXPECT_EQ(Shown(3), (std::vector<uint16_t>{24, uint16_t(c.ownId), 32}));
}

// The sharing client's media-play layout is taken over only while this room shows a broadcast;
// without one the room shows its document layout.
TEST_F(LayoutSyncTest, ReceivedMediaPlayLayoutNeedsAShownBroadcast)
{
    for (const int mediaPlayState : {2, 0}) {
        FakeController c;
        c.CreateRoom();
        c.mediaPlayState = mediaPlayState;
        c.roomValue2 = 0;
        ST_SYNCWNDLAYOUT sharer = XLayoutSync::EmptyRecord();
        sharer.productType = 1;
        sharer.dataDisplay = 1;
        sharer.mainDisplay = 8;
        const QByteArray wire = Wire(sharer);
        ASSERT_TRUE(c.Sync().OnNetSyncLayout(wire.constData(), size_t(wire.size()), true));
        EXPECT_EQ(c.Sync().Current().productType, 1) << mediaPlayState;
        EXPECT_EQ(c.Sync().Current().mainDisplay, mediaPlayState ? 8 : 4) << mediaPlayState;
    }
}

TEST_F(LayoutSyncTest, NonChairNeverSends)
{
    c.chair = false;
    c.Sync().ShowUserVideo(16, 1);
    EXPECT_FALSE(c.Sync().SendSyncWndLayout(true));
    EXPECT_TRUE(c.sent.empty());
    c.chair = true;
    EXPECT_FALSE(c.Sync().SendSyncWndLayout(false));
    EXPECT_TRUE(c.Sync().SendSyncWndLayout(true));
    EXPECT_EQ(c.sent.size(), 1u);
}

// A newcomer gets the layout the chair sent before he came, once; a layout that went out
// since he came, or none ever sent, is not sent (again) for him.
TEST_F(LayoutSyncTest, ANewcomerGetsTheLayoutSentBeforeHimOnce)
{
    c.chair = true;
    c.Sync().NewcomerEntered();
    EXPECT_FALSE(c.Sync().SendToNewcomers()) << "nothing was sent before";
    EXPECT_TRUE(c.sent.empty());

    // The chair's room gives a window to a video: the layout goes out.
    c.Sync().ShowUserVideo(16, 1);
    c.Sync().SendSyncWndLayout(true);
    ASSERT_EQ(c.sent.size(), 1u);
    EXPECT_FALSE(c.Sync().SendToNewcomers()) << "nobody came since";

    c.Sync().NewcomerEntered();
    c.Sync().NewcomerEntered();
    EXPECT_TRUE(c.Sync().SendToNewcomers());
    ASSERT_EQ(c.sent.size(), 2u);
    EXPECT_EQ(c.sent[1].data, c.sent[0].data);
    EXPECT_FALSE(c.Sync().SendToNewcomers()) << "a crowd gets it once";
    EXPECT_FALSE(c.Sync().SendSyncWndLayout(true)) << "unchanged";

    // His coming changed the layout, which went out: it is not sent again.
    c.Sync().NewcomerEntered();
    c.Sync().ShowUserVideo(24, 1);
    c.Sync().SendSyncWndLayout(true);
    ASSERT_EQ(c.sent.size(), 3u);
    EXPECT_FALSE(c.Sync().SendToNewcomers());
    EXPECT_EQ(c.sent.size(), 3u);
}

// A chair's layout that came before the stream server was connected is followed once it is,
// though the room's second value is not set; a copy only marked pending still waits for it.
TEST_F(LayoutSyncTest, ALayoutHeldForTheReceiversIsFollowedOnceTheyAreAdded)
{
    c.roomValue2 = 0;
    const QByteArray wire = ChairLayoutFrom24();
    ASSERT_TRUE(c.Sync().HoldPendingSync(wire.constData(), 100));
    c.Sync().ApplyPendingSync(false);
    EXPECT_FALSE(c.Sync().IsPending());
    EXPECT_EQ(c.Sync().Received().wVideoUserID[0], 24);

    c.Sync().KeepCurrentAsSynced();
    c.Sync().MarkPending();
    c.Sync().ApplyPendingSync(false);
    EXPECT_TRUE(c.Sync().IsPending());
}

TEST_F(LayoutSyncTest, PendingLayoutWaitsUntilApplied)
{
    const QByteArray wire = ChairLayoutFrom24();
    EXPECT_FALSE(c.Sync().HoldPendingSync(wire.constData(), 99));
    ASSERT_TRUE(c.Sync().HoldPendingSync(wire.constData(), 100));
    EXPECT_EQ(c.Layout().GetMediaIdAt(0), 0);
    c.Sync().ApplyPendingSync(true);
    EXPECT_FALSE(c.Sync().IsPending());
    EXPECT_EQ(c.Layout().GetMediaIdAt(0), 24);
}

TEST_F(LayoutSyncTest, SwitchingAWindowToAnotherParticipantHandsOver)
{
    c.Sync().UpdateVideoWnd(16);
    CDlgVideo *window = c.Layout().GetVideoWnd(0);
    c.rendered.clear();
    uint16_t previous = 0;
    c.Sync().OpenVideoInWnd(window, 24, &previous);
    EXPECT_EQ(previous, 16);
    ASSERT_EQ(c.rendered.size(), 1u);
    EXPECT_EQ(c.rendered[0].notify, WM_VIDEO_STOPPED);
    EXPECT_TRUE(c.stopped.empty()) << "the previous source keeps running until the hand-over";
    EXPECT_EQ(window->GetStreamId(), 24);
    EXPECT_EQ(c.Sync().Current().wVideoUserID[0], 24);

    CDlgVideo *empty = c.Layout().GetVideoWnd(5);
    c.rendered.clear();
    c.Sync().OpenVideoInWnd(empty, 32, &previous);
    EXPECT_EQ(previous, 0);
    ASSERT_EQ(c.rendered.size(), 1u);
    EXPECT_EQ(c.rendered[0].notify, WM_VIDEO_ARRIVED);
    EXPECT_EQ(empty->GetSourceId(), 32);
}

// A participant who left: the windows of his channels are emptied and all seven of his channels
// stopped, in one go, and none goes back to the rotation; the others' windows stay. A single
// video closed on its own still goes back.
TEST_F(LayoutSyncTest, ALeaversChannelsCloseWithoutGoingBackToTheRotation)
{
    for (const uint16_t mediaId : {16, 17, 24})
        c.Sync().UpdateVideoWnd(mediaId);
    const auto shownIn = [this](uint16_t mediaId) {
        for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
            const CDlgVideo *window = c.Layout().GetVideoWnd(i);
            if (window && window->GetSourceId() == mediaId)
                return i;
        }
        return -1;
    };
    ASSERT_GE(shownIn(16), 0);
    ASSERT_GE(shownIn(17), 0);
    const int other = shownIn(24);
    ASSERT_GE(other, 0);
    c.stopped.clear();
    c.returned.clear();

    c.Sync().CloseUserVideos(17);
    EXPECT_EQ(shownIn(16), -1);
    EXPECT_EQ(shownIn(17), -1);
    EXPECT_EQ(shownIn(24), other);
    EXPECT_EQ(c.Sync().Current().wVideoUserID[other], 24);
    EXPECT_EQ(c.stopped, (std::vector<uint16_t>{16, 17, 18, 19, 20, 21, 22}));
    EXPECT_TRUE(c.returned.empty());

    c.Sync().CloseVideoWndByMediaId(24);
    EXPECT_EQ(shownIn(24), -1);
    EXPECT_EQ(c.returned, std::vector<uint16_t>{24});
}

namespace {

// A room of a client that sends layouts (the chair, or the presenter the chair named). Its
// layout commands reach the video area as the room window's do; a source a received layout
// drops is closed at once, as the conference manager's close notice does; a source a received
// layout adds opens only when the test calls OpenRequestedSources, as the stream server's open
// notices come later.
class SendingRoom : public FakeController
{
public:
    explicit SendingRoom(uint16_t ownUserId)
    {
        ownId = ownUserId;
        chair = true;
        CreateRoom();
    }

    void ApplyRoomLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record) override
    {
        layout.SetWinMode(record.productType, record.winmode, record.mainDisplay,
                          record.dataDisplay);
        layout.Relayout(false);
    }
    void DeferMedia(uint16_t mediaId, bool start) override
    {
        FakeController::DeferMedia(mediaId, start);
        if (!start) {
            Sync().CloseVideoWndByMediaId(mediaId);
            Sync().SendSyncWndLayout(true);
        }
    }

    void OpenRequestedSources()
    {
        while (m_opened < deferred.size()) {
            const auto [mediaId, start] = deferred[m_opened++];
            if (start)
                Sync().ShowUserVideo(mediaId, 1);
        }
    }
    // The room's layout commands.
    void ShowVideoArea(bool send)
    {
        Layout().SetWinMode(LayoutGeometry::PictureSplit, LayoutGeometry::Split4, 2, 0);
        Layout().Relayout(send);
    }
    void ShowDocument()
    {
        Layout().SetWinMode(LayoutGeometry::PictureMainDisplay, Layout().GetSplitMode(),
                            LayoutGeometry::kMainDisplayDoc, 1);
        Layout().Relayout(true);
    }

private:
    size_t m_opened = 0;
};

// The records one room sent that the other has not received yet; they arrive in order.
struct LayoutLink
{
    SendingRoom &from;
    SendingRoom &to;
    size_t delivered = 0;

    size_t InFlight() const { return from.sent.size() - delivered; }
    bool DeliverOne()
    {
        if (InFlight() == 0)
            return false;
        const QByteArray data = from.sent[delivered++].data;
        to.Sync().OnNetSyncLayout(data.constData(), size_t(data.size()), false);
        return true;
    }
};

// Both rooms show the video area with the same two cameras, `presenterId` presenting; what
// each sent the other has had.
void StartInStep(SendingRoom &a, SendingRoom &b, uint16_t presenterId)
{
    for (SendingRoom *room : {&a, &b}) {
        room->presenterId = presenterId;
        room->ShowVideoArea(false);
        for (uint16_t id : {24, 32})
            room->Sync().UpdateVideoWnd(id);
        room->Sync().SendSyncWndLayout(true);
        room->sent.clear();
    }
}

} // namespace

// Two sending clients whose layouts cross on a slow network: the chair's layout from before the
// presenter opened a document reaches the presenter after the presenter's document layout went
// out. Applying it must not make the presenter send it back as its own change (the cameras it
// shows open later, each through ShowUserVideo): the rooms settle on the document, the latest
// change, instead of bouncing the old video layout until the document is gone from both.
TEST(LayoutSyncTwoSenders, CrossedLayoutsSettleOnTheLatestChange)
{
    SendingRoom presenter(8);
    SendingRoom chair(16);
    StartInStep(presenter, chair, 0);
    LayoutLink toPresenter{chair, presenter};
    LayoutLink toChair{presenter, chair};

    // A newcomer's camera opens in the chair's room; its layout goes out and is slow.
    chair.Sync().ShowUserVideo(40, 1);
    ASSERT_EQ(toPresenter.InFlight(), 1u);
    // Meanwhile the presenter opens a document.
    presenter.ShowDocument();
    ASSERT_EQ(toChair.InFlight(), 1u);
    // The chair takes the document layout, and its room follows the document itself.
    ASSERT_TRUE(toChair.DeliverOne());
    chair.OpenRequestedSources();
    EXPECT_EQ(int(chair.Layout().GetMainDisplayMode()), int(LayoutGeometry::kMainDisplayDoc));
    chair.ShowDocument();
    // Only now does the chair's older video layout reach the presenter; the newcomer's camera
    // it shows opens afterwards.
    ASSERT_TRUE(toPresenter.DeliverOne());
    presenter.OpenRequestedSources();
    EXPECT_EQ(int(presenter.Layout().GetMainDisplayMode()), 2);
    EXPECT_GE(presenter.Layout().IndexOfMediaId(0, 40), 0);

    for (int round = 0; round < 8 && (toPresenter.InFlight() || toChair.InFlight()); ++round) {
        while (toPresenter.DeliverOne())
            presenter.OpenRequestedSources();
        while (toChair.DeliverOne())
            chair.OpenRequestedSources();
    }
    EXPECT_EQ(toPresenter.InFlight() + toChair.InFlight(), 0u) << "the layouts keep bouncing";
    for (SendingRoom *room : {&presenter, &chair}) {
        const char *who = room == &presenter ? "presenter" : "chair";
        EXPECT_EQ(int(room->Layout().GetMainDisplayMode()), int(LayoutGeometry::kMainDisplayDoc))
            << who;
        EXPECT_EQ(int(room->Layout().GetPictureMode()), int(LayoutGeometry::PictureMainDisplay))
            << who;
    }
}

// The presenter the chair named holds the chair's role as well. While he presents, his client
// alone sends layouts: the chair's room follows his records and its own changes (a newcomer's
// camera, the document both rooms open) go nowhere, so no old layout of the chair's can cross
// the presenter's. Once nobody presents, the chair sends again.
TEST(LayoutSyncTwoSenders, WhileAnotherPresentsTheChairOnlyFollows)
{
    SendingRoom presenter(8);
    SendingRoom chair(16);
    StartInStep(presenter, chair, 8);
    LayoutLink toPresenter{chair, presenter};
    LayoutLink toChair{presenter, chair};

    chair.Sync().ShowUserVideo(40, 1);
    EXPECT_EQ(toPresenter.InFlight(), 0u);
    presenter.ShowDocument();
    ASSERT_EQ(toChair.InFlight(), 1u);
    chair.ShowDocument();
    EXPECT_EQ(toPresenter.InFlight(), 0u);
    ASSERT_TRUE(toChair.DeliverOne());
    chair.OpenRequestedSources();
    EXPECT_EQ(toPresenter.InFlight(), 0u);
    for (SendingRoom *room : {&presenter, &chair}) {
        const char *who = room == &presenter ? "presenter" : "chair";
        EXPECT_EQ(int(room->Layout().GetMainDisplayMode()), int(LayoutGeometry::kMainDisplayDoc))
            << who;
    }

    chair.presenterId = 0;
    chair.ShowVideoArea(true);
    EXPECT_EQ(toPresenter.InFlight(), 1u);
}

// While another participant presents, a chair who lays his own room out otherwise keeps that
// layout to himself: nothing goes out, and he is told so once in the presentation. Following
// the presenter's records tells him nothing; a new presentation tells him again.
TEST(LayoutSyncTwoSenders, TheChairIsToldOnceThatHisLayoutStaysHisOwn)
{
    SendingRoom presenter(8);
    SendingRoom chair(16);
    for (SendingRoom *room : {&presenter, &chair}) {
        room->presenterId = 8;
        room->ShowVideoArea(false);
        room->sent.clear();
    }
    LayoutLink toChair{presenter, chair};

    presenter.ShowDocument();
    ASSERT_TRUE(toChair.DeliverOne());
    chair.Sync().SendSyncWndLayout(true);
    EXPECT_TRUE(chair.toldKept.empty()) << "a room that follows the presenter is told nothing";

    chair.ShowVideoArea(true);
    EXPECT_TRUE(chair.sent.empty());
    ASSERT_EQ(chair.toldKept, std::vector<uint16_t>{8});
    chair.ShowDocument();
    chair.ShowVideoArea(true);
    EXPECT_EQ(chair.toldKept.size(), 1u);
    EXPECT_TRUE(chair.sent.empty());

    chair.presenterId = 24;
    chair.ShowVideoArea(true);
    EXPECT_EQ(chair.toldKept, (std::vector<uint16_t>{8, 24}));
    EXPECT_TRUE(chair.sent.empty());
}
