// The video window's camera panel, pointer gestures (moving a pop-up, dragging a video onto
// another window, long press) and the status badge's click.
#include "support/PictureCheck.h"
#include "support/LayoutTestSupport.h"

#include "media/VideoMessages.h"
#include "video/DlgSpeek.h"
#include "video/DlgVideo.h"
#include "video/DlgVideoStatus.h"
#include "video/LongPressTracker.h"
#include "video/VideoPress.h"

#include "camera/CameraAction.h"
#include "camera/CameraRequest.h"
#include "camera/DlgCameraCtrl.h"
#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QAbstractButton>

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(VideoPress, WhatAPressStarts)
{
    using A = VideoPressAction;
    struct Case
    {
        VideoPressState state;
        A expected;
    };
    // Points count from 0, so the last one that moves this pop-up is 124 - 1 - 7 = 116 across and
    // 93 - 1 - 7 = 85 down. A docked window has no such margin, as the press at (2, 2) shows.
    const QSize popup(124, 93);
    const std::vector<Case> cases{
        // A pop-up moves only when the press is 7 pixels inside every edge.
        {{true, popup, {7, 7}, false, 0}, A::MoveWindow},
        {{true, popup, {6, 40}, false, 0}, A::None},
        {{true, popup, {40, 6}, false, 0}, A::None},
        {{true, popup, {116, 85}, false, 0}, A::MoveWindow},
        {{true, popup, {117, 40}, false, 0}, A::None},
        {{true, popup, {40, 86}, false, 0}, A::None},
        {{true, popup, {60, 40}, true, 2}, A::MoveWindow},
        // A docked window drags its video only with a source in a conference of mode 2.
        {{false, {400, 300}, {200, 150}, true, 2}, A::DragVideo},
        {{false, {400, 300}, {2, 2}, true, 2}, A::DragVideo},
        {{false, {400, 300}, {200, 150}, false, 2}, A::None},
        {{false, {400, 300}, {200, 150}, true, 1}, A::None},
        {{false, {400, 300}, {200, 150}, true, 0}, A::None},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecideVideoPress(c.state), c.expected)
            << "popup " << c.state.popup << " at " << c.state.point.x() << "," << c.state.point.y()
            << " source " << c.state.hasSource << " mode " << c.state.conferenceMode;
    }
}

// The tracker is fed explicit ticks, so the one-second limit is tested to the millisecond without
// waiting. An up is long when it comes at least 1000 after its down, and it uses up that press: a
// second up yields false.
TEST(LongPress, HeldForASecond)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<char, uint64_t>> steps; // 'd' down, 'u' up, 'c' cancel
        std::vector<bool> ups;                        // the result of each up
    };
    // In the last case the up is earlier than the down. Subtracting the unsigned ticks would wrap
    // round to a huge duration, which must not pass for a long press.
    const std::vector<Case> cases{
        {"tap", {{'d', 100}, {'u', 400}}, {false}},
        {"one ms short", {{'d', 0}, {'u', 999}}, {false}},
        {"exactly a second", {{'d', 0}, {'u', 1000}}, {true}},
        {"long", {{'d', 5000}, {'u', 9000}}, {true}},
        {"up without down", {{'u', 5000}}, {false}},
        {"one press, one result", {{'d', 0}, {'u', 2000}, {'u', 4000}}, {true, false}},
        {"cancelled", {{'d', 0}, {'c', 0}, {'u', 3000}}, {false}},
        {"clock went back", {{'d', 5000}, {'u', 10}}, {false}},
    };
    for (const Case &c : cases) {
        LongPressTracker tracker;
        std::vector<bool> ups;
        for (const auto &[step, tick] : c.steps) {
            if (step == 'd')
                tracker.Down(tick);
            else if (step == 'u')
                ups.push_back(tracker.Up(tick));
            else
                tracker.Cancel();
        }
        EXPECT_EQ(ups, c.ups) << c.name;
        // Each sequence ends with an up, so no press may be left pending.
        EXPECT_FALSE(tracker.IsDown()) << c.name;
    }
}

