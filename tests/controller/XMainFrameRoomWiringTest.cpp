// What the room shows and does through the real controller on the loopback service: tips and
// notes of participants, the remote-control question, the participant panel on entry, the
// administration menu by role and the device hot-plug.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "video/VideoCycleCore.h"
#include "interfaces/ModuleExports.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/SubCommandCodes.h"
#include "login/DlgSysSet.h"
#include "login/DlgSysSetChild.h"
#include "media/DlgDevice.h"
#include "media/DlgTestAVideo.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "ui/BCMenu.h"
#include "ui/DlgPopMsg.h"
#include "ui/MenuFlags.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMediaDevices>
#include <QPainter>
#include <QTimer>

namespace {

constexpr uint16_t kNewcomer = 4000;

// The visible question box of that kind, or null.
CDlgPopMsg *OpenQuestion(unsigned kind)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = dynamic_cast<CDlgPopMsg *>(widget);
        if (box && box->GetKind() == kind && box->isVisible())
            return box;
    }
    return nullptr;
}

// A controller logged in nowhere yet, on the loopback service.
using RoomWiringEntryTest = XMainFrameLoopbackTest;

class RoomWiringTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_list->TreeHasUser(kAlice) && m_list->TreeHasUser(kBob); }, 10000));
    }
};

} // namespace

// A participant who joins is noted in the room's history and shown in the sliding tip; the
// room with its tip is saved as a picture, and the tip's blue text shows in it.
TEST_F(RoomWiringTest, JoiningParticipantShowsATipAndANote)
{
    // The scenario's opening joins and greeting have reached the room first and their tip has
    // gone, so the newcomer's is a new one that no tip of theirs replaces, placed where the room
    // is now: the room stands where the platform put it.
    ASSERT_TRUE(WaitOpeningOver());
    ASSERT_TRUE(TestSupport::WaitSettled(m_room));
    Loopback::Participant carol;
    carol.userId = kNewcomer;
    carol.name = QStringLiteral("Carol Newcomer");
    Service().Join(kOpenConf, carol);

    CMsgTipsDlg *tip = WaitHeldTip(
        *m_room, [&](const CMsgTipsDlg &shown) { return shown.GetText().contains(carol.name); },
        20000);
    ASSERT_NE(tip, nullptr) << "no tip holding Carol's join";
    // The scenario's own participants may be noted after the newcomer.
    EXPECT_FALSE(m_room->NoteLines().filter(carol.name).isEmpty());
    EXPECT_EQ(m_frame->NoteLines(), m_room->NoteLines());
    // The tip sits over the room's lower left corner.
    const QRect roomFrame = m_room->frameGeometry();
    EXPECT_EQ(tip->geometry().topLeft(), CMsgTipsOwner::TipRect(roomFrame).topLeft());

    // The room with the tip over it, as the screen shows them.
    QImage picture = m_room->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect tipInRoom(tip->geometry().topLeft() - m_room->geometry().topLeft(),
                          tip->size());
    {
        QPainter painter(&picture);
        painter.drawPixmap(tipInRoom.topLeft(), tip->grab());
    }
    Picture::Save(picture, QStringLiteral("room-join-tip.png"));
    ASSERT_TRUE(picture.rect().contains(tipInRoom)) << "the tip lies inside the room window";
    // The tip's text is drawn in its blue (COLORREF 0xED8533), which the room has nowhere else
    // in that corner.
    const QColor blue(0x33, 0x85, 0xED);
    EXPECT_TRUE(Picture::HasColour(picture, tipInRoom, blue, 40));
    const QImage room = m_room->grab().toImage();
    EXPECT_FALSE(Picture::HasColour(room, tipInRoom, blue, 40));
}

// A participant asks to control the own screen and leaves before the answer: the question
// (kind 8, registered with the controller) closes by itself and nothing is handed over.
TEST_F(RoomWiringTest, ControlQuestionClosesWhenTheAskerLeaves)
{
    bool asked = false;
    bool registered = false;
    bool leftOpen = false;
    int ticksAfter = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CDlgPopMsg *box = OpenQuestion(8);
        if (!box)
            return;
        if (!asked) {
            asked = true;
            registered = m_frame->GetPopMsgCompanion(1) == box->GetSafeHwnd();
            Service().Leave(kOpenConf, kAlice);
        } else if (++ticksAfter > 250) {
            leftOpen = true;   // end it so that the test can report it
            box->OnCancel();
        }
    });
    poll.start(20);
    Service().SendSubCommand(kOpenConf, kAlice, m_self, SUBCOMMAND_REQUESTCONTROL,
                             QByteArray(1, '\x01'));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return asked && !OpenQuestion(8); }, 10000));
    poll.stop();
    EXPECT_TRUE(registered);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(m_frame->GetPopMsgCompanion(1), nullptr);
    EXPECT_EQ(State().remoteControl, 0);
    EXPECT_FALSE(m_screen.calls.contains(QStringLiteral("Slot2 3 2 8 0")));
    EXPECT_TRUE(Sent(SUBCOMMAND_RESPONSTCONTROL).empty()) << "no answer to who has left";
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_list->TreeHasUser(kAlice); }, 10000));
}

