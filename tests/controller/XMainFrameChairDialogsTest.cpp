// The chair's dialogs in the running room on the loopback service: the conference settings
// write only what changed, the marquee reaches the shared data and the room's bulletin strip,
// the H.323 dial goes out as its call request, and the roll call lists the room.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "conference/ConfParams.h"
#include "foundation/DisplayScale.h"
#include "conference/ConfCommandRecords.h"
#include "interfaces/CsCommandEntry.h"
#include "room/DlgBullBoardStand.h"
#include "room/DlgCallH323.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgControlBar.h"
#include "room/DlgHouselamp.h"
#include "room/RollCallList.h"
#include "ui/ComboBoxXP.h"
#include "ui/EditXP.h"
#include "ui/ListCtrlCl.h"
#include "ui/IconListBox.h"
#include "ui/QvPngButton.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstring>

namespace {

class ChairDialogsTest : public XMainFrameLoopbackTest
{
protected:
    static void SetUpTestSuite()
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
    }

    void Enter(const QString &name, const QString &password, uint8_t role)
    {
        ASSERT_EQ(LogIn(name, password, role), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned,
                                     QWidget *, bool) {
            m_boxes << text;
            return IDOK;
        });
    }

    // The service's journal lines since the last call that start with one of the prefixes.
    QStringList TakeWrites()
    {
        Service().WaitIdle(0);
        const QStringList journal = Service().Journal();
        QStringList fresh;
        for (qsizetype i = m_seen; i < journal.size(); ++i) {
            for (const char *prefix : {"AccessConfData", "SetLock", "SetMode"}) {
                if (journal[i].startsWith(QLatin1String(prefix)))
                    fresh << journal[i];
            }
        }
        m_seen = journal.size();
        return fresh;
    }

    CDlgConfSet *OpenSettings()
    {
        m_room->OnCommand(CQVClientDlg::IdConferenceSettings);
        CDlgConfSet *dialog = m_room->GetConfSetDialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }

    CQVClientDlg *m_room = nullptr;
    QStringList m_boxes;
    qsizetype m_seen = 0;
};

TEST_F(ChairDialogsTest, SettingsWriteOnlyWhatChanged)
{
    Enter("chair", "chair123", 2);
    XConfManager *conf = m_frame->GetConfManager();
    // The switches the log-in wrote have come back to the room.
    const auto settled = [&] {
        Service().WaitIdle(0);
        const auto server = Service().ConfData(kOpenConf);
        const ST_CONF_ROOM_DATA &own = conf->GetRoomData();
        return server && server->switch270 == own.switch270 && server->rights271 == own.rights271
            && server->switch272 == own.switch272;
    };
    ASSERT_TRUE(TestSupport::WaitFor(settled, 10000));
    CDlgConfSet *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    // The dialog shows what the conference holds (both chat rights are allowed here).
    const ST_CONF_ROOM_DATA before = conf->GetRoomData();
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdInterjection)->GetCheck(), before.switch272 == 1);
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdPrivateChat)->GetCheck(), (before.rights271 & 1) != 0);
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdPublicChat)->GetCheck(), (before.rights271 & 2) != 0);
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdLock)->GetCheck(), 0);
    TakeWrites();

    // No change: nothing is sent.
    dialog->OnApply();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(TakeWrites(), QStringList());

    // Public chat flipped: byte 271 once, with the private chat bit as shown.
    dialog = OpenSettings();
    dialog->Switch(CDlgConfSet::IdPublicChat)->click();
    dialog->OnApply();
    EXPECT_EQ(TakeWrites(), QStringList{QStringLiteral("AccessConfData from=%1 offset=271 length=1")
                                            .arg(m_frame->GetSelfUserId())});
    const uint8_t rights = uint8_t(before.rights271 ^ 2);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return conf->GetRoomData().rights271 == rights; }, 10000));

    // Cancel after toggles leaves every value; the next showing shows the stored ones.
    dialog = OpenSettings();
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdPublicChat)->GetCheck(), (rights & 2) != 0);
    dialog->Switch(CDlgConfSet::IdInterjection)->click();
    dialog->Switch(CDlgConfSet::IdCancel)->click();
    EXPECT_EQ(TakeWrites(), QStringList());
    dialog = OpenSettings();
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdInterjection)->GetCheck(), before.switch272 == 1);

    // Lock and mode go to the conference server; the room reads them back.
    dialog->Switch(CDlgConfSet::IdLock)->click();
    dialog->ModeBox()->setCurrentIndex(1);
    dialog->OnApply();
    const QStringList writes = TakeWrites();
    EXPECT_EQ(writes.size(), 2) << writes.join('\n').toStdString();
    EXPECT_TRUE(writes.contains(QStringLiteral("SetLock from=%1 value=1").arg(m_frame->GetSelfUserId())));
    EXPECT_TRUE(writes.contains(QStringLiteral("SetMode from=%1 mode=1").arg(m_frame->GetSelfUserId())));
    EXPECT_EQ(g_ConfParams.docToolsFlag, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return conf->GetLoginInfo().byte70 == 1; }, 10000));
    dialog = OpenSettings();
    EXPECT_EQ(dialog->Switch(CDlgConfSet::IdLock)->GetCheck(), 1);
    EXPECT_EQ(dialog->ModeBox()->currentIndex(), 1);
    dialog->hide();
    g_ConfParams.docToolsFlag = 0;
}

