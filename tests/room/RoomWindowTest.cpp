/*
 * Drives a real CQVClientDlg against a fake controller and checks what the room shows, what it
 * asks and which controller calls it makes. The fixture builds the room and installs the fake, the
 * message box and the leave callback; a test then adjusts the fake, calls Open, sends commands,
 * keys or messages, and reads back the fake's call list, the recorded boxes and the room's state.
 * Posted messages and timers need the event loop, so tests pump it with processEvents or wait on a
 * condition with WaitFor. Calls made while opening stay in the list until a test clears it.
 */
#include "chat/DlgMgrChatGroup.h"
#include "common/TestSupport.h"
#include "conference/IConfManagerOwner.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/DlgScreenShareSet.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/LogCapture.h"
#include "platform/Profile.h"
#include "record/RecordController.h"
#include "room/DlgCallH323.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgControlBar.h"
#include "room/DlgFullDockX.h"
#include "ui/ButtonCheck.h"
#include "room/DlgHouselamp.h"
#include "room/DlgReconnect.h"
#include "ui/TransparentStatic.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/DlgVolumeControl.h"
#include "room/MyTreeCtrl.h"
#include "room/QVClientDlg.h"
#include "login/DlgSysSet.h"
#include "ui/DlgPopSwitch.h"
#include "ui/BCMenu.h"
#include "support/RoomPicture.h"
#include "support/FakeRoomController.h"
#include "support/RecordTestSupport.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A room with a fake controller; message boxes are answered by the test.
class RoomWindowTest : public ::testing::Test
{
protected:
    // Everything is installed before InitDialog runs, because opening already calls the
    // controller, with InitMedia first. The dialog itself is left to Open so that a test can
    // change the fake in between.
    void SetUp() override
    {
        m_room = std::make_unique<CQVClientDlg>(10001, QStringLiteral("Open conference"));
        m_controller.room = m_room.get();
        // A controller in a conference as user 1000, with an audio engine and its endpoints.
        m_controller.selfUserId = 1000;
        m_controller.interjection = 1;
        m_controller.micSortValue = 5;
        m_controller.audioEngine = true;
        m_controller.endpointIds = true;
        m_controller.broadcastResult = true;
        // The room is the chair's unless a test says otherwise: the chair commands are open.
        m_controller.confMode2 = true;
        m_room->SetController(&m_controller);
        m_room->SetMessageBox([this](const QString &caption, const QString &text, unsigned,
                                     unsigned kind, QWidget *, bool) {
            // A box is kept as caption, text and kind joined by bars. The question at the close
            // ends in 1, and plain notices such as a refusal end in 0.
            m_boxes << QString("%1|%2|%3").arg(caption, text).arg(kind);
            // The hook runs before the answer is read, so a test can look at the room as it stands
            // while the box would be open.
            if (m_onBox)
                m_onBox();
            return m_answer;
        });
        m_room->SetOnLeave([this] { ++m_leaves; });
    }

    // Shows the room and handles the events that are waiting by then; timers that fall due later
    // still need a wait in the test.
    void Open()
    {
        m_room->InitDialog();
        m_room->show();
        QApplication::processEvents();
    }

    // Compares the whole recorded string, arguments included, so "ApplyChairRight" alone would not
    // match "ApplyChairRight(chair)".
    bool Called(const QString &call) const { return m_controller.calls.contains(call); }

    // Declared before the room and therefore destroyed after it, so the room's raw pointer to the
    // controller stays valid while the room is torn down.
    FakeRoomController m_controller;
    std::unique_ptr<CQVClientDlg> m_room;
    QStringList m_boxes;
    std::function<void()> m_onBox;
    int m_answer = IDOK;
    int m_leaves = 0;
};