// Unplugging the camera in the media stand-in, reported by Qt Multimedia, reaches the room's
// hot-plug handling: the camera count drops.
TEST_F(RoomWiringTest, UnpluggedCameraReachesTheHotPlugHandling)
{
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->GetCarryOver().devicesStarted; },
                                     10000));
    const uint32_t before = m_frame->GetCarryOver().cameras;
    ASSERT_GT(before, 0u);
    ModuleLoader media(ModuleKind::Media);
    using Unplug = void (*)(int);
    using Replug = void (*)();
    auto unplug = reinterpret_cast<Unplug>(media.Resolve("RIDazav_SimulateUnplug"));
    auto replug = reinterpret_cast<Replug>(media.Resolve("RIDazav_SimulateReplugAll"));
    ASSERT_TRUE(unplug && replug);
    unplug(2);
    auto *watch = qobject_cast<QMediaDevices *>(m_room->GetDeviceWatch());
    ASSERT_NE(watch, nullptr);
    emit watch->videoInputsChanged();
    const bool dropped = TestSupport::WaitFor(
        [&] { return m_frame->GetCarryOver().cameras == before - 1; }, 30000);
    replug();
    EXPECT_TRUE(dropped) << m_frame->GetCarryOver().cameras;
}

// The settings page's audio/video test and device settings buttons open the room's dialogs.
TEST_F(RoomWiringTest, SettingsPageButtonsOpenTheMediaDialogs)
{
    CDlgSysSetChild *page = m_room->GetSysSetDialog()->Page();
    ASSERT_NE(page, nullptr);
    auto *test = qobject_cast<QAbstractButton *>(page->Control(CDlgSysSetChild::IdAvTest));
    auto *devices = qobject_cast<QAbstractButton *>(page->Control(CDlgSysSetChild::IdDevices));
    ASSERT_TRUE(test && devices);
    test->click();
    ASSERT_NE(m_room->GetTestDialog(), nullptr);
    EXPECT_TRUE(m_room->GetTestDialog()->isVisible());
    devices->click();
    EXPECT_TRUE(m_room->GetDeviceDialog()->isVisible());
    m_room->GetTestDialog()->hide();

    // A language switch closes the open device settings.
    auto *language = qobject_cast<QComboBox *>(page->Control(CDlgSysSetChild::IdLanguage));
    ASSERT_NE(language, nullptr);
    const int before = language->currentIndex();
    language->setCurrentIndex(before == 1 ? 0 : 1);
    EXPECT_FALSE(m_room->GetDeviceDialog()->isVisible());
    language->setCurrentIndex(before);
    m_room->GetDeviceDialog()->hide();
}

// The chair claimed from the room with the conference's chair password: a wrong password is
// told and changes nothing; the right one makes the user chair (his role, the chair kind on his
// own row, the menu's rights item) and giving the chair back undoes it.
TEST_F(RoomWiringTest, TheChairIsClaimedWithItsPasswordAndGivenBack)
{
    QStringList boxes;
    m_room->SetMessageBox(
        [&](const QString &, const QString &text, unsigned, unsigned, QWidget *, bool) {
            boxes << text;
            return int(IDOK);
        });
    QString typed;
    m_room->SetChairPrompt([&](QString &password) {
        password = typed;
        return int(IDOK);
    });
    const auto rightsItem = [&] {
        const std::unique_ptr<BCMenu> menu = m_room->BuildMenu(144);
        return menu->GetMenuState(CQVClientDlg::IdGiveUpAdmin, MF_BYCOMMAND) != kMenuNoItem
                   ? CQVClientDlg::IdGiveUpAdmin
                   : CQVClientDlg::IdApplyAdmin;
    };
    EXPECT_FALSE(m_frame->IsConfOpen()) << "a participant has no chair kind";
    EXPECT_EQ(rightsItem(), CQVClientDlg::IdApplyAdmin);

    typed = QStringLiteral("chair124");
    m_room->OnCommand(CQVClientDlg::IdApplyAdmin);
    EXPECT_EQ(boxes, QStringList{GetLangString(11330)});
    EXPECT_FALSE(m_frame->IsConfMode2());

    typed = QStringLiteral("chair123");
    m_room->OnCommand(CQVClientDlg::IdApplyAdmin);
    ASSERT_TRUE(
        TestSupport::WaitFor([&] { return m_frame->IsConfMode2() && m_frame->IsConfOpen(); }));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserKind(m_self) == 0; }));
    EXPECT_EQ(rightsItem(), CQVClientDlg::IdGiveUpAdmin);
    EXPECT_EQ(boxes.size(), 1);

    m_room->OnCommand(CQVClientDlg::IdGiveUpAdmin);
    ASSERT_TRUE(
        TestSupport::WaitFor([&] { return !m_frame->IsConfMode2() && !m_frame->IsConfOpen(); }));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserKind(m_self) == 1; }));
    EXPECT_EQ(rightsItem(), CQVClientDlg::IdApplyAdmin);
}