// Another chair switches the conference's mode: the dialog shows the server's mode, and
// choosing the first entry again goes to the server.
TEST_F(ChairDialogsTest, AnotherChairsModeChangeIsWhatTheDialogShows)
{
    Enter("chair", "chair123", 2);
    ASSERT_EQ(g_ConfParams.docToolsFlag, 0);
    Service().PushCommand(kOpenConf, CsCommandEntry{CsCommand::DocToolsFlag, 1, {}});
    // The room takes the other chair's mode when the command arrives; the dialog opened then
    // shows it.
    ASSERT_TRUE(TestSupport::WaitFor([] { return g_ConfParams.docToolsFlag == 1; }, 30000));
    CDlgConfSet *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ModeBox()->currentIndex(), 1);
    TakeWrites();
    dialog->ModeBox()->setCurrentIndex(0);
    dialog->OnApply();
    EXPECT_EQ(TakeWrites(),
              QStringList{QStringLiteral("SetMode from=%1 mode=0").arg(m_frame->GetSelfUserId())});
    EXPECT_EQ(g_ConfParams.docToolsFlag, 0);
}

TEST_F(ChairDialogsTest, ANonChairsSettingsWriteNothing)
{
    Enter("user", "user123", 0);
    Service().ChangeRights(kOpenConf, m_frame->GetSelfUserId(), 0, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsConfOpen(); }, 10000));
    CDlgConfSet *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    TakeWrites();
    dialog->Switch(CDlgConfSet::IdInterjection)->click();
    dialog->Switch(CDlgConfSet::IdLock)->click();
    dialog->OnApply();
    EXPECT_EQ(TakeWrites(), QStringList());
}

TEST_F(ChairDialogsTest, TheChairsBulletinRunsInTheStripUntilStopped)
{
    Enter("chair", "chair123", 2);
    m_room->OnCommand(CQVClientDlg::IdBulletin);
    CDlgHouselamp *lamp = m_room->GetHouselampDialog();
    ASSERT_TRUE(lamp->isVisible());
    lamp->TextEdit()->setPlainText(QStringLiteral("Break at 10:30"));
    lamp->PublishButton()->click();

    // The shared data holds the notice; the strip runs it; the editor locks when it comes back.
    const QByteArray narrow("Break at 10:30");
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lamp->IsRunning(); }, 10000));
    const auto data = Service().ConfData(kOpenConf);
    ASSERT_TRUE(data);
    EXPECT_EQ(int(data->marqueeLength), narrow.size());
    EXPECT_EQ(QByteArray(data->marqueeText, narrow.size()), narrow);
    CDlgBullBoardStand *strip = m_room->GetControlBar()->BulletinStrip();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->Notice(), QStringLiteral("Break at 10:30"));
    EXPECT_TRUE(strip->IsTimerRunning(CDlgBullBoardStand::kTimerScroll));
    EXPECT_FALSE(lamp->isVisible());
    // The picture: the strip lies over the bar's title row and shows the notice in orange.
    CDlgControlBar *bar = m_room->GetControlBar();
    bar->resize(1280, bar->height());
    QApplication::processEvents();
    const QImage shot = bar->grab().toImage();
    EXPECT_TRUE(shot.save(TestSupport::OutputDir() + QStringLiteral("/bulletin-strip.png")));
    EXPECT_LT(strip->geometry().bottom(), Scaled(36)) << "over the title row";
    int orange = 0;
    const QRect area = strip->geometry();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            orange += c.red() > 0xC0 && c.green() > 0x60 && c.green() < 0xB0 && c.blue() < 0x80;
        }
    }
    EXPECT_GT(orange, 20) << "the notice's text is drawn";

    // Stop: a single zero byte; the strip hides and the editor unlocks.
    m_room->OnCommand(CQVClientDlg::IdBulletin);
    lamp->PublishButton()->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !lamp->IsRunning(); }, 10000));
    EXPECT_EQ(int(Service().ConfData(kOpenConf)->marqueeLength), 0);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(lamp->TextEdit()->isReadOnly());
}