TEST_F(RoomWindowTest, OpensWithItsPanelsAndClosesInOrderAfterTheQuestion)
{
    // The capture starts before Open, since the opening lines are part of what is checked, and it
    // goes on to cover the close as well.
    LogCapture log;
    Open();
    const std::string opened = log.Text();
    const auto start = opened.find("initdialog start");
    const auto windows = opened.find("init window over");
    const auto over = opened.find("init dialog over");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(over, std::string::npos);
    // The middle step needs no assertion of its own: if it were missing, its position would be
    // npos, the largest value, and the next comparison would fail.
    EXPECT_LT(start, windows);
    EXPECT_LT(windows, over);
    EXPECT_EQ(m_room->windowTitle(), GetLangString(1));
    EXPECT_TRUE(m_room->GetControlBar()->isVisible());
    EXPECT_TRUE(m_room->GetStatusBar()->isVisible());
    EXPECT_TRUE(m_room->GetUserList()->isVisible());
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerKeepAwake));
    // The 50 ms start of the devices may already have run on a busy machine: its log line
    // shows it was started all the same.
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerStartDevices)
                || log.Text().find("TICAMER_SATRT_PUTRE 1") != std::string::npos);
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerDrain));
    // Only the first three calls are compared, as the timers started by then may add others behind
    // them.
    EXPECT_EQ(m_controller.calls.mid(0, 3),
              (QStringList{"InitMedia", "CreateDocManager", "StartWork"}));
    // A fixed size makes the position check meaningful: the participant list has to start in the
    // right half of the picture.
    m_room->resize(1280, 720);
    QApplication::processEvents();
    const QImage shot = Picture::RoomShot(*m_room, QStringLiteral("room-window.png"));
    EXPECT_GT(Picture::RectIn(m_room->GetUserList(), m_room.get()).left(), shot.width() / 2);

    // Cancel keeps the room.
    m_answer = IDCANCEL;
    // The close is posted, not called, so it is handled when the events are processed on the next
    // line.
    m_room->PostMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0], GetLangString(370) + "|" + GetLangString(3301) + "|1");
    // Cancel must leave the room as it was: not left, no leave callback, and the drain timer still
    // running.
    EXPECT_FALSE(m_room->HasLeft());
    EXPECT_EQ(m_leaves, 0);
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerDrain));

    // OK leaves, releasing in order.
    m_answer = IDOK;
    m_room->PostMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_TRUE(m_room->HasLeft());
    EXPECT_EQ(m_leaves, 1);
    const std::string closed = log.Text();
    const char *steps[] = {"停止工作结束 开始释放窗体", "release window over",
                           "释放窗体结束，开始关闭设备", "关闭设备结束",
                           "退出会议室结束，重新显示会议列表"};
    std::size_t at = 0;
    for (const char *step : steps) {
        const std::size_t found = closed.find(step, at);
        EXPECT_NE(found, std::string::npos) << step;
        // A missing step leaves the position where it was, so the steps after it are still looked
        // for and each gap is reported by its own text.
        at = found == std::string::npos ? at : found;
    }
    EXPECT_TRUE(Called("StopWork"));
    EXPECT_TRUE(Called("ExitMedia"));
    // Leaving also destroys the panels, so their getters return null afterwards and must not be
    // dereferenced.
    EXPECT_EQ(m_room->GetControlBar(), nullptr);
    EXPECT_FALSE(m_room->IsTimerRunning(CQVClientDlg::TimerKeepAwake));
}

// The floating participant list tells the full-screen bar which of its pages shows.
TEST_F(RoomWindowTest, TheFloatingListsPageMarksTheBarsPageButton)
{
    Open();
    CDlgUserList *list = m_room->GetUserList();
    CDlgFullDockX *bar = m_room->GetFullDock();
    ASSERT_TRUE(list && bar);
    CButtonCheck *users = bar->Button(CDlgFullDockX::IdUserPage);
    CButtonCheck *chat = bar->Button(CDlgFullDockX::IdOtherPage);
    // Docked, its switches are its own.
    list->ShowPage(CDlgUserList::ChatPage);
    // While the list is docked, changing its page must not touch the full-screen bar's buttons.
    EXPECT_EQ(chat->GetState(), 0u);
    // Back to the users page before the list floats, so that the next call is a real change of
    // page.
    list->ShowPage(CDlgUserList::UsersPage);
    list->SetFloating(1);
    list->ShowPage(CDlgUserList::ChatPage);
    EXPECT_EQ(chat->GetState(), 1u);
    EXPECT_EQ(users->GetState(), 0u);
    list->ShowPage(CDlgUserList::UsersPage);
    EXPECT_EQ(users->GetState(), 1u);
    EXPECT_EQ(chat->GetState(), 0u);
}

// Leave is the way out without a question: no box appears, yet the controller is stopped and the
// leave callback runs once, as after a confirmed close.
TEST_F(RoomWindowTest, LeavingWithoutAskingStillStopsTheWork)
{
    Open();
    m_room->Leave();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(m_leaves, 1);
    EXPECT_TRUE(Called("StopWork"));
    EXPECT_TRUE(Called("ExitMedia"));
}

TEST_F(RoomWindowTest, ALostConnectionDisablesTheRoomUntilTheReconnect)
{
    Open();
    // A poll result of -1 stands for the lost connection. It is put back to 0 once the reconnect
    // dialog exists, so that polling after the reconnect does not report a new loss.
    m_controller.pollResult = -1;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->GetReconnectDialog() != nullptr; }));
    m_controller.pollResult = 0;
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_room->isEnabled(); }));
    EXPECT_TRUE(m_controller.connectionLost);
    EXPECT_TRUE(Called("MarkSelfDisconnected"));
    EXPECT_TRUE(Called("SuspendWork"));
    // The drain has to rest while the connection is down; it is expected to run again after
    // ResumeWork.
    EXPECT_FALSE(m_room->IsTimerRunning(CQVClientDlg::TimerDrain));
    EXPECT_TRUE(m_room->GetReconnectDialog()->isVisible());
    CDlgReconnect *reconnect = m_room->GetReconnectDialog();
    const QImage shot = Picture::Shot(*reconnect, QStringLiteral("room-reconnect.png"));
    // Looks at the picture inside the rectangle of the title, the message and the Cancel button,
    // which catches a part that exists but is not drawn.
    for (QWidget *part : {static_cast<QWidget *>(reconnect->TitleLabel()),
                          static_cast<QWidget *>(reconnect->MessageLabel()),
                          static_cast<QWidget *>(reconnect->CancelButton())})
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(part, reconnect), 3));
    // The service is back: the reconnect dialog's log-in succeeds and posts the state.
    m_room->GetReconnectDialog()->SetRetryInterval(10);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->isEnabled(); }, 10000));
    // With the retry interval cut to 10 there may be more than one log-in before the room is
    // enabled, hence at least one and not exactly one.
    EXPECT_GE(m_controller.reLogins, 1);
    EXPECT_TRUE(Called("ResumeWork"));
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerDrain));
    // The room can be enabled a moment before the dialog is hidden, so this is waited for too.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !m_room->GetReconnectDialog()->isVisible(); }));
}

