/*
 * Tests the room window's dialogs in two settings: a window with a fake controller, and a real
 * controller opened over a loopback. The first drives the window by commands, system messages and
 * button clicks and looks at what comes up: the call-out dialog, the About text, the settings and
 * the web panel. The second follows users who enter and leave, first into the controller's own
 * list and, once the call-out dialog has built its lists, into the dialog. The web panel's placing
 * and its choice of addresses are tested without a room.
 */
#include "support/FakeModules.h"
#include "support/FakeRoomController.h"
#include "support/LoopbackRoomFixture.h"

#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/ICsManager.h"
#include "interfaces/IWebManager.h"
#include "conference/ProcessModules.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/RecordText.h"
#include "login/CallOutTexts.h"
#include "login/DlgConfCallOut.h"
#include "login/DlgRoomWeb.h"
#include "login/DlgSysSet.h"
#include "room/DlgControlBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "ui/IconListBox.h"
#include "ui/QvPngButton.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The window gets its controller and message box before InitDialog(). The box answers OK at once,
// so no question can stop a test, and the controller is declared first so that it outlives the
// window.
class RoomDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        m_room = std::make_unique<CQVClientDlg>(10001, QStringLiteral("Open conference"));
        m_room->SetController(&m_controller);
        m_room->SetMessageBox([](const QString &, const QString &, unsigned, unsigned,
                                 QWidget *, bool) { return IDOK; });
        m_room->InitDialog();
    }

    FakeRoomController m_controller;
    std::unique_ptr<CQVClientDlg> m_room;
};

TEST_F(RoomDialogsTest, CallInRunsTheCallOutDialogModally)
{
    CDlgConfCallOut *dialog = m_room->GetCallOutDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsFirstShowing());
    bool shown = false;
    // Set before the command, it fires inside the dialog's modal loop. OnCommand() does not return
    // until OnClose() has run, so this is the place to see the dialog on screen.
    QTimer::singleShot(0, dialog, [&] {
        shown = dialog->isVisible();
        dialog->OnClose();
    });
    m_room->OnCommand(CQVClientDlg::IdCallIn);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsFirstShowing());
    // A second run rebuilds its lists from the maps kept.
    QTimer::singleShot(0, dialog, [&] { dialog->OnClose(); });
    m_room->OnCommand(CQVClientDlg::IdCallIn);
    EXPECT_EQ(dialog->MemberList()->item(0)->text(), GetLangString(CallOutTexts::LeftHeader));
}

// The call-out dialog lists the address book the web refresh keeps: opening it makes no web
// call, which would hold the room up against a server that does not answer.
TEST_F(RoomDialogsTest, CallInMakesNoWebCall)
{
    FakeWebManager web;
    ST_WEB_CONTACT contact{};
    contact.contactId = 7;
    web.contacts = {contact};
    // The global is exchanged for the run and put back before the fake goes out of scope.
    IWebManager *saved = g_pWebManager;
    g_pWebManager = &web;
    CDlgConfCallOut *dialog = m_room->GetCallOutDialog();
    ASSERT_NE(dialog, nullptr);
    QTimer::singleShot(0, dialog, [&] { dialog->OnClose(); });
    m_room->OnCommand(CQVClientDlg::IdCallIn);
    g_pWebManager = saved;
    EXPECT_EQ(web.contactCalls, 0);
}

TEST_F(RoomDialogsTest, AboutShowsTheProgramAndItsVersion)
{
    QString caption;
    QString text;
    // Takes the place of the real box, so the texts are kept here and nothing modal opens.
    m_room->SetAboutBox([&](const QString &c, const QString &t) {
        caption = c;
        text = t;
    });
    m_room->SendMessage(CQVClientDlg::WM_SYSTEM_COMMAND, 0xF060, 0);
    EXPECT_TRUE(text.isEmpty()) << "other system commands are not the About item";
    m_room->SendMessage(CQVClientDlg::WM_SYSTEM_COMMAND, 16, 0);
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(caption, GetLangString(7418));
    EXPECT_TRUE(text.contains(g_AppInfo.strClientVersion)) << qPrintable(text);
    // An empty client name falls back to string 1.
    EXPECT_TRUE(text.contains(g_AppInfo.strClientName.isEmpty() ? GetLangString(1)
                                                                : g_AppInfo.strClientName))
        << qPrintable(text);
}

TEST_F(RoomDialogsTest, SystemSettingsAreMadeOnceAndRetextedWithTheRoom)
{
    // The control bar's settings button opens them.
    m_room->GetControlBar()->Button(CDlgControlBar::IdSettings)->click();
    QApplication::processEvents();
    CDlgSysSet *settings = m_room->GetSysSetDialog();
    EXPECT_TRUE(settings->isVisible());
    settings->SelectSection(4);
    m_room->OnCommand(CQVClientDlg::IdSystemSettings);
    EXPECT_EQ(m_room->GetSysSetDialog(), settings);
    m_room->UpdateTitle();
    EXPECT_EQ(settings->windowTitle(), GetLangString(7400));
    settings->hide();
}