// The administration menu offers the conference's own commands to the chair only.
TEST(RoomMenuByRole, ChairCommandsAreGreyedForParticipants)
{
    struct Case
    {
        const char *name;
        const char *password;
        uint8_t role;
        bool greyed;
    };
    const UINT chairItems[] = {CQVClientDlg::IdBulletin, CQVClientDlg::IdConferenceSettings,
                               CQVClientDlg::IdRollCall, CQVClientDlg::IdDissolve,
                               CQVClientDlg::IdH323Call};
    for (const Case c : {Case{"user", "user123", 0, true}, Case{"chair", "chair123", 2, false}}) {
        XMediaManager media;
        std::unique_ptr<XMainFrame> frame = MakeLoopbackController();
        ASSERT_TRUE(frame);
        frame->SetMediaManager(&media);
        g_pdlgMain = frame.get();
        ASSERT_EQ(LogInToOpenConf(*frame, c.name, c.password, c.role), 0) << c.name;
        ASSERT_TRUE(frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        EXPECT_EQ(frame->IsConfMode2(), !c.greyed) << c.name;
        std::unique_ptr<BCMenu> menu = frame->GetRoomWindow()->BuildMenu(144);
        for (UINT id : chairItems) {
            const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
            EXPECT_EQ((state & MF_GRAYED) != 0, c.greyed) << c.name << " " << id;
        }
        // The rights item follows the role: apply for them, or give them back.
        const UINT kept = c.greyed ? CQVClientDlg::IdApplyAdmin : CQVClientDlg::IdGiveUpAdmin;
        const UINT gone = c.greyed ? CQVClientDlg::IdGiveUpAdmin : CQVClientDlg::IdApplyAdmin;
        EXPECT_EQ(menu->GetMenuState(kept, MF_BYCOMMAND) & MF_GRAYED, 0u) << c.name;
        EXPECT_EQ(menu->GetMenuState(gone, MF_BYCOMMAND), kMenuNoItem) << c.name;
        frame->CloseRoom(false);
        frame.reset();
        g_pdlgMain = nullptr;
        Service().Reset();
    }
}

// The conference's own rotation interval and window count are taken when the room reads its
// rotation settings; a conference without an interval rotates every 30 seconds, and without
// the automatic rotation the user's own window count applies.
TEST_F(RoomWiringEntryTest, RoomTakesTheConferencesRotationSettings)
{
    struct Case
    {
        uint8_t units;
        int seconds;
    };
    for (const Case c : {Case{3, 15}, Case{0, 30}}) {
        std::optional<Loopback::Conference> conf = Service().FindConference(kOpenConf);
        ASSERT_TRUE(conf);
        conf->rotationIntervalUnits = c.units;
        conf->rotationWindows = 4;
        Service().AddConference(*conf);
        ASSERT_EQ(LogIn("user", "user123", 0), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        g_AppInfo.nCycleCount = 7;
        m_frame->GetRoomWindow()->ReadCycleCount();
        EXPECT_EQ(g_AppInfo.nCycleInterval, c.seconds);
        ASSERT_NE(m_frame->ActiveRotation(), nullptr);
        EXPECT_EQ(m_frame->ActiveRotation()->GetInterval(), c.seconds * 1000);
        ASSERT_FALSE(m_frame->IsAutoRotation());
        EXPECT_EQ(g_AppInfo.nCycleCount, 1) << "the user's [appinfo] cyclecount";
        m_frame->CloseRoom(false);
    }
    g_AppInfo.nCycleInterval = 10;
}

// With the server's list of who is there turned off, the room lists everybody on entry by
// reading the conference's user list itself.
TEST_F(RoomWiringEntryTest, ParticipantPanelListsEverybodyOnEntry)
{
    // Two participants are there before anyone logs in; the scenario's others join later.
    std::vector<uint16_t> present;
    for (uint16_t id : {uint16_t(3000), uint16_t(3008)}) {
        Loopback::Participant p;
        p.userId = id;
        p.name = QStringLiteral("Early %1").arg(id);
        Service().AddParticipant(kOpenConf, p);
        present.push_back(id);
    }
    Service().SetSendPresentList(false);
    ASSERT_EQ(LogIn("user", "user123", 0), 0);
    const std::vector<ST_USER_ITEM_DEPT> users = m_frame->GetUsers();
    ASSERT_GE(users.size(), 3u);
    ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
    CDlgUserList *list = m_frame->GetRoomWindow()->GetUserList();
    ASSERT_NE(list, nullptr);
    // Listed as the room opens, before any command of the server is drained: everybody the
    // conference had at the log-in, the early ones and this client.
    for (const ST_USER_ITEM_DEPT &user : users)
        EXPECT_TRUE(list->TreeHasUser(user.userId)) << user.userId;
    for (uint16_t id : present)
        EXPECT_TRUE(list->TreeHasUser(id)) << id;
    EXPECT_TRUE(list->TreeHasUser(m_frame->GetSelfUserId()));
}