TEST_F(RoomWindowTest, ModalBoxesPauseTheDrain)
{
    Open();
    // Starts as true so that the check below also fails when no box was opened and the hook never
    // ran.
    bool drainDuringBox = true;
    m_onBox = [&] { drainDuringBox = m_room->IsTimerRunning(CQVClientDlg::TimerDrain); };
    // A box opened by a command the drain dispatches.
    int polls = 0;
    m_controller.onPoll = [&] {
        // Only the first poll opens a box; without the counter every poll would open another.
        if (polls++ == 0)
            m_room->ShowMessageBox("c", "t", 0, 0, m_room.get());
    };
    // A second poll can come only if the drain went on after the box was closed.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return polls >= 2; }));
    EXPECT_FALSE(drainDuringBox);
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerDrain));
    // A box opened by a menu command.
    m_controller.onPoll = nullptr;
    // Set back to true, or the value left by the first box would satisfy the second check.
    drainDuringBox = true;
    m_room->OnCommand(CQVClientDlg::IdStopAllSpeak);
    EXPECT_FALSE(drainDuringBox);
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerDrain));
}

// A question may name its buttons: the room's box shows the texts it was given.
TEST_F(RoomWindowTest, AQuestionShowsTheButtonTextsItWasGiven)
{
    m_room->SetMessageBox(nullptr);
    QStringList shown;
    QTimer answer;
    // ShowMessageBox does not return until the box is closed, so a timer set up beforehand has to
    // find the box, read it and close it from within the box's own event loop.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = dynamic_cast<CDlgPopMsg *>(widget);
            if (!box || !box->isVisible())
                continue;
            // The texts are read before OnCancel, while the box is still open, in the order OK
            // then Cancel, the same order as the list passed in.
            shown = {box->OkButton()->GetWindowText(), box->CancelButton()->GetWindowText()};
            box->OnCancel();
            answer.stop();
        }
    });
    answer.start(20);
    const QStringList buttons{QStringLiteral("Share now"), QStringLiteral("Later")};
    const int result = m_room->ShowMessageBox(QStringLiteral("Files"), QStringLiteral("Share it?"),
                                              0, 1, m_room.get(), true, buttons);
    // The result comes from the button used, not from its text: the one labelled Later still
    // returns IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, buttons);
}

// One menu command, the answer given to any question it asks, and the controller call expected in
// the end.
struct CommandCase
{
    UINT id;
    int answer;
    const char *call; // the controller call the command reaches; empty: none
};

class RoomCommands : public RoomWindowTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(RoomCommands, ReachTheController)
{
    const CommandCase c = GetParam();
    Open();
    m_answer = c.answer;
    // The chair prompt and the file dialog are replaced by fixed replies, so no command waits for
    // a user; the replies turn up again in the expected calls, as in "ApplyChairRight(chair)".
    m_room->SetChairPrompt([](QString &password) {
        password = QStringLiteral("chair");
        return IDOK;
    });
    m_room->SetFileDialog([](const QString &, const QString &) { return QStringLiteral("/tmp/a.doc"); });
    // Clears what opening recorded, so that an expected call can come only from the time of the
    // command or later.
    m_controller.calls.clear();
    m_room->PostMessage(WM_COMMAND, c.id);
    QApplication::processEvents();
    // An empty string means no call is expected. The check is then limited to calls with "Send" in
    // them, because the room's timers may make calls of their own.
    if (*c.call)
        EXPECT_TRUE(Called(c.call)) << c.id << ": " << qPrintable(m_controller.calls.join(" "));
    else
        EXPECT_TRUE(m_controller.calls.filter("Send").isEmpty()) << c.id;
}

// The commands 32782 and 32791 appear twice because they ask first: OK lets the call through,
// Cancel must stop it.
INSTANTIATE_TEST_SUITE_P(
    Menus, RoomCommands,
    ::testing::Values(CommandCase{32772, IDOK, "ApplyChairRight(chair)"},
                      CommandCase{32774, IDOK, "GiveUpChairRight"},
                      CommandCase{32782, IDOK, "SendConfCommand(0,0x120,0)"},
                      CommandCase{32782, IDCANCEL, ""},
                      CommandCase{32791, IDOK, "AwardAllSpeakers"},
                      CommandCase{32791, IDCANCEL, ""},
                      CommandCase{32835, IDOK, "StartBroadcast"},
                      CommandCase{32836, IDOK, "StopMediaShare"},
                      CommandCase{32834, IDOK, "ConvertDocument(/tmp/a.doc)"},
                      CommandCase{32863, IDOK, "NewWhiteboard"},
                      CommandCase{32840, IDOK, ""}, CommandCase{32841, IDOK, ""},
                      CommandCase{32842, IDOK, ""}));

