/*
 * Drives the main frame with network events and checks the note lines, the conference state and
 * the commands that result. The first tests feed status codes straight into OnNetMessage, mostly
 * through NoteRoom, which opens a room and reports the lines added after that. The data server is
 * replaced by a fake handed in through a factory. Later tests log in to a loopback service, then
 * stop, or suspend, log in again and resume, and compare what the service recorded with the
 * frame's own state. In these reconnect tests ReLoginCS sits between SuspendWork and ResumeWork,
 * and that order matters.
 */
#include "LoopbackService.h"

#include "app/CoreGlobals.h"
#include "common/TestSupport.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/RecordText.h"
#include "interfaces/SubCommandCodes.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgFileList.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "room/XMainFrameMessages.h"
#include "video/LayoutSync.h"

#include "support/LoopbackRoomFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// ---- Network events: texts and actions --------------------------------------------------------

struct NetCase
{
    uint32_t code;
    int32_t status;
    std::vector<unsigned> texts;   // language texts of the note lines; 0 = an empty line
    // Value expected in screenBroadcast after the event; rows that leave it out expect 0.
    uint8_t viewState = 0;
};

// Builds the expected notes as one string so that a whole row is compared at once. The ids {277}
// give that text alone, while {0} and an empty list both join to an empty string.
QString Texts(const std::vector<unsigned> &ids)
{
    QStringList lines;
    for (unsigned id : ids)
        lines << (id ? GetLangString(id) : QString());
    return lines.join('|');
}

// A controller without servers whose room window is open: the room keeps the note lines.
class NoteRoom
{
public:
    NoteRoom()
    {
        // The configuration instance and the global frame pointer are set up before OpenRoom runs.
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // opening is reported with EXPECT and the test goes on.
        CConfigManger::Instance();
        g_pdlgMain = &frame;
        EXPECT_TRUE(frame.OpenRoom(10001, QStringLiteral("Notes")));
        // Lines written while the room was opening are counted here, so Notes() can skip them.
        m_first = int(frame.NoteLines().size());
    }
    ~NoteRoom()
    {
        // The room is closed while g_pdlgMain still points to the frame; the frame member itself
        // is destroyed only after this body ends.
        frame.CloseRoom(false);
        g_pdlgMain = nullptr;
    }
    // The lines noted since the room opened.
    QStringList Notes() const { return frame.NoteLines().mid(m_first); }

    XMainFrame frame{nullptr, nullptr};

private:
    // Index of the first note line that belongs to the test.
    int m_first = 0;
};

class NetMessageTable : public ::testing::TestWithParam<NetCase>
{
};

TEST_P(NetMessageTable, EventNotesItsTextAndEmptiesTheStatus)
{
    const NetCase &c = GetParam();
    NoteRoom room;
    XMainFrame &frame = room.frame;
    // Each row gets its own NoteRoom, so no notes or state carry over from the row before.
    frame.OnNetMessage(c.code, c.status);
    EXPECT_EQ(room.Notes().join('|'), Texts(c.texts));
    EXPECT_TRUE(frame.StatusText().isEmpty());
    EXPECT_EQ(frame.Conference().State().screenBroadcast, c.viewState);
}

// The status selects the text within a code: 0x3020 gives 277 for 1 and 289 for 5, but an empty
// line for 0 or 6. Different statuses may share a text, as 3 and 6 do for 0x3021. Only the last
// row, 0x3033 with status 1, also expects screenBroadcast to become 1.
INSTANTIATE_TEST_SUITE_P(
    Codes, NetMessageTable,
    ::testing::Values(NetCase{0x3020, 1, {277}}, NetCase{0x3020, 5, {289}},
                      NetCase{0x3020, 0, {0}}, NetCase{0x3020, 6, {0}},
                      NetCase{0x3021, 1, {322}}, NetCase{0x3021, 3, {328}},
                      NetCase{0x3021, 4, {340}}, NetCase{0x3021, 5, {331}},
                      NetCase{0x3021, 6, {328}}, NetCase{0x3003, 0, {295}},
                      NetCase{0x3004, 1, {298}}, NetCase{0x3004, 0, {301}},
                      NetCase{0x3030, 1, {346}}, NetCase{0x3018, 1, {}},
                      NetCase{0x3031, 0, {}}, NetCase{0x3050, 0, {}}, NetCase{0x3999, 1, {}},
                      NetCase{0x3032, 1, {}}, NetCase{0x3033, 0, {}},
                      NetCase{0x3033, 1, {358}, 1}));

