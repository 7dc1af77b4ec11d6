// What a chair does to the room of another participant, scripted on the loopback service and
// carried out by the real controller: a broadcast video, media ids the server opens and
// closes, the floor and free talk switching the own capture, the marquee and the server
// recording.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "conference/RoomText.h"
#include "controller/XMainFrameVideo.h"
#include "interfaces/CsCommandCodes.h"
#include "interfaces/CsPayload.h"
#include "room/DlgHouselamp.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/DlgMediaPlay.h"
#include "video/LayoutSync.h"
#include "video/SyncWndLayout.h"
#include "video/XLayoutManager.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace {

// Base of the chair tests: a participant's room in which Alice's and Bob's videos are already
// shown. A test scripts an act of the chair on the service, waits for one visible effect and then
// checks the rest, so those other effects must be in place no later than the awaited one.
class ChairTest : public XMainFrameRoomTest
{
protected:
    // The notes are told apart by their language texts.
    static void SetUpTestSuite() { CConfigManger::Instance().LoadLanguage(); }

    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        ASSERT_TRUE(WaitVideosShown({kAlice, kBob}));
        // Starts reading at the journal's present end, so requests made while entering the room
        // are not counted as a test's own.
        m_journalSeen = Service().Journal().size();
    }

    bool Shown(uint16_t id) { return m_frame->GetVideo()->Layout().IndexOfMediaId(0, id) >= 0; }
    // Tells whether the participant list marks this media id as flagged.
    bool Flagged(uint16_t id)
    {
        QList<uint16_t> flagged;
        m_list->CollectFlaggedChannels(flagged);
        return flagged.contains(id);
    }
    // The media stand-in's own-transmission requests since the last call, oldest first.
    QStringList TakeTransmission()
    {
        // The position moves past every line read, matching or not, so each request is reported
        // once: after a grant and a release, the first call gives only on=1 and the second only
        // on=0. It does not wait, so call it once the effect has been seen.
        const QStringList journal = Service().Journal();
        QStringList fresh;
        for (qsizetype i = m_journalSeen; i < journal.size(); ++i) {
            if (journal[i].startsWith(QLatin1String("MediaSetOwnVideoState")))
                fresh << journal[i];
        }
        m_journalSeen = journal.size();
        return fresh;
    }
    bool Noted(const QString &text) const { return m_frame->NoteLines().contains(text); }
    // Builds a note exactly as the room words it, for comparison with the whole line. The low
    // three bits of a media id select a channel of its user, so they are masked off to find the
    // name: 1007 & 0xFFF8 is 1000. The user must still be known to the conference manager.
    QString Line(unsigned lead, uint16_t mediaId, const QString &tail) const
    {
        QString name;
        m_frame->GetConfManager()->GetUserName(uint16_t(mediaId & 0xFFF8), name);
        return RoomText::UserLine(GetLangString(lead), RoomText::ShortName(name), mediaId, tail);
    }
    qsizetype m_journalSeen = 0;
};

// ---- Broadcast ---------------------------------------------------------------------------------

TEST_F(ChairTest, BroadcastShowsTheParticipantsVideoAndItsEndTakesItOut)
{
    // Alice's window is taken out first, so that its return can only come from the broadcast.
    m_frame->StopShowingVideo(kAlice);
    ASSERT_FALSE(Shown(kAlice));

    Service().BroadcastVideo(kOpenConf, kAlice, true);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Shown(kAlice); }, 10000));
    EXPECT_TRUE(Flagged(kAlice));
    EXPECT_EQ(m_frame->BroadcastMediaId(), kAlice);
    EXPECT_TRUE(Noted(Line(184, kAlice, GetLangString(181))));

    Service().BroadcastVideo(kOpenConf, kAlice, false);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !Shown(kAlice); }, 10000));
    EXPECT_FALSE(Flagged(kAlice));
    EXPECT_EQ(m_frame->BroadcastMediaId(), 0);
    EXPECT_TRUE(Noted(Line(184, kAlice, GetLangString(178))));
}