// The file, converters and two switches are the inputs; call, box and uploadWindow are three
// separate outcomes, since an upload can be tried without its window showing.
struct LocalShareCase
{
    const char *file;
    DocLocalConverters converters;
    bool serverConversion;
    bool uploadStarts;
    const char *call;     // the controller's step; empty: none
    unsigned box;         // the text of the message shown; 0: none
    bool uploadWindow;    // the local upload window shows
};

class RoomLocalShare : public RoomWindowTest, public ::testing::WithParamInterface<LocalShareCase>
{
};

// "Share a local file": what this computer converts opens here, the rest goes up into the
// store while the upload window shows which file; with server conversion off it is refused.
TEST_P(RoomLocalShare, OpensLocallyOrUploadsForTheStoresConversion)
{
    const LocalShareCase &c = GetParam();
    Open();
    m_controller.converters = c.converters;
    m_controller.serverConversion = c.serverConversion;
    m_controller.uploadResult = c.uploadStarts;
    const QString file = QString::fromUtf8(c.file);
    m_room->SetFileDialog([&](const QString &, const QString &) { return file; });
    m_controller.calls.clear();
    m_room->OnCommand(CQVClientDlg::IdShareLocalFile);
    // The pattern is anchored at the start and keeps the convert and upload steps, so background
    // calls do not disturb the comparison. As the whole list is compared, a second step would fail
    // as well.
    const QStringList steps = m_controller.calls.filter(QRegularExpression("^(Convert|Upload)"));
    EXPECT_EQ(steps, *c.call ? QStringList{QString::fromUtf8(c.call) + "(" + file + ")"}
                             : QStringList{});
    EXPECT_EQ(m_boxes, c.box ? QStringList{GetLangString(1) + "|" + GetLangString(c.box) + "|0"}
                             : QStringList{});
    CDlgFileLocalUpInfo *info = m_room->GetLocalUpInfo();
    // The upload window object exists even when nothing is uploaded; what the case decides is
    // whether it is visible.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->isVisible(), c.uploadWindow);
    if (c.uploadWindow) {
        // The text takes the bare file name in place of %s: for "/tmp/a.doc" the line contains
        // "a.doc".
        EXPECT_EQ(info->FileLine(), GetLangString(3364).replace("%s", QFileInfo(file).fileName()));
    }
}

// The pdf opens locally with no converter given, while the same a.doc is converted here or
// uploaded depending on the converters. With server conversion off, a.xlsx reaches neither step
// and message 3361 is shown.
INSTANTIATE_TEST_SUITE_P(
    Decision, RoomLocalShare,
    ::testing::Values(
        LocalShareCase{"/tmp/a.pdf", {}, true, true, "ConvertDocument", 0, false},
        LocalShareCase{"/tmp/a.doc", {true, false, 0}, true, true, "ConvertDocument", 0, false},
        LocalShareCase{"/tmp/a.doc", {false, true, 1}, true, true, "UploadForSharing", 0, true},
        LocalShareCase{"/tmp/a.dps", {true, true, 2}, true, true, "UploadForSharing", 0, true},
        LocalShareCase{"/tmp/a.xlsx", {true, false, 1}, false, true, "", 3361, false},
        // The upload did not start (the store told why): no window for it.
        LocalShareCase{"/tmp/a.txt", {}, true, false, "UploadForSharing", 0, false}));

// The first three fields set up the prompt and the server's reply. Sent and refusalShown are
// separate because a refused password has still been sent.
struct ApplyAdminCase
{
    int length;          // of the typed password
    int result;          // of the prompt
    bool accepted;       // the server takes the password
    bool sent;
    bool refusalShown;
};

class RoomApplyAdmin : public RoomWindowTest, public ::testing::WithParamInterface<ApplyAdminCase>
{
};

// The apply-for-chair command hands on every password the prompt takes, 32 characters too; a
// password the server refuses is told, a granted claim shows later by the rights change.
TEST_P(RoomApplyAdmin, HandsOnThePasswordAndTellsARefusal)
{
    const ApplyAdminCase &c = GetParam();
    Open();
    // Builds a password of exactly the wanted length; the expected call contains it whole, so a
    // shortened password would not match.
    const QString typed(c.length, QChar('p'));
    m_room->SetChairPrompt([&](QString &password) {
        password = typed;
        return c.result;
    });
    m_controller.chairAccepted = c.accepted;
    m_room->OnCommand(CQVClientDlg::IdApplyAdmin);
    EXPECT_EQ(Called(QStringLiteral("ApplyChairRight(%1)").arg(typed)), c.sent);
    EXPECT_EQ(m_boxes, c.refusalShown ? QStringList{GetLangString(1) + "|" + GetLangString(11330)
                                                    + "|0"}
                                      : QStringList{});
}

