// The room's video area through the real controller on the loopback service: the chair's layout
// reaching a participant, the chair's double click and drag in the video area, the speaking
// indicator, and what a window's channel request and the indicator's buttons send.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "interfaces/SubCommandCodes.h"
#include "media/VideoMessages.h"
#include "chat/DlgChat.h"
#include "chat/DlgChatShow.h"
#include "conference/XConfManager.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "ui/QvPngButton.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"
#include "ui/TransparentStatic.h"
#include "video/DlgSpeek.h"
#include "video/DlgVideo.h"
#include "video/LayoutSync.h"
#include "video/XLayoutManager.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr unsigned kLayoutSplit4 = 32857; // the layout menu's 2 x 2

class VideoRoomTest : public XMainFrameLoopbackTest
{
protected:
    // Logs in, opens the room and waits until the three participants' videos are shown.
    void Enter(const QString &name, const QString &password, uint8_t role)
    {
        ASSERT_EQ(LogIn(name, password, role), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        // The room leaves its maximised state for the size its pictures are checked at.
        m_room->showNormal();
        m_room->resize(1200, 800);
        m_self = m_frame->GetSelfUserId();
        ASSERT_TRUE(WaitVideosShown({kAlice, kBob, kCarol}));
        ASSERT_TRUE(TestSupport::WaitSettled(m_room));
    }

    XLayoutManager &Layout() { return m_frame->GetVideo()->Layout(); }
    bool Shown(uint16_t id) { return Layout().IndexOfMediaId(0, id) >= 0; }
    CDlgVideo *WindowOf(uint16_t id)
    {
        const int i = Layout().IndexOfMediaId(0, id);
        return i >= 0 ? Layout().GetVideoWnd(i) : nullptr;
    }

    // The last layout this client sent, in the local numbering.
    std::optional<ST_SYNCWNDLAYOUT> LastLayoutSent() const
    {
        const auto sent = Sent(SUBCOMMAND_SYNCWNDLAYOUT);
        if (sent.empty() || sent.back().data.size() != int(sizeof(ST_SYNCWNDLAYOUT)))
            return std::nullopt;
        ST_SYNCWNDLAYOUT record;
        std::memcpy(&record, sent.back().data.constData(), sizeof(record));
        XLayoutSync::LayoutRecordFromWire(&record, &record);
        return record;
    }

    // The chair (Alice, simulated by the service and given the chair's rights) sends her
    // layout to this client.
    void ChairSends(const ST_SYNCWNDLAYOUT &local)
    {
        Service().ChangeRights(kOpenConf, kAlice, 0, 5);
        ST_SYNCWNDLAYOUT wire;
        XLayoutSync::LayoutRecordToWire(&local, &wire);
        Service().SendSubCommand(kOpenConf, kAlice, m_self, SUBCOMMAND_SYNCWNDLAYOUT,
                                 QByteArray(reinterpret_cast<const char *>(&wire), sizeof(wire)));
    }

    static void Mouse(QWidget *target, QEvent::Type type, QPoint point)
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, point, target->mapToGlobal(QPointF(point)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    bool Journaled(const QString &line) const
    {
        Service().WaitIdle(0);
        return Service().Journal().contains(line);
    }

    CQVClientDlg *m_room = nullptr;
    uint16_t m_self = 0;
};

// An administrator without the chair's role who locked his view with the control bar's button
// does not follow the chair's layout; unlocked, the next one is followed.
TEST_F(VideoRoomTest, ViewLockIgnoresTheChairsLayout)
{
    Enter("user", "user123", 0);
    CDlgControlBar *bar = m_room->GetControlBar();
    Service().ChangeRights(kOpenConf, m_self, 0, 5);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return bar->Button(CDlgControlBar::IdViewLock)->isEnabled(); }, 10000));
    bar->Button(CDlgControlBar::IdViewLock)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->IsViewLocked(); }, 10000));
    EXPECT_TRUE(bar->IsViewLocked());
    ST_SYNCWNDLAYOUT layout = XLayoutSync::EmptyRecord();
    layout.winmode = 3; // 2 x 2
    layout.mainDisplay = 2;
    layout.wVideoUserID[0] = kAlice;
    ChairSends(layout);
    Service().WaitIdle(0);
    TestSupport::WaitFor([] { return false; }, 1000);
    EXPECT_EQ(m_room->CurrentRecord().winmode, 4) << "the locked view keeps its one window";

    bar->Button(CDlgControlBar::IdViewLock)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsViewLocked(); }, 10000));
    ChairSends(layout);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 3; }, 10000))
        << int(m_room->CurrentRecord().winmode);
}