// A participant's broadcast channel goes to the media-play window, which the room lays out in
// the video area, and counts as a peer's media being shown; its end gives the room back its
// document layout.
TEST_F(ChairTest, BroadcastChannelPlaysInTheMediaPlayWindow)
{
    // Makes the room large enough for the play window to reach the 640 by 360 checked below.
    m_room->resize(1280, 800);
    // Low bits 7 name a channel of Alice's other than her plain video id, and this is what sends
    // it to the play window instead of an ordinary video window.
    const uint16_t broadcastId = kAlice + 7;
    ASSERT_EQ(State().mediaShareState, 0);
    Service().BroadcastVideo(kOpenConf, broadcastId, true);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return State().mediaShareState == 2; }, 10000));
    EXPECT_EQ(m_frame->BroadcastMediaId(), broadcastId);
    EXPECT_EQ(m_frame->GetVideo()->Sync().Current().wVideoUserID[ST_SYNCWNDLAYOUT::kBroadcastSlot],
              broadcastId);
    EXPECT_FALSE(Shown(broadcastId));
    // The same window is looked at again after the broadcast ends: it is kept and only shrunk to
    // an empty size, not destroyed.
    const QWidget *play = m_frame->GetVideo()->Layout().GetMediaPlayDlg();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 8);
    EXPECT_EQ(m_room->CurrentRecord().productType, 1);
    EXPECT_GE(play->width(), 640);
    EXPECT_GE(play->height(), 360);
    // Asks for visibility relative to the room, so it does not depend on the room itself being on
    // screen.
    EXPECT_TRUE(play->isVisibleTo(m_room));

    Service().BroadcastVideo(kOpenConf, broadcastId, false);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->BroadcastMediaId() == 0; }, 10000));
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 4);
    EXPECT_TRUE(play->size().isEmpty());
}

// A start block with a non-zero code is a failure report. It must leave the video, the flags of
// the broadcast and the current broadcast id as they were and add nothing but a note.
TEST_F(ChairTest, BroadcastThatFailedOnTheServerOnlyNotes)
{
    CS_BROADCAST_BLOCK block{};
    block.mediaId = kBob;
    block.code = 0x1010;
    block.start = 1;
    m_frame->StopShowingVideo(kBob);
    Service().PushCommand(kOpenConf, CsCommandEntry{CsCommand::BroadcastVideo, 0,
                                                    CsPayload::MakeFixed(block)});
    // Waiting for the note proves that the command was handled; without that the two checks for
    // nothing happening would pass too early.
    const QString note = Line(166, kBob, GetLangString(187));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Noted(note); }, 10000));
    EXPECT_FALSE(Shown(kBob));
    EXPECT_EQ(m_frame->BroadcastMediaId(), 0);
}

// ---- Media ids the server opens and closes -----------------------------------------------------

TEST_F(ChairTest, ClosedMediaIdLeavesItsWindowAndAnOpenedOneComesBack)
{
    // The third argument is the result code, 0 for success, and the last one tells closed (0) from
    // opened (1).
    Service().SetMediaState(kOpenConf, kAlice, 0, 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !Shown(kAlice); }, 10000));
    EXPECT_TRUE(Noted(Line(2389, kAlice, GetLangString(157))));

    Service().SetMediaState(kOpenConf, kAlice, 0, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Shown(kAlice); }, 10000));
    EXPECT_TRUE(Noted(Line(2389, kAlice, GetLangString(160))));
}