// The limit lies between 32, which is sent, and 33, which is neither sent nor answered with the
// refusal text. A cancelled prompt sends nothing either, whatever was typed.
INSTANTIATE_TEST_SUITE_P(Passwords, RoomApplyAdmin,
                         ::testing::Values(ApplyAdminCase{32, IDOK, true, true, false},
                                           ApplyAdminCase{8, IDOK, false, true, true},
                                           ApplyAdminCase{33, IDOK, true, false, false},
                                           ApplyAdminCase{8, IDCANCEL, true, false, false}));

// A participant's dissolve command (the menu greys it for him) does not end anything.
TEST_F(RoomWindowTest, DissolveIsTheChairs)
{
    Open();
    // Takes away the chair's rights that SetUp gave; the command must then stop before its
    // question, so not even a box appears.
    m_controller.confMode2 = false;
    m_room->OnCommand(CQVClientDlg::IdDissolve);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_TRUE(m_controller.calls.filter("0x120").isEmpty());
    EXPECT_FALSE(m_room->HasLeft());
}

// A participant who is neither chair nor presenter: the menus grey what shares, lays out or
// takes the floor, and the command itself, however it comes, is refused with the reason and
// reaches nothing. His own video pages he lays out himself.
TEST_F(RoomWindowTest, AParticipantsShareLayoutAndFloorCommandsAreRefusedWithTheReason)
{
    Open();
    m_controller.confMode2 = false;
    m_controller.confOpen = false;
    // Pairs each command with the number of the text that explains its refusal: 11336 for sharing,
    // 9712 for the layout and 11348 for the floor.
    const struct
    {
        UINT id;
        unsigned reason;
    } refused[] = {
        {CQVClientDlg::IdShareLocalFile, 11336},
        {CQVClientDlg::IdShareMedia, 11336},
        {CQVClientDlg::IdShareDesktop, 11336},
        {CQVClientDlg::IdNewWhiteboard, 11336},
        {32857, 9712},
        {CQVClientDlg::IdStartRotation, 9712},
        {CQVClientDlg::IdStopAllSpeak, 11348},
    };
    // Remembered before the loop, so that a refused layout command that still changed the record
    // would show afterwards.
    const uint8_t winmode = m_room->CurrentRecord().winmode;
    for (const auto &r : refused) {
        // Boxes and calls are cleared in each round, so a failure belongs to the command named in
        // its message.
        m_boxes.clear();
        m_controller.calls.clear();
        m_room->OnCommand(r.id);
        QApplication::processEvents();
        EXPECT_EQ(m_boxes, QStringList{GetLangString(1) + "|" + GetLangString(r.reason) + "|0"})
            << r.id;
        // What the room's own timers ask meanwhile is no part of the command.
        const QStringList calls = m_controller.calls.filter(
            QRegularExpression("^(?!ConnectFileStore|StartVideoCapture)"));
        EXPECT_TRUE(calls.isEmpty()) << r.id << ": " << calls.join(',').toStdString();
    }
    EXPECT_EQ(m_room->CurrentRecord().winmode, winmode);

    const std::unique_ptr<BCMenu> manage = m_room->BuildMenu(144);
    for (const auto &r : refused) {
        // Menu 144 is checked for the sharing commands alone; the layout command is looked up in
        // menu 188 below.
        if (r.reason == 11336)
            EXPECT_TRUE(manage->GetMenuState(r.id, MF_BYCOMMAND) & MF_GRAYED) << r.id;
    }
    // Opening the list of net files is not refused to a participant, so this item must stay
    // usable.
    EXPECT_FALSE(manage->GetMenuState(CQVClientDlg::IdShareNetFile, MF_BYCOMMAND) & MF_GRAYED);
    const std::unique_ptr<BCMenu> layout = m_room->BuildMenu(188);
    EXPECT_TRUE(layout->GetMenuState(32857, MF_BYCOMMAND) & MF_GRAYED);

    // In his own video pages the layout is his.
    m_controller.monitorMode = true;
    // The menu is built anew, because the one above was made before monitorMode was switched on.
    EXPECT_FALSE(m_room->BuildMenu(188)->GetMenuState(32857, MF_BYCOMMAND) & MF_GRAYED);
    m_boxes.clear();
    m_room->OnCommand(32857);
    QApplication::processEvents();
    // Looks for the one refusal text and not for an empty list, so any other message would not
    // count as a refusal of the layout.
    EXPECT_FALSE(m_boxes.join(',').contains(GetLangString(9712)))
        << m_boxes.join(',').toStdString();
}

TEST_F(RoomWindowTest, DissolveClosesWithoutASecondQuestion)
{
    Open();
    m_room->OnCommand(CQVClientDlg::IdDissolve);
    QApplication::processEvents();
    // The single box is the question about dissolving; the close that follows must not add its
    // own.
    EXPECT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_controller.calls.filter("0x120").size(), 1);
    EXPECT_TRUE(m_room->HasLeft());
}