TEST(VideoCameraPanel, LiesInTheBottomNinthTheOutputLeavesFree)
{
    struct Case
    {
        QSize client;
        bool main;
        int kind;
        QRect expected;
    };
    // The panel takes a ninth of the height, rounded down: 360 / 9 = 40 and 300 / 9 = 33. The
    // first case keeps a 1 pixel border, so its top is 360 - 1 - 40 = 319; the main window and
    // kind 1 have none. At a height of 8 the ninth is 0 and the panel is empty.
    const std::vector<Case> cases{
        {{400, 360}, false, 0, {1, 319, 398, 40}},
        {{400, 360}, true, 0, {0, 320, 400, 40}},
        {{400, 300}, false, 1, {0, 267, 400, 33}},
        {{8, 8}, false, 0, {1, 7, 6, 0}},
    };
    for (const Case &c : cases) {
        const QRect panel = CDlgVideo::ComputeCameraPanelRect(c.client, c.main, c.kind);
        EXPECT_EQ(panel, c.expected) << c.client.width() << "x" << c.client.height();
        const QRect output =
            CDlgVideo::ComputeOutputRect(c.client, c.main, c.kind, true, CDlgVideo::ModeFill);
        // Adds top and height because QRect::bottom() is one less than that sum.
        EXPECT_EQ(output.top() + output.height(), panel.top()) << "picture ends where it starts";
    }
}

// Sets up a room of 800 by 600 split into four, so each video window is 400 by 300, and keeps a
// pointer to the one at position 0. The fake controller records requests, drags and drops for the
// tests to read.
class VideoPointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.CreateRoom(QSize(800, 600));
        c.Layout().SetWinMode(0, LayoutGeometry::Split4, 2, 0);
        c.Layout().Relayout(false);
        c.Room()->show();
        window = c.Layout().GetVideoWnd(0);
        // The tests reach for the speak indicator straight away, so the overlays have to exist
        // first.
        window->CreateOverlays();
    }

    // Delivers one mouse event directly to the target. The point is in the target's coordinates
    // and may lie outside it, as when a drag is released over another window. sendEvent returns
    // after the event was handled, so results can be checked on the next line.
    static void Mouse(QWidget *target, QEvent::Type type, QPoint point,
                      Qt::MouseButton button = Qt::LeftButton,
                      const QPointingDevice *device = QPointingDevice::primaryPointingDevice(),
                      quint64 timestamp = 0)
    {
        // A release reports no button as still held; the other events report the given one as
        // down, which makes a move count as a drag.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, point, target->mapToGlobal(QPointF(point)), button, buttons,
                          Qt::NoModifier, device);
        // Setting the time by hand lets a test hold a press for seconds without waiting.
        event.setTimestamp(timestamp);
        QApplication::sendEvent(target, &event);
    }

    // The cast is unchecked, so pass only ids that belong to buttons of the panel.
    static QAbstractButton *Button(CDlgVideo *w, int id)
    {
        return static_cast<QAbstractButton *>(w->CameraPanel()->GetDlgItem(id));
    }

    LayoutTest::FakeController c;
    CDlgVideo *window = nullptr;
};