// The client asked for the id; the server closed it before it opened: that open is not shown,
// and the next one is.
TEST_F(ChairTest, CloseOfARequestedIdWinsOverItsFirstOpen)
{
    // The server answers this request only as scripted below.
    Service().SetGrantMediaRequests(false);
    // With Bob's window gone, a later showing can only come from one of the scripted opens.
    m_frame->StopShowingVideo(kBob);
    // Called for its effect, not its answer: it leaves a request for Bob's id pending, which the
    // close below then meets.
    m_frame->GetConfManager()->IsValidMediaId(kBob, 1);
    Service().SetMediaState(kOpenConf, kBob, 0, 0);
    Service().SetMediaState(kOpenConf, kBob, 0, 1);
    // An error note behind them tells when both were handled.
    Service().SetMediaState(kOpenConf, kBob, 0x2000, 1);
    // Notices are handled in the order sent, so this note means the close and the first open are
    // done. Its lead text differs from that of the ordinary open note, so the two cannot be
    // confused though their tails are equal.
    const QString marker = Line(166, kBob, GetLangString(160));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Noted(marker); }, 10000));
    const QString opened = Line(2389, kBob, GetLangString(160));
    EXPECT_FALSE(Shown(kBob));
    EXPECT_FALSE(Noted(opened));

    // The close cancels one open only; this second one, with no request pending, is shown and
    // noted as usual.
    Service().SetMediaState(kOpenConf, kBob, 0, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Shown(kBob); }, 10000));
    EXPECT_TRUE(Noted(opened));
}

// One error code the server can send with a media state, and the note expected for it.
struct MediaErrorCase
{
    uint16_t code;
    // Number of the language text that begins the note.
    unsigned lead;
    // When set, the tail carries the general error text before the state, as "error:state";
    // otherwise it is the state alone.
    bool withReason;
};

class MediaErrorTable : public ChairTest, public ::testing::WithParamInterface<MediaErrorCase>
{
};

// The error arrives with the opened state for a video that is already shown, so the window has to
// survive it.
TEST_P(MediaErrorTable, NotesTheErrorAndLeavesTheVideo)
{
    const MediaErrorCase c = GetParam();
    Service().SetMediaState(kOpenConf, kAlice, c.code, 1);
    const QString tail = c.withReason
                             ? QStringLiteral("%1:%2").arg(GetLangString(166), GetLangString(160))
                             : GetLangString(160);
    const QString note = Line(c.lead, kAlice, tail);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Noted(note); }, 10000));
    EXPECT_TRUE(Shown(kAlice));
}

// The first three codes have a lead text of their own, so the general text 166 moves into the
// tail. For 0x2000 that text is already the lead and is not repeated.
INSTANTIATE_TEST_SUITE_P(Codes, MediaErrorTable,
                         ::testing::Values(MediaErrorCase{0x100C, 169, true},
                                           MediaErrorCase{0x100E, 172, true},
                                           MediaErrorCase{0x1010, 175, true},
                                           MediaErrorCase{0x2000, 166, false}));

// ---- The floor and free talk switch the own capture --------------------------------------------

TEST_F(ChairTest, FloorGrantOpensTheOwnCaptureAndItsLossClosesIt)
{
    Service().GrantFloor(kOpenConf, m_self);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return State().speaking; }, 10000));
    // Comparing the whole list also checks that the request went out exactly once.
    EXPECT_EQ(TakeTransmission(), QStringList{QStringLiteral("MediaSetOwnVideoState on=1")});
    // The flag of the own data record is written back cleared.
    EXPECT_TRUE(Service().Journal().contains(
        QStringLiteral("CsWriteUserData user=%1 offset=0 length=10").arg(m_self)));
    EXPECT_TRUE(Noted(GetLangString(190)));

    Service().ReleaseFloor(kOpenConf, m_self);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !State().speaking; }, 10000));
    EXPECT_EQ(TakeTransmission(), QStringList{QStringLiteral("MediaSetOwnVideoState on=0")});
    EXPECT_TRUE(Noted(GetLangString(196)));
}

// The capture serves both the floor and the microphone, so losing one of them must not stop it
// while the other still needs it.
TEST_F(ChairTest, AnOpenMicrophoneKeepsTheCaptureWhenTheFloorEnds)
{
    m_room->OnOpenMic();
    ASSERT_EQ(m_room->GetStatusBar()->GetMicState(), 1u);
    Service().GrantFloor(kOpenConf, m_self);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return State().speaking; }, 10000));
    Service().ReleaseFloor(kOpenConf, m_self);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !State().speaking; }, 10000));
    // Only the absence of a closing request matters here; how often the capture was asked to open
    // is left unchecked.
    const QStringList requests = TakeTransmission();
    EXPECT_FALSE(requests.contains(QStringLiteral("MediaSetOwnVideoState on=0")));
}