// A participant who enters while a notice runs sees it at once.
TEST_F(ChairDialogsTest, ARunningBulletinShowsOnEntry)
{
    Service().SetMarquee(kOpenConf, QStringLiteral("Welcome – 欢迎"));
    Service().WaitIdle(0);
    Enter("user", "user123", 0);
    CDlgBullBoardStand *strip = m_room->GetControlBar()->BulletinStrip();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->Notice(), QStringLiteral("Welcome – 欢迎"));
    EXPECT_TRUE(m_room->GetHouselampDialog()->IsRunning());
}

TEST_F(ChairDialogsTest, TheDialGoesOutAsTheCallRequest)
{
    Enter("chair", "chair123", 2);
    QTemporaryDir folder;
    m_room->OnCommand(CQVClientDlg::IdH323Call);
    CDlgCallH323 *dialog = m_room->GetH323Dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetHistoryFile(folder.filePath(QStringLiteral("H323Record.ini")));
    dialog->AddressEdit()->setText(QStringLiteral("192.168.10.20"));
    dialog->OnDial();
    ASSERT_TRUE(dialog->IsCalling());
    std::vector<Loopback::SentCommand> sent = Sent(0x136);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 0);
    ASSERT_EQ(sent[0].data.size(), qsizetype(sizeof(ST_H323_CALL_REQUEST)));
    ST_H323_CALL_REQUEST request{};
    std::memcpy(&request, sent[0].data.constData(), sizeof(request));
    EXPECT_STREQ(request.address, "192.168.10.20");
    EXPECT_EQ(uint32_t(request.confId), kOpenConf);
    EXPECT_EQ(int(request.value), 1);

    // The terminal joins under its address: connected.
    Loopback::Participant terminal;
    terminal.userId = 2000;
    terminal.name = QStringLiteral("192.168.10.20");
    Service().Join(kOpenConf, terminal);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !dialog->IsCalling(); }, 10000));
    EXPECT_EQ(dialog->History()->GetItemText(1, 2), GetLangString(10075));

    // A second call hung up sends the flag 0.
    dialog->AddressEdit()->setText(QStringLiteral("10.1.1.1"));
    dialog->OnDial();
    dialog->OnDial();
    sent = Sent(0x136);
    ASSERT_EQ(sent.size(), 3u);
    std::memcpy(&request, sent[2].data.constData(), sizeof(request));
    EXPECT_STREQ(request.address, "10.1.1.1");
    EXPECT_EQ(int(request.value), 0);
}

TEST_F(ChairDialogsTest, RollCallListsTheRoomAndMarksWhoLeft)
{
    Enter("chair", "chair123", 2);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->GetUsers().size() >= 4; }, 10000));
    m_room->OnCommand(CQVClientDlg::IdRollCall);
    CDlgConfRollcall *dialog = m_room->GetRollcallDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    const int inRoom = int(m_frame->GetUsers().size());
    EXPECT_EQ(dialog->Attendance(), inRoom);
    EXPECT_EQ(dialog->Absence(), 0);
    EXPECT_EQ(dialog->List()->count(), inRoom);

    // Alice leaves: the next roll call lists her absent.
    Service().Leave(kOpenConf, 1000);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return int(m_frame->GetUsers().size()) == inRoom - 1; }, 10000));
    dialog->hide();
    m_room->OnCommand(CQVClientDlg::IdRollCall);
    EXPECT_EQ(dialog->Absence(), 1);
    dialog->FilterBox()->setCurrentIndex(2);
    ASSERT_EQ(dialog->List()->count(), 1);
    EXPECT_EQ(RollCallList::DisplayName(dialog->Shown().front()), QStringLiteral("Alice"));

    // The export writes the shown list; a file that cannot be written is told.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("rollcall.txt"));
    dialog->SetFileChooser([&](const QString &) { return file; });
    dialog->ExportRecords();
    const QByteArray bytes = TestSupport::ReadFile(file);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                   (bytes.size() - 2) / 2)
                    .contains(QStringLiteral("Alice")));
    dialog->SetFileChooser([&](const QString &) { return folder.filePath(QStringLiteral("no/such/dir.txt")); });
    dialog->ExportRecords();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes.front().contains(QStringLiteral("dir.txt")));
}

} // namespace