TEST_F(VideoPointerTest, CameraPanelSteersTheSourcesCamera)
{
    c.confOpen = true;
    c.privileged = true;
    c.Sync().UpdateVideoWnd(16 + 2); // channel 2 of user 16
    ::PostMessage(window->GetSafeHwnd(), WM_VIDEO_FRAME, 18, 0,
                  MakeMessageData(CVideoFrame::OfImage(LayoutTest::TestPicture(18, 40), 18)));
    // The frame was posted, not sent, so it must be delivered here for the window to have a
    // picture to show.
    QCoreApplication::sendPostedEvents();
    // Shown on purpose, so that opening the panel can be seen to hide it.
    window->SpeakIndicator()->show();

    window->OnMenuCommand(IDM_VIDEO_CAMERA);
    ASSERT_TRUE(window->IsCameraPanelOpen());
    CDlgCameraCtrl *panel = window->CameraPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(window->SpeakIndicator()->isVisible());
    EXPECT_EQ(panel->GetMediaId(), 18);
    EXPECT_EQ(panel->geometry(),
              CDlgVideo::ComputeCameraPanelRect(window->size(), false, window->GetKind()));
    // The border leaves 298 rows and the panel takes 33 of them, so the picture has 265 and ends
    // at row 265, just above the panel's top at 266.
    EXPECT_EQ(window->GetOutputRect(), QRect(1, 1, 398, 298 - 300 / 9));
    bool checked = false;
    for (const VideoMenuItem &item : window->MenuItems())
        checked |= item.id == IDM_VIDEO_CAMERA && item.checked;
    EXPECT_TRUE(checked);

    // The camera panel's buttons along the bottom, the picture above them.
    const QImage shot = Picture::Shot(*window, QStringLiteral("video_camera_panel.png"));
    EXPECT_TRUE(Picture::ShowsDetail(shot, panel->geometry(), 3));
    EXPECT_TRUE(Picture::ShowsDetail(shot, window->GetOutputRect(), 3));
    EXPECT_LE(window->GetOutputRect().bottom(), panel->geometry().top());

    // Another participant's camera: the request goes to him as sub-command 0x107.
    QAbstractButton *left = Button(window, CDlgCameraCtrl::IDC_LEFT);
    Mouse(left, QEvent::MouseButtonPress, {5, 5});
    Mouse(left, QEvent::MouseButtonRelease, {5, 5});
    // A press sends the movement and the release sends the stop. Both go to user 16 but name media
    // id 18, so his side can tell which camera is meant.
    ASSERT_EQ(c.cameraSent.size(), 2u);
    EXPECT_EQ(c.cameraSent[0], std::make_tuple(uint16_t(16), SUBCOMMAND_CAMERA,
                                               BuildCameraCommand(18, kCameraLeft)));
    EXPECT_EQ(c.cameraSent[1], std::make_tuple(uint16_t(16), SUBCOMMAND_CAMERA,
                                               BuildCameraCommand(18, kCameraStop)));
    // Media id 18 belongs to another user, so nothing may reach the local camera.
    EXPECT_TRUE(c.ownCamera.empty());

    // The panel's close button closes it and gives the picture its height back.
    Button(window, CDlgCameraCtrl::IDC_CLOSE)->click();
    EXPECT_FALSE(window->IsCameraPanelOpen());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(window->GetOutputRect(), QRect(1, 1, 398, 298));
}

TEST_F(VideoPointerTest, CameraPanelOnTheOwnCameraAndAcrossSourceChanges)
{
    c.Sync().UpdateVideoWnd(8 + 1); // the own user's channel 1
    window->OpenCameraPanel();
    ASSERT_TRUE(window->IsCameraPanelOpen());
    QAbstractButton *zoom = Button(window, CDlgCameraCtrl::IDC_ZOOM_B);
    Mouse(zoom, QEvent::MouseButtonPress, {5, 5});
    ASSERT_EQ(c.ownCamera.size(), 1u);
    // The own camera is driven directly by its channel, 9 - 8 = 1, instead of by a request to a
    // user.
    EXPECT_EQ(c.ownCamera[0], std::make_pair(1u, int(kCameraZoomB)));

    // The source changes while the button is held: the old camera stops, the panel follows.
    window->SetSourceId(24 + 3);
    // The stop still goes to channel 1. Without it the old camera would keep moving, since the
    // later release would concern the new source.
    ASSERT_EQ(c.ownCamera.size(), 2u);
    EXPECT_EQ(c.ownCamera[1], std::make_pair(1u, int(kCameraStop)));
    EXPECT_EQ(window->CameraPanel()->GetMediaId(), 27);
    // No action is carried over to the new camera; the button has to be pressed again.
    EXPECT_EQ(window->CameraPanel()->GetAction(), -1);
    EXPECT_TRUE(window->IsCameraPanelOpen());

    // Held again, then the window is emptied: stop goes out and the panel closes.
    Mouse(Button(window, CDlgCameraCtrl::IDC_UP), QEvent::MouseButtonPress, {5, 5});
    // Source 27 is channel 3 of user 24, so this press goes out as a request and not to the own
    // camera.
    ASSERT_EQ(c.cameraSent.size(), 1u);
    window->SetSourceId(0);
    ASSERT_EQ(c.cameraSent.size(), 2u);
    // The stop names 27 although the window is being emptied, so it has to be built from the
    // source the window is losing.
    EXPECT_EQ(std::get<2>(c.cameraSent[1]), BuildCameraCommand(27, kCameraStop));
    EXPECT_FALSE(window->IsCameraPanelOpen());
    EXPECT_FALSE(window->CameraPanel()->isVisible());

    // An empty window has no camera to steer.
    window->OnMenuCommand(IDM_VIDEO_CAMERA);
    EXPECT_FALSE(window->IsCameraPanelOpen());
}