// Unlocked, the room returns to the layout it showed before the lock, and a chair's layout
// that came while it was locked is followed without the chair sending it again. A user whose
// administrator kind is withdrawn while locked has the lock released the same way.
struct UnlockCase
{
    const char *name;
    bool chairSendsWhileLocked;
    bool kindWithdrawn; // released by the server's rights change instead of the button
};

class ViewUnlockTable : public VideoRoomTest, public ::testing::WithParamInterface<UnlockCase>
{
protected:
    // The chair's layout from Alice, whose chair rights this client knows already.
    void AliceSends(const ST_SYNCWNDLAYOUT &local)
    {
        ST_SYNCWNDLAYOUT wire;
        XLayoutSync::LayoutRecordToWire(&local, &wire);
        Service().SendSubCommand(kOpenConf, kAlice, m_self, SUBCOMMAND_SYNCWNDLAYOUT,
                                 QByteArray(reinterpret_cast<const char *>(&wire), sizeof(wire)));
    }

    // Waits until the room has taken everything the service sent before: a chat line sent
    // after them reaches the chat history last.
    bool WaitTaken(const QString &marker)
    {
        Service().SendChat(kOpenConf, kAlice, m_self, marker);
        CDlgChatShow *history = m_room->GetUserList()->Chat()->History();
        return TestSupport::WaitFor(
            [&] {
                const auto &entries = history->Entries();
                return std::any_of(entries.begin(), entries.end(),
                                   [&](const CDlgChatShow::Entry &e) {
                                       return e.text.contains(marker);
                                   });
            },
            10000);
    }
};

TEST_P(ViewUnlockTable, ReturnsToTheLayoutItFollows)
{
    const UnlockCase &c = GetParam();
    Enter("user", "user123", 0);
    CDlgControlBar *bar = m_room->GetControlBar();
    CQvPngButton *lock = bar->Button(CDlgControlBar::IdViewLock);
    ST_SYNCWNDLAYOUT first = XLayoutSync::EmptyRecord();
    first.winmode = 5;
    first.mainDisplay = 2;
    first.wVideoUserID[0] = kAlice;
    ChairSends(first);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 5; }, 10000));
    // Made an administrator after the chair's rights came (the conference record they bring
    // holds the state the user logged in with).
    Service().ChangeRights(kOpenConf, m_self, 0, 5);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->IsConfOpen() && lock->isEnabled(); }, 10000));

    lock->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 4; }, 10000))
        << int(m_room->CurrentRecord().winmode);
    EXPECT_TRUE(m_frame->IsViewLocked());
    EXPECT_EQ(lock->GetCheck(), 1);
    ST_SYNCWNDLAYOUT second = XLayoutSync::EmptyRecord();
    second.winmode = 3;
    second.mainDisplay = 2;
    second.wVideoUserID[0] = kBob;
    if (c.chairSendsWhileLocked)
        AliceSends(second);
    ASSERT_TRUE(WaitTaken(QStringLiteral("taken-%1").arg(c.name)));
    EXPECT_EQ(m_room->CurrentRecord().winmode, 4) << "the locked view keeps its window";

    if (c.kindWithdrawn)
        Service().ChangeRights(kOpenConf, m_self, 0, 1);
    else
        lock->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsViewLocked(); }, 10000));
    const uint8_t expected = c.chairSendsWhileLocked ? 3 : 5;
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return m_room->CurrentRecord().winmode == expected; }, 10000))
        << int(m_room->CurrentRecord().winmode);
    const uint16_t firstShown = c.chairSendsWhileLocked ? kBob : kAlice;
    EXPECT_TRUE(
        TestSupport::WaitFor([&] { return Layout().GetMediaIdAt(0) == firstShown; }, 10000))
        << Layout().GetMediaIdAt(0);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return lock->GetCheck() == 0; }, 10000));
    EXPECT_EQ(lock->GetWindowText(), GetLangString(9706));
    EXPECT_EQ(lock->isEnabled(), !c.kindWithdrawn);

    // From now on the chair's layouts are followed as they come.
    ST_SYNCWNDLAYOUT third = XLayoutSync::EmptyRecord();
    third.winmode = 2;
    third.mainDisplay = 2;
    third.wVideoUserID[0] = kCarol;
    AliceSends(third);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_room->CurrentRecord().winmode == 2; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    Unlock, ViewUnlockTable,
    ::testing::Values(UnlockCase{"button_nothing_waiting", false, false},
                      UnlockCase{"button_layout_waiting", true, false},
                      UnlockCase{"kind_withdrawn_layout_waiting", true, true}),
    [](const ::testing::TestParamInfo<UnlockCase> &info) { return std::string(info.param.name); });