TEST(NetMessage, MediaStatusEventsJoinKindAndResult)
{
    CConfigManger::Instance();
    struct Case
    {
        uint32_t code;
        unsigned kind;
    };
    // The note is two texts joined without a separator: the kind, then 304 for status 1 or 307 for
    // status 0. For 0x300F that means 310+304 followed by 310+307.
    for (const Case c : {Case{0x300F, 310}, Case{0x3010, 313}, Case{0x3012, 316},
                         Case{0x3013, 319}}) {
        NoteRoom room;
        room.frame.OnNetMessage(c.code, 1);
        room.frame.OnNetMessage(c.code, 0);
        EXPECT_EQ(room.Notes(),
                  (QStringList{GetLangString(c.kind) + GetLangString(304),
                               GetLangString(c.kind) + GetLangString(307)}))
            << std::hex << c.code;
    }
}

// Status 0 has a text of its own, whereas 7 falls to the general text with the number appended as
// " Err=7". Status 1 is covered by the table above.
TEST(NetMessage, ScreenLogInTexts)
{
    NoteRoom room;
    room.frame.OnNetMessage(0x3030, 0);
    room.frame.OnNetMessage(0x3030, 7);
    EXPECT_EQ(room.Notes(),
              (QStringList{GetLangString(343), GetLangString(349) + QStringLiteral(" Err=7")}));
}

TEST(NetMessage, MediaServerConnectedNotesItsAddress)
{
    NoteRoom room;
    XMainFrame &frame = room.frame;
    // The server record must be in place before the event, because the second note line is built
    // from its media address.
    ST_SERVER_ADDR servers{};
    RecordText::SetNarrow(servers.mediaAddress, "10.1.2.3");
    frame.SetServerParams(&servers);
    frame.OnNetMessage(0x3003, 1);
    EXPECT_EQ(room.Notes(), (QStringList{GetLangString(292), QStringLiteral("IP:10.1.2.3")}));
    EXPECT_EQ(frame.m_nMediaServerState, 1u);
}

TEST(NetMessage, SecondStreamServerEventOnlyNotes)
{
    NoteRoom room;
    XMainFrame &frame = room.frame;
    frame.OnNetMessage(0x3004, 1);
    // The flag has to be set first, otherwise the check after the failure event could not show
    // that it was left alone.
    ASSERT_TRUE(frame.Conference().State().receiversAdded);
    frame.OnNetMessage(0x3004, 0);
    EXPECT_EQ(room.Notes(), (QStringList{GetLangString(298), GetLangString(301)}));
    EXPECT_TRUE(frame.Conference().State().receiversAdded);
}

// Three media-server failures in a row ask the data server once for another media server.
TEST(NetMessage, ThreeMediaServerFailuresQueryTheDataServerOnce)
{
    CConfigManger::Instance();
    XMainFrame frame(nullptr, nullptr);
    ST_SERVER_ADDR current{};
    RecordText::SetNarrow(current.csAddress, "127.0.0.1");
    RecordText::SetNarrow(current.mediaAddress, "10.0.0.1");
    frame.SetServerParams(&current);
    // A copy that differs only in its media address, so that field alone tells which record was
    // taken.
    ST_SERVER_ADDR other = current;
    RecordText::SetNarrow(other.mediaAddress, "10.0.0.2");
    int created = 0;
    FakeDsManager ds;
    ds.servers = {other, current};
    frame.SetDsManagerFactory([&] {
        // Counts how often the frame asks for a data server object, to be compared with the number
        // of list queries.
        ++created;
        return ModuleObject<IDsManager>(&ds, nullptr);
    });

    for (int i = 0; i < 2; ++i)
        frame.OnNetMessage(0x3003, 0);
    EXPECT_EQ(ds.serverListCalls, 0);
    frame.OnNetMessage(0x3003, 0);
    EXPECT_EQ(ds.serverListCalls, 1);
    // The query sets the failure count back to zero, so another three failures are needed for the
    // next one.
    EXPECT_EQ(frame.m_nMediaConnectFailures, 0u);
    // The list holds the current media server: it is kept.
    EXPECT_EQ(RecordText::Narrow(frame.GetServerParams().mediaAddress), "10.0.0.1");

    // A fourth failure counts from one again; a success in between resets the count.
    frame.OnNetMessage(0x3003, 0);
    frame.OnNetMessage(0x3003, 1);
    frame.OnNetMessage(0x3003, 0);
    frame.OnNetMessage(0x3003, 0);
    EXPECT_EQ(ds.serverListCalls, 1);

    // Without the current server in the list the first record's media server is taken.
    ds.servers = {other};
    // The two failures after the success counted as 1 and 2, so this is the third and triggers the
    // second query.
    frame.OnNetMessage(0x3003, 0);
    EXPECT_EQ(ds.serverListCalls, 2);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(RecordText::Narrow(frame.GetServerParams().mediaAddress), "10.0.0.2");
}