TEST_F(VideoPointerTest, TouchHeldForASecondOpensTheMenu)
{
    c.Sync().UpdateVideoWnd(16);
    QPointingDevice touch(
        QStringLiteral("test touch screen"), 4711, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    struct Case
    {
        CDlgVideo *target;
        const QPointingDevice *device;
        quint64 heldMs;
        bool menu;
    };
    CDlgVideo floating(&c, nullptr, nullptr);
    floating.SetKind(1);
    floating.resize(200, 150);
    // The first two cases lie on either side of the limit of 1000 ms. The other two are held far
    // longer, so it is the device or the window that keeps the menu away and not the time.
    const std::vector<Case> cases{
        {window, &touch, 999, false},
        {window, &touch, 1000, true},
        {window, QPointingDevice::primaryPointingDevice(), 3000, false}, // a mouse click
        {&floating, &touch, 3000, false},                                // a window without a menu
    };
    for (const Case &k : cases) {
        Mouse(k.target, QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton, k.device, 10000);
        Mouse(k.target, QEvent::MouseButtonRelease, {40, 40}, Qt::LeftButton, k.device,
              10000 + k.heldMs);
        CDlgPopSwitch *menu = k.target->ActiveMenu();
        // A window may have no menu object or a hidden one; both count as no menu.
        EXPECT_EQ(menu && menu->isVisible(), k.menu) << k.heldMs;
        if (menu) {
            EXPECT_FALSE(menu->Items().empty());
            // The same window is used by the next case, which would otherwise find this menu still
            // open.
            menu->hide();
        }
    }
}

// The right button's menu is the pop-up button panel: its items, their states, and a pressed
// item that comes back to the window as its command.
TEST_F(VideoPointerTest, TheMenuPanelCarriesTheWindowsCommands)
{
    c.confOpen = true;
    c.privileged = true;
    c.Sync().UpdateVideoWnd(16);
    window->OpenMenu(window->mapToGlobal(QPoint(40, 40)));
    CDlgPopSwitch *menu = window->ActiveMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    const std::vector<VideoMenuItem> items = window->MenuItems();
    // The loop below shows that each item has a button; equal sizes rule out extra ones.
    ASSERT_EQ(menu->Items().size(), items.size());
    for (const VideoMenuItem &item : items) {
        CButtonCheck *button = menu->FindItem(item.id);
        ASSERT_NE(button, nullptr) << item.id;
        EXPECT_EQ(button->isEnabled(), item.enabled) << item.id;
        EXPECT_EQ(button->GetCheck() != 0, item.checked) << item.id;
    }
    // Each item takes 38 pixels except one of 45. Five items would make 4 * 38 + 45 = 197 before
    // scaling.
    EXPECT_EQ(menu->height(), Scaled((int(items.size()) - 1) * 38 + 45));

    CButtonCheck *keep43 = menu->FindItem(IDM_VIDEO_KEEP43);
    ASSERT_NE(keep43, nullptr);
    const QPoint at(keep43->width() / 2, keep43->height() / 2);
    Mouse(keep43, QEvent::MouseButtonPress, at);
    Mouse(keep43, QEvent::MouseButtonRelease, at);
    // Waits because the command may reach the window after the release has returned.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return window->GetDisplayMode() == 2; }));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(VideoPointerTest, PopupMovesByItsClientArea)
{
    CDlgVideo popup(&c, nullptr, nullptr);
    popup.SetPopup(true);
    popup.setGeometry(300, 200, 200, 150);
    popup.show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return popup.isVisible(); }));
    // Read once the window is visible, because the platform may place it elsewhere than asked.
    const QPoint origin = popup.pos();

    // A press on the edge does not move it.
    Mouse(&popup, QEvent::MouseButtonPress, {3, 50});
    Mouse(&popup, QEvent::MouseMove, {53, 90});
    Mouse(&popup, QEvent::MouseButtonRelease, {53, 90});
    EXPECT_EQ(popup.pos(), origin);

    Mouse(&popup, QEvent::MouseButtonPress, {50, 50});
    Mouse(&popup, QEvent::MouseMove, {80, 20});
    EXPECT_EQ(popup.pos(), origin + QPoint(30, -30));
    // The window has moved by (30, -30) under the pointer, so the same spot on the screen is again
    // (50, 50) in its own coordinates.
    Mouse(&popup, QEvent::MouseButtonRelease, {50, 50});
    const QPoint moved = popup.pos();
    Mouse(&popup, QEvent::MouseMove, {90, 90});
    EXPECT_EQ(popup.pos(), moved) << "not after the release";
    EXPECT_FALSE(popup.IsDraggingVideo());
    EXPECT_TRUE(c.dragStarts.empty());
}

