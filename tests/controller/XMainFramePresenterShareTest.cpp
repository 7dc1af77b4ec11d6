// A participant whom the chair makes presenter shares through the real controller on the
// loopback service: the sharing items open with the role and close with its loss, the own screen
// sharing brings the full-screen bar and stops from there, the status bar's record-state button
// and the control bar's minimise do what the sharer needs of them.
#include "support/FakeShareWindowSource.h"
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgScreenShareSet.h"
#include "foundation/DisplayScale.h"
#include "interfaces/SubCommandCodes.h"
#include "conference/SubCommandRecords.h"
#include "room/DlgControlBar.h"
#include "room/DlgExpand.h"
#include "room/DlgFullDockX.h"
#include "room/DlgPopShare.h"
#include "room/DlgStatusBar.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QvPngButton.h"
#include "video/LayoutContentWnd.h"
#include "video/XLayoutManager.h"

#include <cstring>

namespace {

class PresenterShareTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        m_room->SetMessageBox([](const QString &, const QString &, unsigned, unsigned, QWidget *,
                                 bool) { return IDOK; });
    }

    // The chair gives the own user the presenter role (or takes it back), as the server tells
    // it; waits until the room has it.
    void SetPresenter(bool on)
    {
        Service().SetPresenter(kOpenConf, m_self, on ? 2 : 0, on ? 0 : 2, 0);
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_frame->IsConfMode2() == on && State().presenterFlag == on; }, 30000));
    }

    // The own screen sharing as the choice's OK starts it and the library reports it.
    void ShareScreen()
    {
        m_room->OnCommand(CQVClientDlg::IdShareDesktop);
        CDlgScreenShareSet *choice = m_room->GetScreenShareSet();
        ASSERT_TRUE(choice && choice->isVisible());
        m_screen.calls.clear();
        choice->Button(CDlgScreenShareSet::IdOk)->click();
        ASSERT_TRUE(m_screen.calls.contains(QStringLiteral("Start 0")));
        m_frame->OnScreenShare(0);
        ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->GetStateByte() == 1; }));
    }

    // The screen commands this client sent, their start byte in order.
    std::vector<int> ScreenCommands() const
    {
        std::vector<int> starts;
        for (const Loopback::SentCommand &sent : Sent(SUBCOMMAND_SCREEN)) {
            ST_SUB_SCREEN command{};
            if (sent.data.size() >= qsizetype(sizeof command)) {
                std::memcpy(&command, sent.data.constData(), sizeof command);
                starts.push_back(command.startRecv);
            }
        }
        return starts;
    }
};

// Every place that offers sharing follows the role: the status bar's presenter menu (whose
// items name what they do), the
// full-screen bar's share panel and the file list's open button are open while the user
// presents and greyed again once the chair takes the role back (the file list itself stays).
TEST_F(PresenterShareTest, ThePresenterRoleOpensTheSharingItemsAndItsLossGreysThem)
{
    CDlgStatusBar *status = m_room->GetStatusBar();
    status->CreateLatePanels();
    CDlgPopSwitch *menu = status->PresenterMenu();
    ASSERT_NE(menu, nullptr);
    CDlgFullDockX *dock = m_room->GetFullDock();
    CDlgPopShare *share = m_room->GetSharePanel();
    CDlgFileList *files = m_room->GetFileList();
    ASSERT_TRUE(dock && share && files);

    // Each item says what it does.
    const std::pair<UINT, unsigned> texts[] = {
        {32833, 2899}, {32834, 9445}, {32835, 1408}, {32837, 2902}, {32863, 2905}};
    for (const auto &[item, text] : texts)
        EXPECT_EQ(menu->FindItem(item)->text(), GetLangString(text)) << item;

    for (const bool presenter : {true, false}) {
        SCOPED_TRACE(presenter ? "presenter" : "role taken back");
        SetPresenter(presenter);
        for (UINT item : {32834u, 32835u, 32837u, 32863u})
            EXPECT_EQ(menu->FindItem(item)->isEnabled(), presenter) << item;
        EXPECT_TRUE(menu->FindItem(32833)->isEnabled());
        dock->Button(CDlgFullDockX::IdBoard)->click();
        ASSERT_TRUE(TestSupport::WaitFor([&] { return share->isVisible(); }));
        for (int id : {CDlgPopShare::IdUpload, CDlgPopShare::IdMedia, CDlgPopShare::IdDesktop,
                       CDlgPopShare::IdWhiteboard, CDlgPopShare::IdSwitch})
            EXPECT_EQ(share->Button(id)->isEnabled(), presenter) << id;
        EXPECT_TRUE(share->Button(CDlgPopShare::IdFileList)->isEnabled());
        share->hide();
        EXPECT_EQ(files->Button(CDlgFileList::IdOpen)->isEnabled(), presenter);
    }
}

