// What the room window asks of the real controller on the loopback service: the first layout
// and the recording by the conference's settings, the document commands, and the suspend of
// the room's work while the connection is lost.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "conference/ConfParams.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/DlgToolBox.h"
#include "docshare/XDocManager.h"
#include "foundation/ConfigManger.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/LayoutContentWnd.h"
#include "video/LayoutSync.h"
#include "video/XLayoutManager.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

constexpr uint16_t kDora = 3000;
constexpr uint16_t kEmil = 3008;

// A logged-in controller whose room opens in the test, after the conference's settings are set.
class RoomEntryTest : public XMainFrameLoopbackTest
{
protected:
    void SetUp() override
    {
        XMainFrameLoopbackTest::SetUp();
        // Two participants are in the conference before this client logs in.
        for (const auto &[id, name] : {std::pair{kDora, "Dora"}, std::pair{kEmil, "Emil"}}) {
            Loopback::Participant p;
            p.userId = id;
            p.name = QString::fromLatin1(name);
            Service().AddParticipant(kOpenConf, p);
        }
        ASSERT_EQ(LogIn("user", "user123", 0), 0);
    }

    CQVClientDlg *Open()
    {
        if (!m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")))
            return nullptr;
        CQVClientDlg *room = m_frame->GetRoomWindow();
        room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned kind,
                                   QWidget *, bool) {
            m_boxes << QStringLiteral("%1|%2").arg(text).arg(kind);
            return m_answer;
        });
        // A file dialog that a test did not answer is cancelled: a real one would wait for a
        // user, and the test with it.
        room->SetFileDialog([this](const QString &title, const QString &) {
            m_fileDialogs << title;
            return QString();
        });
        return room;
    }

    QStringList m_boxes;
    QStringList m_fileDialogs;
    int m_answer = IDCANCEL;
};

} // namespace

struct FirstLayoutCase
{
    uint8_t kind;
    uint8_t flag;
    uint8_t winmode;        // 0: not checked
    uint8_t mainDisplay;
    uint8_t productType;
};

class RoomFirstLayout : public RoomEntryTest, public ::testing::WithParamInterface<FirstLayoutCase>
{
};

TEST_P(RoomFirstLayout, FollowsTheConferencesLayoutBytes)
{
    const FirstLayoutCase c = GetParam();
    g_ConfParams.layoutKind = c.kind;
    g_ConfParams.layoutFlag = c.flag;
    ASSERT_EQ(m_frame->GetConfLayoutKind(), c.kind);
    ASSERT_EQ(m_frame->GetConfLayoutFlag(), c.flag);
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    const ST_SYNCWNDLAYOUT &record = room->CurrentRecord();
    if (c.winmode) {
        EXPECT_EQ(record.winmode, c.winmode);
    }
    EXPECT_EQ(record.mainDisplay, c.mainDisplay);
    EXPECT_EQ(record.productType, c.productType);
}

INSTANTIATE_TEST_SUITE_P(Bytes, RoomFirstLayout,
                         ::testing::Values(FirstLayoutCase{0, 0, 1, 2, 0},
                                           FirstLayoutCase{1, 0, 3, 2, 0},
                                           FirstLayoutCase{8, 0, 4, 2, 0},
                                           FirstLayoutCase{9, 0, 5, 2, 0},
                                           FirstLayoutCase{7, 1, 0, 4, 1},
                                           FirstLayoutCase{3, 1, 0, 4, 2}));

TEST_F(RoomEntryTest, ConferenceBytesReadNothingWithoutAConferenceManager)
{
    g_ConfParams.layoutKind = 8;
    g_ConfParams.layoutFlag = 1;
    g_ConfParams.infoFlag4 = true;
    XMainFrame bare(nullptr, nullptr);
    EXPECT_EQ(bare.GetConfLayoutKind(), 0);
    EXPECT_EQ(bare.GetConfLayoutFlag(), 0);
    EXPECT_EQ(bare.GetOnlineRecordSetting(), 0);
    g_ConfParams = ConfParams{};
}

// The recording command records on the server when the conference records there, else locally.
TEST_F(RoomEntryTest, RecordingCommandUsesTheServerWhenTheConferenceRecordsThere)
{
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    ASSERT_FALSE(g_ConfParams.infoFlag4) << "the loopback conference records locally";
    EXPECT_EQ(m_frame->GetOnlineRecordSetting(), 0);
    g_ConfParams.infoFlag4 = true;
    EXPECT_EQ(m_frame->GetOnlineRecordSetting(), 1);
    const int before = int(Service().Journal().size());
    room->OnCommand(CQVClientDlg::IdOnlineRecord);
    EXPECT_TRUE(Service().Journal().mid(before).contains(QStringLiteral("CsSlot31")));
    EXPECT_FALSE(room->IsLocalRecording());
    g_ConfParams.infoFlag4 = false;
}

TEST_F(RoomEntryTest, LeavingAsksTheOrdinaryQuestionWhenNoDocumentIsPending)
{
    EXPECT_EQ(m_frame->ToggleDocShare(), 1);
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    room->PostMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0], GetLangString(3301) + "|1");
    EXPECT_FALSE(room->HasLeft());
}

