/*
 * Checks the controller from two sides: as the room object the toolkit asks about windows, pop-up
 * panels and tips, and as the source of the own-user card. The fixture builds a controller,
 * publishes it in the global main-window pointer and closes the room before destroying it. Tests
 * that need windows call OpenRoom first; before that, and again after CloseRoom, the button panel
 * getter gives null and tips count as suppressed. The card tests set the log-in data before the
 * room opens and then read the values or the drawn card.
 */
#include "app/CoreGlobals.h"
#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "docshare/DlgDocPageTab.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/RecordText.h"
#include "room/DlgControlBar.h"
#include "room/DlgShowMeInfo.h"
#include "room/DlgStatusBar.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "room/TransparentDlg.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitRoom.h"
#include "ui/TransparentStatic.h"

#include <QDir>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The implicit conversion yields the address of the interface base, which need not equal the
// controller's own address. It also gives both sides of the comparisons the same pointer type.
IToolkitRoom *AsToolkitRoom(XMainFrame *frame)
{
    return frame;
}

// A controller with an open room and nothing behind it (no conference-server library).
class ControllerRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asked for ahead of the controller, so the controller's constructor is not the first to
        // reach the configuration.
        CConfigManger::Instance();
        m_frame = std::make_unique<XMainFrame>(nullptr, nullptr);
        // The global only borrows the controller; m_frame owns it, so TearDown has to clear the
        // global once the controller is gone.
        g_pdlgMain = m_frame.get();
    }
    // The room closes while the global still points at a live controller, then the controller
    // goes, then the global. CloseRoom must also cope with no open room, since some tests never
    // open one and others have already closed it.
    void TearDown() override
    {
        m_frame->CloseRoom(false);
        m_frame.reset();
        g_pdlgMain = nullptr;
    }
    // ASSERT macros cannot be used in a function that returns a value, so a failed open is
    // recorded and the test runs on. Callers that use the returned window check it for null first.
    // The number and title given here come back as the card's number and text.
    CQVClientDlg *OpenRoom()
    {
        EXPECT_TRUE(m_frame->OpenRoom(10001, QStringLiteral("Weekly review")));
        return m_frame->GetRoomWindow();
    }

    std::unique_ptr<XMainFrame> m_frame;
};

} // namespace

// ---- The toolkit's room ----------------------------------------------------------------------

TEST(ControllerToolkitRegistration, RegisteredForTheControllersLifeOnly)
{
    CConfigManger::Instance();
    // Holds only if no earlier test in the same process left a controller registered.
    ASSERT_EQ(ToolkitRoom::Get(), nullptr);
    auto first = std::make_unique<XMainFrame>(nullptr, nullptr);
    EXPECT_EQ(ToolkitRoom::Get(), AsToolkitRoom(first.get()));
    auto second = std::make_unique<XMainFrame>(nullptr, nullptr);
    EXPECT_EQ(ToolkitRoom::Get(), AsToolkitRoom(second.get()));
    // An older controller going leaves the newer one registered.
    first.reset();
    EXPECT_EQ(ToolkitRoom::Get(), AsToolkitRoom(second.get()));
    second.reset();
    EXPECT_EQ(ToolkitRoom::Get(), nullptr);
}

// The null owner is a case of its own: with no room there is no participant tree either, and a
// plain comparison of the two nulls would wrongly say that the panel stays open.
TEST_F(ControllerRoomTest, WithoutARoomNothingTakesTheToolkitsNotices)
{
    QTreeWidget tree;
    EXPECT_EQ(m_frame->GetButtonPanelWindow(), nullptr);
    EXPECT_EQ(m_frame->GetDocTabWindow(), nullptr);
    EXPECT_FALSE(m_frame->KeepsPopPanelOpen(&tree));
    EXPECT_FALSE(m_frame->KeepsPopPanelOpen(nullptr));
    EXPECT_TRUE(m_frame->AreTipsSuppressed());
}

TEST_F(ControllerRoomTest, TheOpenRoomsWindowsAnswerTheToolkit)
{
    CQVClientDlg *room = OpenRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetStatusBar(), nullptr);
    ASSERT_NE(room->GetUserList(), nullptr);
    EXPECT_EQ(m_frame->GetButtonPanelWindow(), room->GetStatusBar()->GetSafeHwnd());
    // The page tabs take the choices of the document lists.
    ASSERT_NE(m_frame->GetDocPageTab(), nullptr);
    EXPECT_EQ(m_frame->GetDocTabWindow(), m_frame->GetDocPageTab()->GetSafeHwnd());

    // Only the participant panel's trees keep a pop-up panel open.
    QTreeWidget elsewhere;
    // Only the tree widget itself counts. The panel around it, other room windows, a tree outside
    // the room and null must all be refused.
    const struct
    {
        const QWidget *owner;
        bool keeps;
    } owners[] = {
        {room->GetUserList()->Tree(), true},
        {room->GetUserList(), false},
        {room->GetStatusBar(), false},
        {room, false},
        {&elsewhere, false},
        {nullptr, false},
    };
    for (const auto &o : owners)
        EXPECT_EQ(m_frame->KeepsPopPanelOpen(o.owner), o.keeps) << o.owner;

    // Tips show in a room that is not minimised.
    EXPECT_FALSE(m_frame->AreTipsSuppressed());
    // The controller is told of the state directly; the test does not minimise the window itself.
    m_frame->NoteRoomMinimized(true);
    EXPECT_TRUE(m_frame->AreTipsSuppressed());
    m_frame->NoteRoomMinimized(false);
    EXPECT_FALSE(m_frame->AreTipsSuppressed());

    // The room's windows go with it, so the pointers taken above must not be used after this call.
    m_frame->CloseRoom(false);
    EXPECT_EQ(m_frame->GetButtonPanelWindow(), nullptr);
    EXPECT_TRUE(m_frame->AreTipsSuppressed());
}