// A participant follows the chair's layout: a video the layout starts is asked of the server
// through the conference manager (the server's answer opens it), and the layout's places are
// taken over.
TEST_F(VideoRoomTest, ChairsLayoutStartsAndStopsVideosThroughTheConferenceManager)
{
    Enter("user", "user123", 0);
    // Carol's window was closed on this client; the chair's layout wants her and not Bob.
    m_frame->GetVideo()->Sync().CloseVideoWndByMediaId(kCarol);
    ASSERT_FALSE(Shown(kCarol));
    XConfManager *conf = m_frame->GetConfManager();
    ASSERT_FALSE(conf->FindMediaEntry(kCarol).has_value());

    ST_SYNCWNDLAYOUT layout = XLayoutSync::EmptyRecord();
    layout.winmode = 3; // 2 x 2
    layout.mainDisplay = 2;
    layout.wVideoUserID[0] = kAlice;
    layout.wVideoUserID[1] = kCarol;
    ChairSends(layout);

    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->Conference().State().syncedLayoutSet; }, 10000));
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot21 media=%1").arg(kCarol)))
        << "the start of Carol's video is asked of the server";
    EXPECT_EQ(m_frame->GetVideo()->Sync().Current().wVideoUserID[1], kCarol);
    EXPECT_EQ(m_frame->GetVideo()->Sync().Current().wVideoUserID[2], 0) << "Bob's place is free";
    EXPECT_EQ(Layout().GetMediaIdAt(0), kAlice);
    EXPECT_TRUE(m_frame->GetVideo()->IsSyncedLayout());
    // The server grants the start (0x351 open): Carol's video opens; Bob's, which the layout
    // leaves out, is closed.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Shown(kCarol) && !Shown(kBob); }, 10000))
        << "Carol shown " << Shown(kCarol) << ", Bob shown " << Shown(kBob);

    // Someone joins meanwhile: the room shows his tip over the chosen videos. The welcome
    // tips of the scenario's opening joins (later on a loaded machine) have slid away first:
    // one of them still showing would take Dan's text, or give its own to Dan's tip.
    ASSERT_TRUE(Service().WaitIdle(3000, 15000));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_room->GetTipsOwner().GetTip(); }, 30000));
    Loopback::Participant dan;
    dan.userId = 1024;
    dan.name = QStringLiteral("Dan");
    dan.channels = 0;
    Service().Join(kOpenConf, dan);
    // The tip is kept while the room settles with its videos.
    const QPointer<CMsgTipsDlg> tip = WaitHeldTip(
        *m_room, [&](const CMsgTipsDlg &shown) { return shown.GetText().contains(dan.name); },
        10000);
    ASSERT_FALSE(tip.isNull()) << "no tip holding Dan's join";
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return WindowOf(kAlice)->HasFrame() && WindowOf(kCarol)->HasFrame(); }, 10000));
    ASSERT_TRUE(TestSupport::WaitSettled(m_room));
    ASSERT_TRUE(TestSupport::WaitSettled(tip));
    QImage picture = m_room->grab().toImage();
    const QRect tipInRoom(tip->geometry().topLeft() - m_room->geometry().topLeft(),
                          tip->size());
    {
        QPainter painter(&picture);
        painter.drawPixmap(tipInRoom.topLeft(), tip->grab());
    }
    picture = Picture::Save(picture, QStringLiteral("room-chair-layout.png"));
    // The two chosen videos in the first two places, with pictures; the tip's blue text.
    EXPECT_EQ(Layout().GetMediaIdAt(1), kCarol);
    const QRect alice = Picture::RectIn(WindowOf(kAlice), m_room);
    const QRect carol = Picture::RectIn(WindowOf(kCarol), m_room);
    EXPECT_LT(alice.left(), carol.left()) << "Alice left of Carol in the 2 x 2 layout";
    EXPECT_TRUE(Picture::ShowsVideo(picture, alice));
    EXPECT_TRUE(Picture::ShowsVideo(picture, carol));
    ASSERT_TRUE(picture.rect().contains(tipInRoom));
    EXPECT_TRUE(Picture::HasColour(picture, tipInRoom, QColor(0x33, 0x85, 0xED), 40));
}