// The commands run one after another in the same room, so each panel has to open with the earlier
// ones still there. Pointers are asserted before use where a missing dialog would otherwise crash
// the run.
TEST_F(RoomWindowTest, PanelCommandsOpenTheirPanels)
{
    Open();
    m_room->OnCommand(CQVClientDlg::IdBulletin);
    EXPECT_TRUE(m_room->GetHouselampDialog()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdConferenceSettings);
    ASSERT_NE(m_room->GetConfSetDialog(), nullptr);
    EXPECT_TRUE(m_room->GetConfSetDialog()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdRollCall);
    ASSERT_NE(m_room->GetRollcallDialog(), nullptr);
    EXPECT_TRUE(m_room->GetRollcallDialog()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdH323Call);
    ASSERT_NE(m_room->GetH323Dialog(), nullptr);
    EXPECT_TRUE(m_room->GetH323Dialog()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdChatGroups);
    EXPECT_TRUE(m_room->GetChatGroupDialog()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdShareNetFile);
    EXPECT_TRUE(m_room->GetFileList()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdShareDesktop);
    EXPECT_TRUE(m_room->GetScreenShareSet()->isVisible());
    m_room->OnCommand(CQVClientDlg::IdAutoPageTurn);
    EXPECT_EQ(m_room->GetControlBar()->GetToolbarHeight(), 1);
    m_room->OnCommand(CQVClientDlg::IdPageTurnSettings);
    // Boxes are counted from the opening on, so a count of one also shows that none of the
    // commands above raised a message.
    EXPECT_EQ(m_boxes.size(), 1);
}

TEST_F(RoomWindowTest, OnlineRecordTogglesTheServerRecordingWhenTheConferenceRecords)
{
    Open();
    // With this set the command goes to the server's recording; the same command starts a local
    // recording in the test further down, which leaves it unset.
    m_controller.onlineRecord = 1;
    m_room->OnCommand(CQVClientDlg::IdOnlineRecord);
    // The state is changed by hand between the two commands, so the second one finds a recording
    // running and asks for 0, the stop.
    m_controller.serverRecording = true;
    m_room->OnCommand(CQVClientDlg::IdOnlineRecord);
    EXPECT_EQ(m_controller.calls.filter("SetServerRecord"),
              (QStringList{"SetServerRecord(1)", "SetServerRecord(0)"}));
}

TEST_F(RoomWindowTest, LayoutItemsAndFullScreenRelayTheRoom)
{
    Open();
    m_room->resize(1920, 1040);
    m_room->setWindowState(Qt::WindowNoState);
    // The size is set again because a change of window state can bring back another size.
    m_room->resize(1920, 1040);
    QApplication::processEvents();
    m_room->OnCommand(32857);
    // Command 32857 is kind 3 in the layout table, and both the record and the layout manager have
    // to follow it.
    EXPECT_EQ(m_room->CurrentRecord().winmode, 3);
    EXPECT_EQ(m_room->CurrentRecord().mainDisplay, 2);
    EXPECT_EQ(m_room->GetLayoutManager().GetSplitMode(), 3);

    m_room->OnCommand(CQVClientDlg::IdFullScreen);
    EXPECT_TRUE(m_room->IsFullScreen());
    // Full screen gives up the panels, so their sizes equal a default-made PanelSizes, and the
    // record notes them as hidden.
    EXPECT_EQ(m_room->PanelSizes(), RoomLayout::PanelSizes{});
    EXPECT_EQ(m_room->CurrentRecord().panelsHidden, 1u);
    // Escape leaves full screen for everybody, privileged or not.
    ASSERT_FALSE(m_controller.privileged);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_room.get(), &esc);
    EXPECT_FALSE(m_room->IsFullScreen());
    EXPECT_EQ(m_room->PanelSizes(), RoomLayout::NormalPanelSizes());
}

// Escape closes what is open over the room first: the settings, a participant's panel; the
// next one leaves full screen.
TEST_F(RoomWindowTest, EscapeClosesTheSettingsAndThePanelsFirst)
{
    Open();
    m_room->OnCommand(CQVClientDlg::IdFullScreen);
    ASSERT_TRUE(m_room->IsFullScreen());
    // The key goes to the native window, from where Qt passes it on to the widget, unlike the
    // direct send in the test above. An ASSERT inside a lambda leaves the lambda only, not the
    // whole test.
    const auto escapeTo = [](QWidget *window) {
        ASSERT_NE(window->windowHandle(), nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &esc);
    };

    CDlgSysSet *settings = m_room->GetSysSetDialog();
    settings->ShowCentered();
    ASSERT_TRUE(settings->isVisible());
    escapeTo(settings);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(m_room->IsFullScreen());

    CMyTreeCtrl *tree = m_room->GetUserList()->MainTree();
    // The context panel does not have to exist right after opening, so the test waits for it
    // before showing it.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return tree->ContextPanel() != nullptr; }, 10000));
    tree->ContextPanel()->ShowPanel(SW_SHOW);
    ASSERT_TRUE(tree->ContextPanel()->isVisible());
    escapeTo(m_room.get());
    EXPECT_FALSE(tree->ContextPanel()->isVisible());
    EXPECT_TRUE(m_room->IsFullScreen());

    // With the settings and the panel closed nothing is left above the room, so the same key now
    // ends full screen.
    escapeTo(m_room.get());
    EXPECT_FALSE(m_room->IsFullScreen());
}