// ---- The own-user card -----------------------------------------------------------------------

TEST_F(ControllerRoomTest, CardValuesFollowTheLogInKind)
{
    RecordText::SetWide(m_frame->m_webUserInfo.displayName, QStringLiteral("Web Alice"));
    RecordText::SetNarrow(m_frame->m_webUserInfo.account, QByteArray("alice01"));
    // The log-in name differs from the web display name, so the checks below can tell which source
    // was used.
    m_frame->SetConfLogin(QStringLiteral("alice"), QString(), 0);
    OpenRoom();

    // The kind is changed while the room is open, which shows that the card values are worked out
    // on each call and not kept from the opening.
    m_frame->m_nLoginKind = 2;
    OwnUserCardValues v = m_frame->GetOwnUserCardValues();
    EXPECT_EQ(v.loginKind, 2);
    EXPECT_EQ(v.displayName, QStringLiteral("Web Alice"));
    EXPECT_EQ(v.account, QStringLiteral("alice01"));
    EXPECT_EQ(v.number, 10001);
    EXPECT_EQ(v.text, QStringLiteral("Weekly review"));
    EXPECT_EQ(v.shortText, QStringLiteral("0"));

    // Without a web log-in the web block may be an earlier one's: the log-in name is shown.
    m_frame->m_nLoginKind = 1;
    v = m_frame->GetOwnUserCardValues();
    EXPECT_EQ(v.loginKind, 1);
    EXPECT_EQ(v.displayName, QStringLiteral("alice"));
    EXPECT_EQ(m_frame->GetStartupWindow(), nullptr);
}

TEST_F(ControllerRoomTest, OwnNameOnTheControlBarOpensTheCardOverTheRoom)
{
    m_frame->SetConfLogin(QStringLiteral("Alexandra Longname"), QString(), 0);
    CQVClientDlg *room = OpenRoom();
    ASSERT_NE(room, nullptr);
    CQvPngButton *own = room->GetControlBar()->Button(CDlgControlBar::IdOwnUser);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isVisibleTo(room->GetControlBar()));
    // The bar has room for the whole name; a name longer than the button's widest ends in
    // "…" and shows whole as the tip.
    EXPECT_EQ(own->ShownText(), QStringLiteral("Alexandra Longname"));
    EXPECT_TRUE(own->toolTip().isEmpty());
    const QString longest = QStringLiteral("Alexandra Longname of the Department of Examples");
    // This changes the name on the bar only. The short name is put back below, which also has to
    // clear the tip, before the card is opened.
    room->GetControlBar()->SetOwnUserName(longest);
    EXPECT_EQ(own->width(), Scaled(CDlgControlBar::kOwnUserMaxWidth));
    EXPECT_TRUE(own->ShownText().endsWith(QChar(0x2026))) << qPrintable(own->ShownText());
    EXPECT_EQ(own->toolTip(), longest) << "the bar's cut name";
    room->GetControlBar()->SetOwnUserName(QStringLiteral("Alexandra Longname"));
    EXPECT_TRUE(own->toolTip().isEmpty());

    own->click();
    // The card may appear some time after the click, so the test waits for its catcher window
    // instead of expecting it at once.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return room->GetOwnUserCatcher() != nullptr; }));
    CTransparentDlg *catcher = room->GetOwnUserCatcher();
    EXPECT_TRUE(catcher->isVisible());
    EXPECT_EQ(catcher->geometry(), QRect(0, 0, Scaled(760), Scaled(500)));
    // The card has room for the whole name.
    EXPECT_EQ(catcher->Card()->Field(CDlgShowMeInfo::IdName)->GetWindowText(),
              QStringLiteral("Alexandra Longname"));
    EXPECT_FALSE(catcher->Card()->Field(CDlgShowMeInfo::IdName)->IsCut());
    // The card over the room with the own name in its title band.
    const QImage shot = Picture::Shot(*room, QStringLiteral("room-own-user-card.png"));
    // The card's rectangle in room coordinates, the same ones the picture uses. It must lie wholly
    // inside the picture before parts of it are examined.
    const QRect card = Picture::RectIn(catcher->Card(), room);
    ASSERT_TRUE(shot.rect().contains(card));
    EXPECT_TRUE(Picture::ShowsDetail(
        shot, Picture::RectIn(catcher->Card()->Field(CDlgShowMeInfo::IdName), room), 3));
    // Only the top quarter of the card is searched: for a height of 200 the bottom edge moves up
    // by 150, leaving 50 rows.
    EXPECT_TRUE(Picture::HasColour(shot, card.adjusted(0, 0, 0, -card.height() * 3 / 4),
                                   QColor(51, 133, 237), 24));

    // Leaving the room releases the catcher with the room's other windows.
    QPointer<CTransparentDlg> watched(catcher);
    // The guarded pointer turns null when the catcher is destroyed. It is checked without waiting,
    // so the catcher must be gone by the time CloseRoom returns.
    m_frame->CloseRoom(false);
    EXPECT_TRUE(watched.isNull());
}