// ---- Conference log-in: the narrow fields ---------------------------------------------------

TEST(LoginCSPacking, GbkNamesKeepWholeCharactersAndTheTerminator)
{
    // The text mode is shared by the whole process, so the old value is kept here and put back at
    // the end for later tests.
    const int saved = CTextConvert::TextModeValue();
    CTextConvert::SetTextModeValue(CTextConvert::ModeGbk);
    const QString han(QChar(0x4E2D));   // two bytes in GBK
    struct Case
    {
        QString name;
        // Length of the full name in GBK, before any cutting.
        int bytes;
        QByteArray sent;
    };
    const QString h31 = han.repeated(31);
    // At most 63 bytes are sent. One letter plus 31 Han characters is 1 + 62 = 63 and fits whole.
    // 32 Han characters take 64; cutting at 63 would leave half a character, so 31 remain, which
    // is 62 bytes.
    const std::vector<Case> cases = {
        {QStringLiteral("a") + h31, 63, CTextConvert::WideToGbk(QStringLiteral("a") + h31)},
        {han.repeated(32), 64, CTextConvert::WideToGbk(h31)},
        {QStringLiteral("a") + han.repeated(32), 65,
         CTextConvert::WideToGbk(QStringLiteral("a") + h31)},
        // The odd byte at the end would split the last character in two.
        {han.repeated(32) + QStringLiteral("a"), 65, CTextConvert::WideToGbk(h31)},
        {QStringLiteral("x").repeated(70), 70, QByteArray(63, 'x')},
    };
    for (const Case &c : cases) {
        // Guards the table itself: a wrong byte count here would mean the case no longer tests the
        // boundary it was written for.
        ASSERT_EQ(CTextConvert::WideToGbk(c.name).size(), c.bytes);
        const QByteArray sent = XMainFrame::LoginNameField(c.name);
        EXPECT_EQ(sent, c.sent) << c.bytes;
        EXPECT_LE(sent.size(), 63);
    }
    // The password field holds 32 bytes: 32 letters pass unchanged, while 17 Han characters (34
    // bytes) are cut to 16, exactly 32.
    EXPECT_EQ(XMainFrame::LoginPasswordField(QString(32, 'p')), QByteArray(32, 'p'));
    EXPECT_EQ(XMainFrame::LoginPasswordField(han.repeated(17)),
              CTextConvert::WideToGbk(han.repeated(16)));
    CTextConvert::SetTextModeValue(saved);
}

// ---- The room's work on the loopback service ------------------------------------------------

using XMainFrameWorkTest = XMainFrameLoopbackTest;

} // namespace

TEST_F(XMainFrameWorkTest, WithdrawingAPendingControlRequestSendsTheCancelValue)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    m_frame->Conference().Control().SendRequestControl(1008, 1);
    ASSERT_TRUE(m_frame->Conference().State().controlRequestPending);
    // Stopping with a request still pending has to withdraw it at the server, which gives the
    // second record checked below.
    m_frame->StopWork();
    const auto sent = Sent(SUBCOMMAND_REQUESTCONTROL);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].data, QByteArray(1, '\x01'));
    EXPECT_EQ(sent[1].target, 1008);
    EXPECT_EQ(sent[1].data, QByteArray(1, '\x00')) << "cancel, not refused (2)";
    EXPECT_FALSE(m_frame->Conference().State().controlRequestPending);
    EXPECT_EQ(m_frame->Conference().State().remoteControlId, 0);
}

TEST_F(XMainFrameWorkTest, ShareEndedByTheReconnectIsAnnouncedOnResume)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    const uint16_t self = m_frame->GetSelfUserId();
    // Sharing is the presenter's: the server knows him as one (no room drains the news here).
    Service().SetPresenter(kOpenConf, self, 2, 0);
    // Waits until the service has worked through the presenter change, so that sharing does not
    // start before the server knows about it.
    Service().WaitIdle();
    m_frame->OnNetMessage(NETMSG_SCREEN_MSGOFSENDER, 1);
    ASSERT_EQ(m_frame->Conference().State().screenBroadcast, 1);
    ASSERT_EQ(m_frame->Conference().Share().StartOwnScreenShare(), 1);

    m_frame->SetConnectionLost(true);
    m_frame->SuspendWork();
    // SuspendWork remembers here that a share was running; ResumeWork reads the mark, announces
    // the end and clears it.
    EXPECT_EQ(m_frame->m_bScreenToResume, 1u);
    ASSERT_EQ(m_frame->ReLoginCS(), 0);
    m_frame->ResumeWork();

    const auto sent = Sent(SUBCOMMAND_SCREEN);
    ASSERT_FALSE(sent.empty());
    // The id was read before the reconnect, so this also requires the announcement to carry the
    // same user id afterwards.
    EXPECT_EQ(sent.back().fromUser, self);
    EXPECT_EQ(sent.back().target, 0);
    // Seven bytes, all zero except the user id in bytes 1 and 2, low byte first. An id of 1008
    // (0x03F0) would give F0 03.
    QByteArray ended(7, '\0');
    ended[1] = char(self & 0xFF);
    ended[2] = char(self >> 8);
    EXPECT_EQ(sent.back().data, ended) << "sharing ended";
    // The service's own record must agree: after the announcement nobody is listed as sharing.
    const auto data = Service().ConfData(10001);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->screenSharerId, 0);
    EXPECT_EQ(m_frame->m_bScreenToResume, 0u);
    EXPECT_FALSE(m_frame->IsConnectionLost());
}