// The chair's double click shows a video full size and his layout tells everybody; a second
// double click ends it.
TEST_F(VideoRoomTest, ChairsDoubleClickPromotesAVideoForEverybody)
{
    Enter("chair", "chair123", 2);
    CDlgVideo *bob = WindowOf(kBob);
    ASSERT_NE(bob, nullptr);

    Mouse(bob, QEvent::MouseButtonDblClick, QPoint(20, 20));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->GetFullScreenState() != 0; }, 10000));
    EXPECT_TRUE(bob->GetMainFlag());
    EXPECT_EQ(Layout().GetMainDisplayId(), kBob);
    std::optional<ST_SYNCWNDLAYOUT> sent = LastLayoutSent();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->fullSizeId, kBob);

    Mouse(bob, QEvent::MouseButtonDblClick, QPoint(20, 20));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->GetFullScreenState() == 0; }, 10000));
    EXPECT_FALSE(bob->GetMainFlag());
    sent = LastLayoutSent();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->fullSizeId, 0);
}

// The chair drags Alice's video onto Carol's window: the two swap and the new layout goes out.
TEST_F(VideoRoomTest, ChairsDragSwapsTwoVideosAndSendsTheLayout)
{
    Enter("chair", "chair123", 2);
    m_room->OnCommand(kLayoutSplit4);
    CDlgVideo *alice = WindowOf(kAlice);
    CDlgVideo *carol = WindowOf(kCarol);
    ASSERT_TRUE(alice && carol);
    const int aliceAt = Layout().IndexOfMediaId(0, kAlice);
    const int carolAt = Layout().IndexOfMediaId(0, kCarol);

    const QPoint start(alice->width() / 2, alice->height() / 2);
    const QPoint drop =
        alice->mapFromGlobal(carol->mapToGlobal(QPoint(carol->width() / 2, carol->height() / 2)));
    Mouse(alice, QEvent::MouseButtonPress, start);
    Mouse(alice, QEvent::MouseButtonRelease, drop);

    EXPECT_EQ(Layout().GetMediaIdAt(aliceAt), kCarol);
    EXPECT_EQ(Layout().GetMediaIdAt(carolAt), kAlice);
    const std::optional<ST_SYNCWNDLAYOUT> sent = LastLayoutSent();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->wVideoUserID[aliceAt], kCarol);
    EXPECT_EQ(sent->wVideoUserID[carolAt], kAlice);
}