TEST_F(VideoPointerTest, DroppingAVideoOnAnotherWindowSwapsThem)
{
    c.Sync().UpdateVideoWnd(16);
    c.Sync().UpdateVideoWnd(24);
    ASSERT_EQ(c.Layout().GetMediaIdAt(0), 16);
    ASSERT_EQ(c.Layout().GetMediaIdAt(1), 24);
    CDlgVideo *second = c.Layout().GetVideoWnd(1);
    // The drop point as the first window sees it, because the release goes to the window where the
    // press began, even with the pointer over another one.
    const QPoint onSecond = window->mapFromGlobal(second->mapToGlobal(QPoint(50, 60)));
    // The same point in the coordinates of the windows' parent, which is how the controller
    // receives it.
    const QPoint dropPoint = second->geometry().topLeft() + QPoint(50, 60);

    // Outside a conference of mode 2 a press drags nothing.
    Mouse(window, QEvent::MouseButtonPress, {20, 30});
    Mouse(window, QEvent::MouseButtonRelease, onSecond);
    EXPECT_TRUE(c.drops.empty());

    c.conferenceMode = 2;
    Mouse(window, QEvent::MouseButtonPress, {20, 30});
    EXPECT_TRUE(window->IsDraggingVideo());
    ASSERT_EQ(c.dragStarts.size(), 1u);
    EXPECT_EQ(c.dragStarts[0], window->mapToParent(QPoint(20, 30)));
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    Mouse(window, QEvent::MouseButtonRelease, onSecond);
    EXPECT_FALSE(window->IsDraggingVideo());
    // The override cursor applies to the whole application, so each drag must take back the one it
    // set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(c.drops.size(), 1u);
    EXPECT_TRUE(c.drops[0].dropped);
    EXPECT_EQ(c.drops[0].end, dropPoint);
    EXPECT_EQ(c.Layout().GetMediaIdAt(0), 24);
    EXPECT_EQ(c.Layout().GetMediaIdAt(1), 16);

    // A window hidden in the middle of a drag ends it without a drop.
    CDlgVideo *first = c.Layout().GetVideoWnd(0);
    Mouse(first, QEvent::MouseButtonPress, {20, 30});
    ASSERT_TRUE(first->IsDraggingVideo());
    first->hide();
    EXPECT_FALSE(first->IsDraggingVideo());
    // The controller is told of the abandoned drag as well, marked as not dropped, and the layout
    // keeps its order.
    ASSERT_EQ(c.drops.size(), 2u);
    EXPECT_FALSE(c.drops[1].dropped);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(c.Layout().GetMediaIdAt(0), 24);
}

TEST_F(VideoPointerTest, StatusBadgeClickLocatesTheUser)
{
    CDlgVideo floating(&c, nullptr, c.Room());
    floating.SetKind(1);
    floating.resize(240, 180);
    floating.CreateOverlays();
    CDlgVideoStatus *badge = floating.StatusBadge();
    ASSERT_NE(badge, nullptr);

    badge->show();
    Mouse(badge, QEvent::MouseButtonPress, {5, 5});
    // The floating window itself is never shown, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the badge itself was hidden.
    EXPECT_FALSE(badge->isVisibleTo(&floating));
    EXPECT_TRUE(c.located.empty()) << "an empty window locates nobody";

    floating.SetSourceId(40 + 5);
    // The first click hid the badge, so it is shown again for the next ones.
    badge->show();
    Mouse(badge, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    EXPECT_TRUE(c.located.empty()) << "left button only";
    Mouse(badge, QEvent::MouseButtonPress, {5, 5});
    EXPECT_FALSE(badge->isVisibleTo(&floating));
    ASSERT_EQ(c.located.size(), 1u);
    // The channel is taken off the source: 45 is channel 5 of user 40, and the user is what gets
    // located.
    EXPECT_EQ(c.located[0], 40);
}

} // namespace