// The presenter shares his screen: the room steps aside and the full-screen bar with its slide
// tab comes to the top of the screen, its exit saying that it stops the sharing. Its one click
// stops the screen-share object; the object's answer ends the sharing for the conference, the
// room comes back and the bar goes.
TEST_F(PresenterShareTest, TheOwnScreenSharingShowsTheBarWhoseExitStopsIt)
{
    SetPresenter(true);
    ShareScreen();
    CDlgFullDockX *dock = m_room->GetFullDock();
    CDlgExpand *tab = m_room->GetExpand();
    ASSERT_TRUE(dock && tab);
    EXPECT_FALSE(m_room->isVisible());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(tab->isVisible());
    CButtonCheck *exit = dock->Button(CDlgFullDockX::IdExit);
    EXPECT_EQ(exit->text(), GetLangString(9745));
    EXPECT_EQ(ScreenCommands(), std::vector<int>{1});

    m_screen.calls.clear();
    exit->click();
    EXPECT_EQ(m_screen.calls, QStringList{QStringLiteral("Stop")});
    EXPECT_EQ(m_frame->GetStateByte(), 1) << "the sharing lasts until the object answers";
    m_frame->OnScreenShare(1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->GetStateByte() == 0; }));
    EXPECT_EQ(ScreenCommands(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(m_room->isVisible());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !dock->isVisible() && !tab->isVisible(); }));
}

// The status bar's record-state button: while the own screen is shared (view state 1) it lays
// the room out again; otherwise it stops the screen-share object and the media-file share.
TEST_F(PresenterShareTest, TheRecordStateButtonStopsTheScreenObjectOutsideTheOwnSharing)
{
    struct Case
    {
        const char *name;
        uint8_t screenState;
        bool stops;
    };
    const Case cases[] = {
        {"a viewed screen", 2, true},
        {"the own screen shared", 1, false},
    };
    SetPresenter(true);
    CDlgStatusBar *status = m_room->GetStatusBar();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        State().screenBroadcast = c.screenState;
        State().mediaShareState = 1;
        status->UpdateRecordState();
        CQvPngButton *button = status->Button(CDlgStatusBar::IdRecordState);
        ASSERT_TRUE(button->isVisible());
        m_screen.calls.clear();
        button->click();
        EXPECT_EQ(m_screen.calls.contains(QStringLiteral("Stop")), c.stops);
        EXPECT_EQ(State().mediaShareState, c.stops ? 0 : 1);
    }
    State().screenBroadcast = 0;
    State().mediaShareState = 0;
}

// Sharing the room window itself keeps the room on the screen; minimising it from the control
// bar docks the full-screen bar at the top, where the sharer still stops the sharing.
TEST_F(PresenterShareTest, MinimisingTheSharedRoomKeepsTheBarDockedAtTheTop)
{
    SetPresenter(true);
    m_room->show();
    m_room->OnCommand(CQVClientDlg::IdShareDesktop);
    CDlgScreenShareSet *choice = m_room->GetScreenShareSet();
    ASSERT_NE(choice, nullptr);
    FakeShareWindowSource windows;
    windows.paths = {{uint32_t(QCoreApplication::applicationPid()), QStringLiteral("/opt/QVClient")}};
    ShareWindowInfo room;
    room.window = uint32_t(m_room->winId());
    room.processId = uint32_t(QCoreApplication::applicationPid());
    room.title = QStringLiteral("Conference room");
    room.viewable = true;
    windows.windows.push_back(room);
    choice->SetWindowSource(&windows);
    choice->ShowDialog();
    choice->ClickRow(0);
    choice->Button(CDlgScreenShareSet::IdOk)->click();
    choice->SetWindowSource(nullptr);
    ASSERT_NE(choice->GetShareFlags(), 0);
    m_frame->OnScreenShare(0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->GetStateByte() == 1; }));
    EXPECT_TRUE(m_room->isVisible());

    CDlgFullDockX *dock = m_room->GetFullDock();
    m_room->GetControlBar()->Button(CDlgControlBar::IdMinimize)->click();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_room->isMinimized(); }));
    DrainPostedEvents();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->y(), Scaled(10));
    EXPECT_TRUE(m_room->GetExpand()->isVisible());
    m_screen.calls.clear();
    dock->Button(CDlgFullDockX::IdExit)->click();
    EXPECT_EQ(m_screen.calls, QStringList{QStringLiteral("Stop")});
}

// Leaving a screen that the own user controls from the full-screen bar hands the control back:
// the peer is told, and nothing of the own sharing is stopped.
TEST_F(PresenterShareTest, LeavingAControlledScreenHandsTheControlBack)
{
    constexpr uint16_t kAlice = 1000;
    State().screenBroadcast = 1;
    State().remoteControlId = kAlice;
    CLayoutContentWnd *view = m_room->GetLayoutManager().GetScreenPlayDlg();
    ASSERT_NE(view, nullptr);
    m_room->show();
    view->setGeometry(0, 0, 320, 240);
    CDlgFullDockX *dock = m_room->GetFullDock();
    dock->RefreshButtons();
    CButtonCheck *exit = dock->Button(CDlgFullDockX::IdExit);
    EXPECT_EQ(exit->text(), GetLangString(9748));
    m_screen.calls.clear();
    exit->click();
    EXPECT_TRUE(m_screen.calls.isEmpty());
    const std::vector<Loopback::SentCommand> answers = Sent(SUBCOMMAND_RESPONSTCONTROL);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().target, kAlice);
    State().screenBroadcast = 0;
    State().remoteControlId = 0;
}

} // namespace