// A crowd of a thousand, each with a video, drained as the room's timer drains it (slices with
// the event loop's turn between them): after every slice the video windows stand where the
// layout places them, and at the end everybody is listed once and the panel's title counts
// them all.
TEST_F(VideoRoomTest, ACrowdDrainedInSlicesIsPlacedListedAndCounted)
{
    Enter("user", "user123", 0);
    CDlgUserList *list = m_room->GetUserList();
    ASSERT_NE(list, nullptr);
    const uint16_t first = 24000;
    const int crowd = 1000;
    JoinGuests(first, crowd);
    Service().WaitIdle(0);

    const auto placement = [this] {
        std::vector<QRect> rects;
        for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
            const CDlgVideo *window = Layout().GetVideoWnd(i);
            rects.push_back(window && window->isVisibleTo(m_room) ? window->geometry() : QRect());
        }
        return rects;
    };
    int slice = 0;
    for (;;) {
        const int result = m_frame->PollCsCommands();
        ++slice;
        const std::vector<QRect> drained = placement();
        Layout().Relayout(false);
        EXPECT_EQ(placement(), drained) << "slice " << slice;
        if (result <= 0)
            break;
        QCoreApplication::processEvents();
    }

    int crowdShown = 0;
    for (int i = 0; i < crowd; ++i) {
        const uint16_t id = uint16_t(first + 8 * i);
        EXPECT_TRUE(list->TreeHasUser(id)) << i;
        crowdShown += Shown(id) ? 1 : 0;
    }
    EXPECT_GT(crowdShown, 0);
    const int count = m_frame->GetConfManager()->QueryRightsSlot4();
    EXPECT_GT(count, crowd);
    EXPECT_EQ(list->ShownCount(), count);
    // The panel's title label shows that count.
    const QString title = list->TitleText();
    EXPECT_TRUE(title.endsWith(QStringLiteral("(%1)").arg(count))) << title.toStdString();
    const QList<CTransparentStatic *> labels = list->findChildren<CTransparentStatic *>();
    const auto showsTitle = [&title](const CTransparentStatic *label) {
        return label->GetWindowText() == title;
    };
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), showsTitle)) << title.toStdString();
    // The last of them has his note, and the tip shows it (or a note of the scenario's that
    // came after it), once the burst is over.
    const QString last = QStringLiteral("Guest %1(%2)").arg(crowd).arg(first + 8 * (crowd - 1));
    const QStringList notes = m_frame->NoteLines();
    qsizetype at = notes.size() - 1;
    while (at >= 0 && !notes[at].contains(last))
        --at;
    ASSERT_GE(at, 0);
    const CMsgTipsDlg *tip = m_room->GetTipsOwner().GetTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(notes.mid(at).contains(tip->GetText())) << tip->GetText().toStdString();
}

// The chair's pointer over a speaking participant's video shows the speaking indicator with
// the speak button on; its buttons take the floor away and switch the video off on the server.
TEST_F(VideoRoomTest, SpeakingIndicatorShowsAndActsForTheChair)
{
    Enter("chair", "chair123", 2);
    Service().GrantFloor(kOpenConf, kAlice);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetVideo()->Participant(kAlice).speakState == 2; }, 10000));
    CDlgVideo *alice = WindowOf(kAlice);
    ASSERT_NE(alice, nullptr);
    alice->CreateOverlays();
    CDlgSpeek *speak = alice->SpeakIndicator();
    ASSERT_NE(speak, nullptr);

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), alice->mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(alice, &enter);
    EXPECT_TRUE(speak->isVisible());
    EXPECT_TRUE(speak->GetSpeakState()) << "Alice speaks";
    EXPECT_TRUE(speak->GetHighlight()) << "her channel 0 is received";

    speak->OnSpeakButton();
    EXPECT_TRUE(Journaled(QStringLiteral("AwardSpeak user=%1 status=0").arg(kAlice)));
    speak->OnVideoButton();
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot22 media=%1 on=0").arg(kAlice)));
}

// A participant who enters with his broadcast open: his camera gets a window, his broadcast the
// media-play window, and the room notes that a broadcast is received.
TEST_F(VideoRoomTest, EnteringBroadcasterIsShownInTheMediaPlayWindow)
{
    Enter("user", "user123", 0);
    constexpr uint16_t kDave = 1024;
    Loopback::Participant dave;
    dave.userId = kDave;
    dave.name = QStringLiteral("Dave");
    dave.channels = 0x81; // camera and broadcast
    dave.streamValue = 1;
    Service().Join(kOpenConf, dave);

    ASSERT_TRUE(TestSupport::WaitFor([&] { return Shown(kDave); }, 10000));
    XLayoutSync &sync = m_frame->GetVideo()->Sync();
    EXPECT_EQ(sync.Current().wVideoUserID[ST_SYNCWNDLAYOUT::kBroadcastSlot], kDave + 7);
    EXPECT_EQ(sync.GetBroadcastUserId(), kDave);
    EXPECT_EQ(m_frame->Conference().State().mediaShareState, 2);
    EXPECT_FALSE(Shown(kDave + 7)) << "the broadcast takes no split window";
}