struct DocumentCase
{
    const char *name;
    qint64 size;
    unsigned text;
};

class RoomLocalDocument : public RoomEntryTest, public ::testing::WithParamInterface<DocumentCase>
{
};

// Sharing a local document that opens here (an office document without an office program
// goes up to the store instead) tells the user why it did not start, and shows no upload
// progress.
TEST_P(RoomLocalDocument, RefusalIsShownToTheUser)
{
    const DocumentCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(c.size));
    file.close();
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(BecomePresenter());
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetDocManager() && m_frame->GetDocManager()->GetState() >= 0; },
        10000));
    room->SetFileDialog([&](const QString &, const QString &) { return path; });
    room->OnCommand(CQVClientDlg::IdShareLocalFile);
    // A file within the limit goes through the file store; the library's answer comes back.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_boxes.isEmpty(); }, 60000));
    EXPECT_EQ(m_boxes, QStringList{GetLangString(c.text) + "|0"});
    EXPECT_FALSE(room->GetLocalUpInfo()->isVisible());
    EXPECT_EQ(m_frame->UploadMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RoomLocalDocument,
    ::testing::Values(DocumentCase{"small.pdf", 1024, 10200},
                      DocumentCase{"at-limit.pdf", XMainFrame::kMaxDocumentBytes, 10206},
                      DocumentCase{"too-large.pdf", XMainFrame::kMaxDocumentBytes + 1, 3361}));

TEST_F(RoomEntryTest, NewWhiteboardSwitchesToTheDocumentLayoutWithoutAQuestion)
{
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(BecomePresenter());
    room->OnCommand(CQVClientDlg::IdNewWhiteboard);
    EXPECT_EQ(room->CurrentRecord().mainDisplay, 4);
    EXPECT_TRUE(m_boxes.isEmpty());
}

// While the connection is lost the room stops what depends on it and keeps the layout it had.
TEST_F(RoomEntryTest, SuspendHidesTheFileListLeavesMonitorModeAndKeepsTheLayout)
{
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    room->OnCommand(CQVClientDlg::IdShareNetFile);
    ASSERT_TRUE(room->GetFileList()->isVisible());
    m_frame->EnterMonitorMode(false);
    ASSERT_TRUE(m_frame->IsMonitorMode());
    XLayoutSync &sync = m_frame->GetVideo()->Sync();
    sync.Current().winmode = 4;
    sync.Current().mainDisplay = 2;
    ST_SYNCWNDLAYOUT wire;
    XLayoutSync::LayoutRecordToWire(&sync.Current(), &wire);

    m_frame->SetConnectionLost(true);
    m_frame->SuspendWork();
    EXPECT_FALSE(room->GetFileList()->isVisible());
    EXPECT_FALSE(m_frame->IsMonitorMode());
    EXPECT_EQ(std::memcmp(&sync.Synced(), &wire, sizeof wire), 0);

    // The reconnect fills the panel again, once per participant.
    ASSERT_EQ(m_frame->ReLoginCS(), 0);
    m_frame->ResumeWork();
    for (uint16_t id : {m_frame->GetSelfUserId(), kDora, kEmil})
        EXPECT_TRUE(room->GetUserList()->TreeHasUser(id)) << id;
    EXPECT_FALSE(m_frame->IsConnectionLost());
}

// ---- Document notices: from the document library's callback through the room back to the
// controller, which steers the room's windows.

TEST_F(RoomEntryTest, DocumentNoticesSteerTheToolBoxAndTheFileList)
{
    CQVClientDlg *room = Open();
    ASSERT_NE(room, nullptr);
    CDlgToolBox *tools = room->GetToolBox();
    ASSERT_NE(tools, nullptr);

    m_frame->OnDocData2(5);
    QApplication::processEvents();
    EXPECT_EQ(tools->ZoomStep(), 5);

    // The tool box follows the document window; a participant's notice to show it is not his
    // to give.
    CLayoutContentWnd *doc = m_frame->GetVideo()->Layout().GetDocDlg();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(m_frame->IsConfMode2());
    doc->show();
    tools->ShowTool(0);
    m_frame->OnDocData1(1);
    QApplication::processEvents();
    EXPECT_TRUE(tools->isHidden());
    m_frame->OnDocData1(0);
    QApplication::processEvents();
    EXPECT_FALSE(tools->isHidden());
    doc->hide();
    m_frame->OnDocData1(0);
    QApplication::processEvents();
    EXPECT_TRUE(tools->isHidden());

    CDlgFileList *files = room->GetFileList();
    m_frame->OnDocData3(3, 1, 0);
    QApplication::processEvents();
    EXPECT_TRUE(files->isVisible());
    m_frame->OnDocData3(5, 0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(files->isVisible());
    // The library's request of a local upload brings the document file dialog up, a moment later.
    m_frame->OnDocData3(3, 2, 0);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_fileDialogs.isEmpty(); }, 10000));
    EXPECT_EQ(m_fileDialogs, QStringList{GetLangString(3307)});
}