// The level meter beside a mute button looks like an arrow to open its volume: a click on it
// opens the pop-up, as resting on the button does; the click does not mute.
TEST_F(RoomWindowTest, AClickOnTheMeterOpensTheVolume)
{
    Open();
    CDlgStatusBar *bar = m_room->GetStatusBar();
    for (const auto id : {CDlgStatusBar::IdMic, CDlgStatusBar::IdSpeaker}) {
        SCOPED_TRACE(int(id));
        QWidget *button = bar->Button(id);
        ASSERT_TRUE(button->isVisible());
        // The caption is kept to compare after the click: if the click had reached the mute
        // button, its text would be expected to change.
        const QString caption = static_cast<CQvPngButton *>(button)->GetWindowText();
        EXPECT_FALSE(bar->IsVolumePopupOpen(id));
        // The button's geometry is in its parent's coordinates, so the point lies a scaled 5
        // pixels to the right of the button at half its height, and the click is sent to the bar
        // itself.
        const QPoint meter(button->geometry().right() + Scaled(5), button->geometry().center().y());
        QTest::mouseClick(bar, Qt::LeftButton, {}, meter);
        EXPECT_TRUE(bar->IsVolumePopupOpen(id));
        EXPECT_TRUE(bar->VolumePopup(id)->isVisible());
        EXPECT_EQ(static_cast<CQvPngButton *>(button)->GetWindowText(), caption);
    }
}

TEST_F(RoomWindowTest, F2IsPushToTalk)
{
    Open();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(m_room.get(), &press);
    EXPECT_EQ(m_room->GetTalkKeyState(), 1u);
    EXPECT_EQ(m_room->GetStatusBar()->GetMicState(), 1u);
    EXPECT_TRUE(Called("SendConfCommand(0,0x134,3)"));
    // The payload is the talk state followed by the user id, low byte first: e8 03 is 0x03E8, the
    // 1000 set as selfUserId. Its three bytes match the 3 in the call, and the release sends the
    // same id with 00 in front.
    EXPECT_EQ(m_controller.lastPayload, QByteArray::fromHex("01e803"));
    EXPECT_TRUE(Called("SetOwnTransmission(1)"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(m_room.get(), &release);
    EXPECT_EQ(m_room->GetTalkKeyState(), 0u);
    EXPECT_EQ(m_room->GetStatusBar()->GetMicState(), 0u);
    EXPECT_EQ(m_controller.lastPayload, QByteArray::fromHex("00e803"));
}

// The room menu's recording command starts a local recording: the status bar shows its
// recording panel; the close stops it.
TEST_F(RoomWindowTest, RecordCommandRecordsAndTheCloseStopsIt)
{
    QTemporaryDir dir;
    const QString oldPath = g_AppInfo.strRecordPath;
    // Puts the global record path back on every way out, including the skip and the failed
    // assertions below.
    const auto restore = qScopeGuard([&] { g_AppInfo.strRecordPath = oldPath; });
    g_AppInfo.strRecordPath = dir.filePath("Rec");
    int launches = 0;
    // Set before Open, so the replacements are in place before the command creates any recording.
    m_room->SetRecordSetup([&](XRecordController &recorder) {
        // Reports 2000 MB, that is 2,097,152,000 bytes, which is under the 3096 MB mark for the
        // warning but still lets the recording run.
        recorder.SetFreeBytes([](const QString &) { return qint64(2000) * 1024 * 1024; });
        // Counts the launches and reports success without starting a program, so the outcome does
        // not depend on a muxer being installed.
        recorder.SetMuxLauncher([&](const QString &, const QStringList &) {
            ++launches;
            return true;
        });
    });
    Open();
    // isVisibleTo asks about the button within the bar, so the answer does not depend on whether
    // the bar itself is on screen.
    EXPECT_FALSE(m_room->GetStatusBar()->RecordButton()->isVisibleTo(m_room->GetStatusBar()));
    m_room->OnCommand(CQVClientDlg::IdOnlineRecord);
    // Recording depends on the machine; where it cannot start, the test is skipped with the boxes
    // the room showed as the reason.
    if (!m_room->IsLocalRecording()) {
        GTEST_SKIP() << "recorder could not start here: " << qPrintable(m_boxes.join(";"));
    }
    EXPECT_TRUE(m_room->GetStatusBar()->IsRecordPanelShown());
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerRecordSlice));
    EXPECT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerRecordDisk));
    EXPECT_TRUE(Called("SetChannelRecordHandler(0,1)"));
    EXPECT_TRUE(Called("SetChannelRecordHandler(7,1)"));
    // Below 3096 MB free: a warning tip, the recording goes on.
    m_room->CheckRecordDisk();
    EXPECT_TRUE(m_room->IsLocalRecording());
    ASSERT_TRUE(RecordTest::RecordUntilPicture(*m_room->GetRecordController(), 1200));
    m_answer = IDOK;
    m_room->Leave();
    EXPECT_FALSE(m_room->IsLocalRecording());
    EXPECT_FALSE(m_room->IsTimerRunning(CQVClientDlg::TimerRecordSlice));
    EXPECT_TRUE(Called("SetChannelRecordHandler(0,0)"));
    // Stopping through Leave must hand over the recording exactly once.
    EXPECT_EQ(launches, 1);
}