// Receiving set up for participants who enter: a speaker's audio is received, a silent
// participant without video gets nothing, and a broadcaster without a camera has his broadcast
// in the media-play window and his audio received with it.
TEST_F(VideoRoomTest, EnteringSpeakerAndBroadcasterAreHeard)
{
    Enter("user", "user123", 0);
    constexpr uint16_t kDora = 1024; // speaks, no camera
    constexpr uint16_t kEve = 1032;  // broadcasts, no camera
    constexpr uint16_t kFred = 1040; // neither
    const auto participant = [](uint16_t id, const char *name, uint8_t channels, uint8_t floor) {
        Loopback::Participant p;
        p.userId = id;
        p.name = QString::fromLatin1(name);
        p.channels = channels;
        p.floorState = floor;
        p.streamValue = 1;
        return p;
    };
    Service().Join(kOpenConf, participant(kFred, "Fred", 0, 0));
    Service().Join(kOpenConf, participant(kDora, "Dora", 0, 2));
    Service().Join(kOpenConf, participant(kEve, "Eve", 0x80, 0));

    XLayoutSync &sync = m_frame->GetVideo()->Sync();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return sync.GetBroadcastUserId() == kEve; }, 10000));
    const auto received = [](uint16_t id) {
        return QStringLiteral("MediaStartReceive media=%1").arg(id);
    };
    EXPECT_TRUE(Journaled(received(kDora))) << "the speaker's audio";
    EXPECT_TRUE(Journaled(received(kEve + 7))) << "the broadcast";
    EXPECT_TRUE(Journaled(received(kEve))) << "the broadcaster's audio";
    EXPECT_FALSE(Journaled(received(kFred)));
    EXPECT_EQ(sync.Current().wVideoUserID[ST_SYNCWNDLAYOUT::kBroadcastSlot], kEve + 7);
    EXPECT_EQ(m_frame->Conference().State().mediaShareState, 2);
    EXPECT_FALSE(Shown(kDora));
    EXPECT_FALSE(Shown(kEve + 7));
}

// A participant with the extra flag (byte 101 of his record) is heard without the floor while
// this client is in no chat group, and not while it is in one.
TEST_F(VideoRoomTest, ExtraFlagIsHeardOutsideAChatGroup)
{
    Enter("user", "user123", 0);
    const auto record = [](uint16_t id) {
        ST_USER_ITEM_DEPT user{};
        user.userId = id;
        user.streamValue = 1;
        user.reserved92[9] = 1;
        return user;
    };
    const auto received = [](uint16_t id) {
        return QStringLiteral("MediaStartReceive media=%1").arg(id);
    };
    m_frame->AddRecvForUser(record(2000));
    EXPECT_TRUE(Journaled(received(2000)));

    const auto ownGroup = m_frame->GetConfManager()->GetUserList();
    ASSERT_TRUE(ownGroup);
    ownGroup->groupId = 9;
    m_frame->AddRecvForUser(record(2008));
    EXPECT_FALSE(Journaled(received(2008)));
    ownGroup->groupId = 0;
}

// The media library asks for a remote channel: the window's source gets the channel command.
TEST_F(VideoRoomTest, ChannelRequestSendsTheChannelToTheParticipant)
{
    Enter("user", "user123", 0);
    CDlgVideo *bob = WindowOf(kBob);
    ASSERT_NE(bob, nullptr);
    ::SendMessage(bob->GetSafeHwnd(), WM_VIDEO_CHANNEL_REQ, 0, 0);
    const auto sent = Sent(SUBCOMMAND_CHANNEL);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, kBob);
    EXPECT_EQ(sent[0].data, QByteArray(1, char(0)));
}

} // namespace