TEST_F(XMainFrameWorkTest, ReconnectReappliesOnlyThisConferencesChairPassword)
{
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    m_frame->SetChairPassword(QStringLiteral("chair123"));
    m_frame->SuspendWork();
    ASSERT_EQ(m_frame->ReLoginCS(), 0);
    m_frame->ResumeWork();
    EXPECT_TRUE(Service().Journal().join('\n').contains(QLatin1String("ApplyChair")));

    // A password typed in an earlier room is not applied in the next one.
    ASSERT_TRUE(m_frame->OpenRoom(10001, QStringLiteral("Open")));
    m_frame->CloseRoom(false);
    // The journal already holds the ApplyChair entry from the first reconnect, so only entries
    // added after this point are searched.
    const int before = Service().Journal().size();
    m_frame->SuspendWork();
    ASSERT_EQ(m_frame->ReLoginCS(), 0);
    m_frame->ResumeWork();
    const QStringList after = Service().Journal().mid(before);
    EXPECT_FALSE(after.join('\n').contains(QLatin1String("ApplyChair")));
}

// A lost connection suspends the room: the file list hides, monitor mode ends, and the layout
// in hand becomes the synchronised copy, applied only when a new one arrives; after the
// reconnect everybody is listed again.
TEST_F(XMainFrameWorkTest, SuspendLeavesMonitorModeAndKeepsTheLayout)
{
    Loopback::Participant dave;
    dave.userId = 3000;
    dave.name = QStringLiteral("Dave");
    // Added before the log-in, so the user list has someone besides the user himself to show again
    // after the reconnect.
    Service().AddParticipant(10001, dave);
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    ASSERT_TRUE(m_frame->OpenRoom(10001, QStringLiteral("Open")));
    CQVClientDlg *room = m_frame->GetRoomWindow();
    // The file list, monitor mode and the search are all switched on first, so that the checks
    // after SuspendWork see a real change.
    room->GetFileList()->show();
    m_frame->EnterMonitorMode(true);
    ASSERT_TRUE(m_frame->IsMonitorMode());
    XLayoutSync &sync = m_frame->GetVideo()->Sync();
    sync.Current().winmode = 9;
    CDlgUserList *list = room->GetUserList();
    list->SetSearchText(QStringLiteral("Da"));
    list->RunSearch();
    ASSERT_TRUE(list->IsSearchActive());

    m_frame->SetConnectionLost(true);
    m_frame->SuspendWork();
    EXPECT_FALSE(list->IsSearchActive()) << "the search is left";
    EXPECT_FALSE(room->GetFileList()->isVisible());
    EXPECT_FALSE(m_frame->IsMonitorMode());
    // The synchronised copy is kept in wire form, so the current layout is converted before the
    // two are compared.
    ST_SYNCWNDLAYOUT wire;
    XLayoutSync::LayoutRecordToWire(&sync.Current(), &wire);
    EXPECT_EQ(sync.Synced(), wire);
    EXPECT_FALSE(sync.IsPending());

    ASSERT_EQ(m_frame->ReLoginCS(), 0);
    m_frame->ResumeWork();
    EXPECT_TRUE(list->TreeHasUser(dave.userId));
    EXPECT_TRUE(list->TreeHasUser(m_frame->GetSelfUserId()));
}

TEST_F(XMainFrameWorkTest, NoConferenceManagerMeansNoLogIn)
{
    XMainFrame bare(nullptr, nullptr);
    // Starts at a value other than zero, so the check below proves that LoginCS resets it even
    // when it fails at once.
    uint16_t detail = 7;
    EXPECT_EQ(bare.LoginCS(10001, &detail, 0), -1);
    EXPECT_EQ(detail, 0);
    EXPECT_EQ(bare.PollCsCommands(), -1);
    // These calls have no result to check; the test requires only that they return when there is
    // no conference manager.
    bare.StopWork();
    bare.SuspendWork();
    bare.ResumeWork();
}