// The device start stores the counts that the hot-plug compares against: a device change that
// finds the same devices chooses no defaults.
TEST_F(RoomWindowTest, DeviceStartKeepsTheCountsForTheHotPlug)
{
    // The three counts differ from one another, so values stored in the wrong place would be
    // noticed. They are set before Open because the device start reads them.
    m_controller.playbacks = 2;
    m_controller.captures = 3;
    m_controller.cameras = 1;
    Open();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_controller.GetCarryOver().devicesStarted; }));
    EXPECT_TRUE(Called("StartVideoCapture"));
    const IRoomController::CarryOver &counts = m_controller.GetCarryOver();
    EXPECT_EQ(counts.playbackDevices, 2u);
    EXPECT_EQ(counts.captureDevices, 3u);
    EXPECT_EQ(counts.cameras, 1u);
    // Forgets the device start's own calls, or they could be taken for an answer to the change
    // below.
    m_controller.calls.clear();
    m_room->SendMessage(CQVClientDlg::WM_DEVICE_CHANGE, 7);
    // SendMessage returns after the handler has run, so the delay timer must be running already.
    // The missing calls mean something only once that timer has stopped.
    ASSERT_TRUE(m_room->IsTimerRunning(CQVClientDlg::TimerDeviceChange));
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return !m_room->IsTimerRunning(CQVClientDlg::TimerDeviceChange); }));
    EXPECT_FALSE(Called("SelectPlayback(0)"));
    EXPECT_FALSE(Called("SelectCapture(0)"));
    EXPECT_FALSE(Called("DropRemovedCaptures"));
}

TEST_F(RoomWindowTest, FirstHeadsetAndMicrophoneBecomeTheDefaults)
{
    Open();
    // The device start has stored its counts; the test starts from a machine without devices.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_controller.GetCarryOver().devicesStarted; }));
    const QString videoIni = CConfigManger::Instance().GetConfigVideoIniPath();
    const QString clientIni = CConfigManger::Instance().GetClientIniPath();
    // Done after the wait, since a device start still under way would write its counts over the
    // empty ones.
    m_controller.GetCarryOver() = {};
    m_controller.playbacks = 1;
    m_controller.captures = 1;
    m_controller.cameras = 1;
    m_room->PostMessage(CQVClientDlg::WM_DEVICE_CHANGE, 7);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Called("SelectPlayback(0)"); }));
    EXPECT_TRUE(Called("SelectCapture(0)"));
    EXPECT_TRUE(Called("UpdateUserVideoState(1)"));
    // The player's index is kept in the video settings file, while the endpoint names of both
    // devices go into the client's file.
    EXPECT_EQ(Profile::GetPrivateProfileString("AudioConfig", "Player", "", videoIni), "0");
    EXPECT_EQ(Profile::GetPrivateProfileString("AudioConfig", "playDevId", "", clientIni),
              "endpoint-2-0");
    EXPECT_EQ(Profile::GetPrivateProfileString("AudioConfig", "capDevId", "", clientIni),
              "endpoint-1-0");
    // A second headset only changes the count; a camera unplugged drops its capture.
    m_controller.calls.clear();
    // Playback rises from 1 to 2 and the cameras fall from 1 to 0. Only a rise from none picks a
    // default, so SelectPlayback must not come again.
    m_controller.playbacks = 2;
    m_controller.cameras = 0;
    m_room->PostMessage(CQVClientDlg::WM_DEVICE_CHANGE, 7);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Called("DropRemovedCaptures"); }));
    EXPECT_FALSE(Called("SelectPlayback(0)"));
    EXPECT_EQ(m_controller.GetCarryOver().playbackDevices, 2u);
}

TEST_F(RoomWindowTest, RepeatedLogInClosesThroughTheNormalClose)
{
    Open();
    m_room->PostMessage(WM_USER + 3003);
    // Waits for either outcome, so a room that left without asking fails on the box count below
    // and not on a timeout.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_boxes.isEmpty() || m_room->HasLeft(); }));
    EXPECT_EQ(m_boxes.size(), 1); // nobody set the exit flag: the close asks
}

TEST_F(RoomWindowTest, DocumentNoticeCodesAndUnknownOnes)
{
    Open();
    // Started after Open, so the line looked for can come only from the notice itself.
    LogCapture log;
    // An unknown code is logged with its number and still answered with 1, like the relayout
    // message below.
    EXPECT_EQ(m_room->SendMessage(CQVClientDlg::WM_DOC_NOTICE, 9), 1);
    EXPECT_NE(log.Text().find("收到错误消息参数 wp=9"), std::string::npos);
    EXPECT_EQ(m_room->SendMessage(CQVClientDlg::WM_ROTATION_RELAYOUT, 0), 1);
}

} // namespace