// The participant never gets the floor here, so free talk alone lets the microphone open. Ending
// it has to close the microphone and the capture with it.
TEST_F(ChairTest, FreeTalkOffClosesTheOwnMicrophone)
{
    Service().SetFreeTalk(kOpenConf, true);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetConfManager()->GetRoomData().switch272 == 1; }, 10000));
    m_room->OnOpenMic();
    ASSERT_EQ(m_room->GetStatusBar()->GetMicState(), 1u);
    // Taking the opening request here also moves the journal position, so the last check sees the
    // closing one alone.
    ASSERT_EQ(TakeTransmission(), QStringList{QStringLiteral("MediaSetOwnVideoState on=1")});

    Service().SetFreeTalk(kOpenConf, false);
    ASSERT_TRUE(
        TestSupport::WaitFor([&] { return m_room->GetStatusBar()->GetMicState() == 0; }, 10000));
    EXPECT_EQ(TakeTransmission(), QStringList{QStringLiteral("MediaSetOwnVideoState on=0")});
}

// ---- Marquee and server recording --------------------------------------------------------------

TEST_F(ChairTest, MarqueeRunsTheChairsTextAndStopsOnAnEmptyOne)
{
    Service().SetMarquee(kOpenConf, QStringLiteral("Break at 10:30 – Pause"));
    CDlgHouselamp *lamp = m_room->GetHouselampDialog();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lamp->IsRunning(); }, 10000));
    EXPECT_EQ(lamp->Text(), QStringLiteral("Break at 10:30 – Pause"));

    // An empty text is the stop signal: the running state ends and the old text is cleared.
    Service().SetMarquee(kOpenConf, QString());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !lamp->IsRunning(); }, 10000));
    EXPECT_TRUE(lamp->Text().isEmpty());
}

// A notice's count byte can claim more text than came with it, or the notice can be longer
// than a marquee: neither reads past what arrived.
TEST_F(ChairTest, MarqueeNoticeIsCheckedAgainstTheBytesThatCame)
{
    // Sends raw notice bytes, the first being the claimed text length and the rest the text, so
    // that the two can be made to disagree.
    auto push = [](const QByteArray &bytes) {
        Service().PushCommand(kOpenConf,
                              CsCommandEntry{CsCommand::ConfDataChanged, 0,
                                             CsPayload::MakeConfDataChange(
                                                 13, bytes.constData(), uint16_t(bytes.size()))});
    };
    CDlgHouselamp *lamp = m_room->GetHouselampDialog();
    // The count claims 200 bytes but two follow, so the text is cut to "ab". The literal is split
    // because a and b are hex digits and would otherwise be read as part of the escape.
    push(QByteArray("\xC8" "ab", 3));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lamp->IsRunning(); }, 10000));
    EXPECT_EQ(lamp->Text(), QStringLiteral("ab"));

    // 260 bytes in all. The count of 5 would fit, but the notice as a whole is too long and is
    // dropped, so the earlier text stays.
    push(QByteArray(1, '\5') + QByteArray(259, 'x'));
    // The server recording notice behind it tells when it was handled.
    m_room->GetStatusBar()->ShowRecordPanel(SW_HIDE);
    Service().SetServerRecording(kOpenConf, 1);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_room->GetStatusBar()->IsRecordPanelShown(); }, 10000));
    EXPECT_EQ(lamp->Text(), QStringLiteral("ab"));
}

// One value of the recording byte with the note and the panel state it should lead to.
struct RecordingCase
{
    uint8_t value;
    // A function rather than a string, because the parameters are built before the suite loads the
    // language texts; the lookup has to wait until the test runs.
    QString (*text)();
    bool panel;
};