TEST_F(RoomDialogsTest, WebModesPutTheWebWindowInTheRightPanel)
{
    m_room->resize(1920, 1040);
    m_room->ShowNormalLayout(1);
    EXPECT_EQ(m_room->FindWebPanel(), nullptr);

    m_controller.displayMode = 3;
    m_room->ShowNormalLayout(1);
    CDlgRoomWeb *web = m_room->FindWebPanel();
    ASSERT_NE(web, nullptr);
    // isVisibleTo() asks whether the panel would show with the room, so it holds even when the
    // room itself is not on screen.
    EXPECT_TRUE(web->isVisibleTo(m_room.get()));
    EXPECT_FALSE(m_room->GetUserList()->isVisibleTo(m_room.get()));
    EXPECT_LE(web->geometry().bottom(), m_room->height() - 1);
    EXPECT_EQ(web->geometry().right(), m_room->width() - 1);
}

TEST(RoomWebPanel, PlaceAndAddresses)
{
    const QRect right(1600, 70, 320, 926);
    EXPECT_EQ(CDlgRoomWeb::PanelRect(right, 1, 1040), right);
    // With 0 the top moves from 70 down to 108 and the bottom from 995 to 1039, the last pixel row
    // of a window 1040 high.
    const QRect moved = CDlgRoomWeb::PanelRect(right, 0, 1040);
    EXPECT_EQ(moved.top(), 108);
    EXPECT_EQ(moved.bottom(), 1039);

    CDlgRoomWeb web;
    QStringList opened;
    web.SetOpener([&](const QString &url) {
        opened << url;
        return true;
    });
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = {{"https://example.org/room", true}, {"http://example.org", true},
                 {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
                 {"", false}};
    for (const auto &c : cases) {
        web.SetUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(web.OpenPage(), c.opens) << c.url;
    }
    // Five addresses were tried; the three refused ones must return false without calling the
    // opener, so two are recorded.
    EXPECT_EQ(opened.size(), 2);
}

// ---- The controller keeps the present users until the dialog follows them itself ----------

ST_USER_ITEM_DEPT User(uint16_t userId, uint32_t secondId, const char *name)
{
    ST_USER_ITEM_DEPT user{};
    user.userId = userId;
    user.secondId = secondId;
    RecordText::SetWide(user.name, QString::fromUtf8(name));
    return user;
}

class CallOutFollowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = MakeLoopbackController();
        ASSERT_TRUE(m_frame);
    }
    void TearDown() override
    {
        // The controller is destroyed before the service is reset, so it does not outlast the
        // state it ran on.
        m_frame.reset();
        Service().Reset();
    }

    std::unique_ptr<XMainFrame> m_frame;
};

TEST_F(CallOutFollowTest, EnteringAndLeavingUsersReachTheRightList)
{
    ASSERT_TRUE(m_frame->OpenRoom(10001, QStringLiteral("Open")));
    CDlgConfCallOut *dialog = m_frame->GetRoomWindow()->GetCallOutDialog();
    ASSERT_NE(dialog, nullptr);
    m_frame->SetPresentUsers({User(1000, 501, "Ann")});

    // Before the dialog built its lists the controller keeps them.
    m_frame->RoomUserEntered(User(1008, 502, "Bob"));
    // The same user again: he is kept once, so Ann and Bob make 2.
    m_frame->RoomUserEntered(User(1008, 502, "Bob"));
    ASSERT_EQ(m_frame->GetPresentUsers().size(), 2u);
    m_frame->RoomUserLeft(1008, 502);
    ASSERT_EQ(m_frame->GetPresentUsers().size(), 1u);

    CDlgConfCallOut::Sources sources;
    sources.presentUsers = [this] { return m_frame->GetPresentUsers(); };
    sources.addressBook = [] {
        return std::vector<CallOutModel::Contact>{
            {501, QStringLiteral("Ann")}, {502, QStringLiteral("Bob")},
            {503, QStringLiteral("Cy")}};
    };
    dialog->SetSources(std::move(sources));
    // Builds the lists from the sources: three contacts less Ann, who is present, leave Bob and Cy
    // on the left.
    dialog->ShowDlg();
    ASSERT_FALSE(dialog->IsFirstShowing());
    EXPECT_EQ(dialog->Model().LeftRows().size(), 2u);

    // Afterwards the dialog follows them.
    m_frame->RoomUserEntered(User(1016, 503, "Cy"));
    // Cy moves out of the left list, 2 to 1, while the controller's list stays at 1: it no longer
    // adds users once the dialog follows them.
    EXPECT_EQ(dialog->Model().LeftRows().size(), 1u);
    EXPECT_EQ(m_frame->GetPresentUsers().size(), 1u);
    m_frame->RoomUserLeft(1000, 501);
    ASSERT_EQ(dialog->Model().LeftRows().size(), 2u);
    // Ann comes back at the end of the list, and the row's userId is her contact id 501, not her
    // room id 1000.
    EXPECT_EQ(dialog->Model().LeftRows().back()->userId, 501u);
    m_frame->CloseRoom(false);
}

} // namespace