// The note for a recording that ended for a given reason: the reason's text, a comma, then the
// general text 2797.
QString Joined(unsigned reason)
{
    return QStringLiteral("%1,%2").arg(GetLangString(reason), GetLangString(2797));
}

class ServerRecordingTable : public ChairTest, public ::testing::WithParamInterface<RecordingCase>
{
};

TEST_P(ServerRecordingTable, TipAndPanelFollowTheRecordingByte)
{
    // Starting from the opposite state keeps the wait from succeeding before the notice has been
    // handled.
    const RecordingCase c = GetParam();
    // The panel shows while a recording runs; every case starts from the other state.
    m_room->GetStatusBar()->ShowRecordPanel(c.panel ? SW_HIDE : SW_SHOW);
    Service().SetServerRecording(kOpenConf, c.value);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_room->GetStatusBar()->IsRecordPanelShown() == c.panel; }, 10000));
    // The note is compared only for values that hide the panel; for a running recording the panel
    // alone is checked.
    if (!c.panel) {
        EXPECT_TRUE(Noted(c.text()));
    }
}

// The byte is matched as a whole value, not as a set of bits: 10 contains both 8 and 2, yet it
// expects the plain text 2797 without either one's reason.
INSTANTIATE_TEST_SUITE_P(
    Values, ServerRecordingTable,
    ::testing::Values(RecordingCase{1, [] { return GetLangString(2791); }, true},
                      RecordingCase{0, [] { return GetLangString(2794); }, false},
                      RecordingCase{2, [] { return Joined(2800); }, false},
                      RecordingCase{4, [] { return Joined(2803); }, false},
                      RecordingCase{8, [] { return Joined(2809); }, false},
                      RecordingCase{10, [] { return GetLangString(2797); }, false}));

// A conference that may not be recorded says nothing of a server recording: a marquee notice
// sent behind the recording notice tells that both were handled.
class UnrecordableConfTest : public XMainFrameLoopbackTest
{
};

// Uses the bare loopback fixture because the changed scenario has to be loaded before the log-in
// and the opening of the room.
TEST_F(UnrecordableConfTest, ServerRecordingIsNotShown)
{
    QFile file(LoopbackService::DefaultScenarioPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    // A replacement that finds nothing changes nothing and reports no error, so the test first
    // makes sure the text is there. Every conference with this entry becomes unrecordable.
    ASSERT_TRUE(json.contains("\"maxSpeakers\": 4"));
    json.replace("\"maxSpeakers\": 4", "\"maxSpeakers\": 4, \"recordable\": false");
    ASSERT_TRUE(Service().LoadScenarioJson(json));
    CConfigManger::Instance().LoadLanguage();
    ASSERT_EQ(LogIn("chair", "chair123", 2), 0);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    CQVClientDlg *room = m_frame->GetRoomWindow();
    ASSERT_NE(room, nullptr);
    // The notices are sent only once the conference reports its receivers as added, so that the
    // room is ready to take them.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->Conference().State().receiversAdded; },
                                     10000));
    // The panel starts hidden, so finding it shown at the end could only be the work of the
    // notice.
    room->GetStatusBar()->ShowRecordPanel(SW_HIDE);
    Service().SetServerRecording(kOpenConf, 1);
    // One count byte of 2 and then the two characters it announces, a well-formed notice that
    // starts the marquee.
    const QByteArray marker("\x02" "ok", 3);
    Service().PushCommand(kOpenConf, CsCommandEntry{CsCommand::ConfDataChanged, 0,
                                                    CsPayload::MakeConfDataChange(
                                                        13, marker.constData(),
                                                        uint16_t(marker.size()))});
    CDlgHouselamp *lamp = room->GetHouselampDialog();
    // The marquee was sent second, so once it runs the recording notice has been handled too and
    // the two negative checks mean something.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lamp->IsRunning(); }, 10000));
    EXPECT_FALSE(room->GetStatusBar()->IsRecordPanelShown());
    EXPECT_FALSE(m_frame->NoteLines().contains(GetLangString(2791)));
}

} // namespace
