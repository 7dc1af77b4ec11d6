/*
 * Drives a video window through the messages, menu commands and button calls it meets in a room,
 * and checks its state, its painted pixels and what it asks of a fake controller. Plain tests
 * cover the static calculations: output rectangle, menu entries, snapshot names and overlay
 * values. The fixture builds a room around the FakeController, which supplies limits and
 * participant data and records requests for comparison. A source is assigned through c.Sync()
 * first, then Post delivers a picture, which the window keeps only if its id matches. Media ids
 * hold the channel in their low three bits and the user above them: 18 is channel 2 of user 2.
 */
#include "support/LayoutTestSupport.h"
#include "support/FakeVideoPicture.h"
#include "support/PictureCheck.h"

#include "media/VideoMessages.h"
#include "video/DlgSpeek.h"
#include "video/DlgUserName.h"
#include "video/DlgVideo.h"
#include "video/DlgVideoStatus.h"
#include "video/VideoSnapshot.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/SkinTheme.h"
#include "foundation/XAutoMutex.h"
#include "platform/Colorref.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using LayoutTest::FakeController;

TEST(VideoOutputRect, DisplayModes)
{
    struct Case
    {
        QSize client;
        bool main;
        int kind;
        bool camera;
        int mode;
        QRect expected;
    };
    // Unless main or kind is set, the window keeps a 1-pixel frame, so 400 x 200 leaves 398 x 198.
    // Mode 2 fits 4:3 into that: 198 * 4 / 3 = 264 wide, starting at 1 + (398 - 264) / 2 = 68.
    // Where the width is the limit, the height shrinks instead: 158 * 3 / 4 = 118 in the narrow
    // window, and mode 3 gives 398 * 9 / 16 = 223. Fractions are dropped. The camera row gives up
    // 40 pixels at the bottom, so 358 becomes 318.
    const std::vector<Case> cases{
        {{400, 200}, false, 0, false, 1, {1, 1, 398, 198}},
        {{400, 200}, true, 0, false, 1, {0, 0, 400, 200}},
        {{400, 200}, false, 1, false, 1, {0, 0, 400, 200}},
        {{400, 200}, false, 0, false, 2, {68, 1, 264, 198}},
        {{400, 300}, false, 0, false, 3, {1, 38, 398, 223}},
        {{160, 400}, false, 0, false, 2, {1, 141, 158, 118}},
        {{400, 360}, false, 0, true, 1, {1, 1, 398, 318}},
        {{8, 8}, false, 0, false, 1, {1, 1, 6, 6}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CDlgVideo::ComputeOutputRect(c.client, c.main, c.kind, c.camera, c.mode),
                  c.expected)
            << c.client.width() << "x" << c.client.height() << " mode " << c.mode;
    }
}

TEST(VideoMenu, ItemsAndStates)
{
    // The ids are a vector because the order of the entries matters; the enabled and checked ids
    // are sets because only membership does.
    struct Case
    {
        VideoMenuState state;
        std::vector<UINT> ids;
        std::set<UINT> enabled;
        std::set<UINT> checked;
    };
    // The last number of a state is the display mode and decides which of the three shape entries
    // is ticked: 1 fill, 2 keep 4:3, 3 keep 16:9. In the second row every entry is still listed
    // but none is enabled or ticked, not even fill for mode 1. The last two rows show entries
    // being left out rather than greyed: camera and snapshot go in both, and the device entry goes
    // in the last.
    const std::vector<Case> cases{
        {{true, 0, true, true, true, 2},
         {IDM_VIDEO_DEVICE, IDM_VIDEO_CAMERA, IDM_VIDEO_SNAPSHOT, IDM_VIDEO_FILL, IDM_VIDEO_KEEP43,
          IDM_VIDEO_KEEP169},
         {IDM_VIDEO_DEVICE, IDM_VIDEO_CAMERA, IDM_VIDEO_SNAPSHOT, IDM_VIDEO_FILL, IDM_VIDEO_KEEP43,
          IDM_VIDEO_KEEP169},
         {IDM_VIDEO_CAMERA, IDM_VIDEO_KEEP43}},
        {{true, 0, false, false, false, 1},
         {IDM_VIDEO_DEVICE, IDM_VIDEO_CAMERA, IDM_VIDEO_SNAPSHOT, IDM_VIDEO_FILL, IDM_VIDEO_KEEP43,
          IDM_VIDEO_KEEP169},
         {},
         {}},
        {{false, 2, true, true, false, 3},
         {IDM_VIDEO_DEVICE, IDM_VIDEO_FILL, IDM_VIDEO_KEEP43, IDM_VIDEO_KEEP169},
         {IDM_VIDEO_DEVICE, IDM_VIDEO_FILL, IDM_VIDEO_KEEP43, IDM_VIDEO_KEEP169},
         {IDM_VIDEO_KEEP169}},
        {{false, 0, true, false, false, 1},
         {IDM_VIDEO_FILL, IDM_VIDEO_KEEP43, IDM_VIDEO_KEEP169},
         {IDM_VIDEO_FILL, IDM_VIDEO_KEEP43, IDM_VIDEO_KEEP169},
         {IDM_VIDEO_FILL}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const auto items = BuildVideoMenu(cases[n].state);
        std::vector<UINT> ids;
        std::set<UINT> enabled;
        std::set<UINT> checked;
        for (const VideoMenuItem &item : items) {
            ids.push_back(item.id);
            if (item.enabled)
                enabled.insert(item.id);
            if (item.checked)
                checked.insert(item.id);
        }
        EXPECT_EQ(ids, cases[n].ids) << n;
        EXPECT_EQ(enabled, cases[n].enabled) << n;
        EXPECT_EQ(checked, cases[n].checked) << n;
    }
}

TEST(VideoSnapshotName, ChannelTimeAndNumbering)
{
    // Only hour and minute reach the file name, never the date, so the same name can come up again
    // on another day and the numbering has to keep the files apart.
    const QDateTime time(QDate(2024, 5, 6), QTime(9, 7));
    std::set<QString> existing;
    // The existence check is passed in as a function, so the naming is tested without touching a
    // disk.
    auto exists = [&existing](const QString &path) { return existing.count(path) != 0; };
    // Channels are shown counting from one: channel 2 gives "-3", while channel 0 adds no suffix
    // at all, as the third call below shows.
    const QString first = VideoSnapshot::ChooseFileName("/photos", "Alice", 2, time, exists);
    EXPECT_EQ(first, QStringLiteral("/photos/Alice-3(_09-07).bmp"));
    existing.insert(first);
    EXPECT_EQ(VideoSnapshot::ChooseFileName("/photos", "Alice", 2, time, exists),
              QStringLiteral("/photos/Alice-3(_09-07)_1.bmp"));
    // A folder that already ends in a slash must not get a second one.
    EXPECT_EQ(VideoSnapshot::ChooseFileName("/photos/", "Alice", 0, time, exists),
              QStringLiteral("/photos/Alice(_09-07).bmp"));
    // When every candidate is taken the search has to give up and return an empty string instead
    // of counting on forever; callers can tell this from a usable path.
    EXPECT_TRUE(VideoSnapshot::ChooseFileName("/p", "A", 0, time, [](const QString &) {
                    return true;
                }).isEmpty());
}

TEST(VideoSnapshotName, UnsafeDisplayNames)
{
    // Separators, reserved characters and line breaks each become an underscore, and leading dots
    // are dropped: "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". A
    // name with nothing left, such as "..", falls back to "video". Letters outside ASCII stay, and
    // 300 characters are cut to 100.
    const std::vector<std::pair<QString, QString>> cases{
        {"Bob", "Bob"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"..", "video"},
        {"", "video"},
        {QString("line\nbreak"), "line_break"},
        {QString::fromUtf8("张三"), QString::fromUtf8("张三")},
        {QString(300, QChar('x')), QString(100, QChar('x'))},
    };
    for (const auto &[name, safe] : cases) {
        const QString part = VideoSnapshot::SafeNamePart(name);
        EXPECT_EQ(part, safe) << name.toStdString();
        EXPECT_FALSE(part.contains('/') || part.contains('\\') || part.contains(':'));
    }
    // The same cleaning has to happen inside ChooseFileName. The two slashes counted below are
    // those of "/photos/", which proves that the name added no folder level; the time part must
    // bring no colon either.
    const QString path =
        VideoSnapshot::ChooseFileName("/photos", "../x:y", 0, QDateTime::currentDateTime(),
                                      [](const QString &) { return false; });
    EXPECT_TRUE(path.startsWith("/photos/"));
    EXPECT_EQ(path.count('/'), 2);
    EXPECT_FALSE(path.contains(':'));
}

namespace {

// Gives each test window 0 of a 2 x 2 split in an 800 x 600 room, which makes the window 400 x
// 300; the rectangles and pixel positions expected in the tests rest on that size. The room stays
// hidden unless a test shows it.
class VideoWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.CreateRoom(QSize(800, 600));
        c.Layout().SetWinMode(0, LayoutGeometry::Split4, 2, 0);
        c.Layout().Relayout(false);
        // Fetched after Relayout so that the window already has its size, and before
        // CreateOverlays, which the tests using SpeakIndicator() and RotationMarker() build on.
        window = c.Layout().GetVideoWnd(0);
        window->CreateOverlays();
    }
    // g_AppInfo outlives the fixture. A folder left in it would break the "no folder set" check of
    // a test that runs later.
    void TearDown() override { g_AppInfo.strPhotoPath.clear(); }

    // The two ids are separate on purpose: source and tick choose what the picture looks like,
    // while frameId is the id the window compares with its own source. Passing 16 and 24 yields a
    // picture drawn for 16 that claims to come from 24.
    void Post(uint16_t source, uint16_t frameId, int tick = 0, QSize size = QSize(320, 240))
    {
        ::PostMessage(window->GetSafeHwnd(), WM_VIDEO_FRAME, frameId, 0,
                      MakeMessageData(CVideoFrame::OfImage(
                          LayoutTest::TestPicture(source, tick, size), frameId)));
        // PostMessage only queues the frame. Flushing the queue here lets a test check the result
        // on its next line.
        QCoreApplication::sendPostedEvents();
    }

    FakeController c;
    CDlgVideo *window = nullptr;
};

} // namespace

TEST_F(VideoWindowTest, ShowsTheNewestPictureOfItsSourceOnly)
{
    EXPECT_FALSE(window->HasFrame());
    Post(16, 16);
    EXPECT_FALSE(window->HasFrame()) << "no source yet";
    c.Sync().UpdateVideoWnd(16);
    Post(16, 24);
    EXPECT_FALSE(window->HasFrame()) << "another source's picture";
    Post(16, 16, 3);
    EXPECT_TRUE(window->HasFrame());
    EXPECT_TRUE(window->GetVideoArrived());
    EXPECT_EQ(window->CurrentFrame(), LayoutTest::TestPicture(16, 3));
    // grab() makes the hidden window paint itself into a pixmap. The point (200, 150) is the
    // middle of the window, where the placeholder's grey would show if the picture had not been
    // painted.
    const QImage shot = window->grab().toImage();
    EXPECT_NE(shot.pixelColor(200, 150), QColor(0xF8, 0xF8, 0xF8));

    // Closing the source must drop the kept picture too, otherwise the old image would stay
    // visible in a window that no longer has a source.
    c.Sync().CloseVideoWndByMediaId(16);
    EXPECT_FALSE(window->HasFrame());
    EXPECT_FALSE(window->GetVideoArrived());
    const QImage placeholder = window->grab().toImage();
    EXPECT_EQ(placeholder.pixelColor(5, 5), QColor(0xF8, 0xF8, 0xF8));
}

TEST_F(VideoWindowTest, ArrivalAndChannelRequests)
{
    // A window without a source answers 1 and asks for nothing. Once it has source 18, the same
    // message reaches the controller split into user part 16 and channel 2.
    LRESULT result = ::SendMessage(window->GetSafeHwnd(), WM_VIDEO_CHANNEL_REQ, 0, 0);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(c.channelRequests.empty());
    c.Sync().UpdateVideoWnd(16 + 2);
    ::SendMessage(window->GetSafeHwnd(), WM_VIDEO_CHANNEL_REQ, 0, 0);
    ASSERT_EQ(c.channelRequests.size(), 1u);
    EXPECT_EQ(c.channelRequests[0], (std::pair<uint16_t, uint8_t>{16, 2}));
    // Asking for the channel does not count as arrival; the flag changes only with the arrival
    // message that follows, which is answered with 0.
    EXPECT_FALSE(window->GetVideoArrived());
    EXPECT_EQ(::SendMessage(window->GetSafeHwnd(), WM_VIDEO_ARRIVED, 0, 0), 0);
    EXPECT_TRUE(window->GetVideoArrived());
}

TEST_F(VideoWindowTest, RotationHandOverMakesTheStreamTheSource)
{
    c.Sync().UpdateVideoWnd(16);
    window->MarkForRotation(true);
    // isVisibleTo is used because the room is hidden, so plain isVisible would be false for the
    // marker in any case.
    ASSERT_TRUE(window->RotationMarker()->isVisibleTo(window));
    // The coming id waits as the stream while 16 is still the source. The stopped message then
    // completes the change: 24 moves from stream to source, the stream becomes 0, and 16 is
    // stopped exactly once. The user name follows from the new id, 24 >> 3 = 3.
    window->SetStreamId(24, false);
    ::SendMessage(window->GetSafeHwnd(), WM_VIDEO_STOPPED, 0, 0);
    EXPECT_EQ(window->GetSourceId(), 24);
    EXPECT_EQ(window->GetStreamId(), 0);
    EXPECT_TRUE(window->GetVideoArrived());
    EXPECT_EQ(window->GetUserName(), QStringLiteral("User 3"));
    EXPECT_EQ(std::count(c.stopped.begin(), c.stopped.end(), 16), 1);
}

TEST_F(VideoWindowTest, PopupKeepsAMinimumSize)
{
    window->SetPopup(true);
    // Both sides are below the minimum, so both are raised; 124 x 93 is itself a 4:3 size.
    window->resize(100, 80);
    EXPECT_EQ(window->size(), QSize(124, 93));
    window->SetPopup(false);
}

// The output rectangle follows the display mode and the window's size, and the source's player
// hears where the picture goes, so that it makes its pictures at the size they are drawn: in fill
// mode the picture keeps its own shape (16:9 until a picture says otherwise) inside the output.
TEST_F(VideoWindowTest, DisplayModeCommandsChangeTheOutput)
{
    c.Sync().UpdateVideoWnd(16);
    EXPECT_EQ(window->GetOutputRect(), QRect(1, 1, 398, 298));
    // The 398 x 298 output is wider than 16:9 needs, so the height becomes 398 * 9 / 16 = 223 and
    // the top 1 + (298 - 223) / 2 = 38. With 4:3 the height is the limit: 298 * 4 / 3 = 397 wide,
    // and the one spare pixel halves to 0, leaving x at 1.
    EXPECT_EQ(c.videoRects[16], QRect(1, 38, 398, 223));
    window->OnMenuCommand(IDM_VIDEO_KEEP43);
    EXPECT_EQ(window->GetDisplayMode(), CDlgVideo::ModeKeep43);
    EXPECT_EQ(window->GetOutputRect(), QRect(1, 1, 397, 298));
    EXPECT_EQ(c.videoRects[16], QRect(1, 1, 397, 298));
    window->OnMenuCommand(IDM_VIDEO_FILL);
    EXPECT_EQ(window->GetOutputRect(), QRect(1, 1, 398, 298));
    EXPECT_EQ(c.videoRects[16], QRect(1, 38, 398, 223));
    // A 4:3 picture is shown 4:3; pictures made at the rectangle's own size keep it.
    for (const QSize &size : {QSize(640, 480), QSize(397, 298)}) {
        CVideoFrame frame;
        frame.mediaId = 16;
        frame.picture = std::make_shared<FakeVideoPicture>(size);
        ::PostMessage(window->GetSafeHwnd(), WM_VIDEO_FRAME, 16, 0,
                      MakeMessageData(std::move(frame)));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(c.videoRects[16], QRect(1, 1, 397, 298)) << size.width();
    }
    // The room is not shown: Qt holds a hidden window's resize event until it shows.
    const QSize before = window->size();
    window->resize(301, 171);
    QResizeEvent resized(window->size(), before);
    QCoreApplication::sendEvent(window, &resized);
    // The frame leaves 299 x 169. The last picture's shape, 397 x 298, gives 169 * 397 / 298 = 225
    // in width, and (299 - 225) / 2 = 37 moves it to x 38.
    EXPECT_EQ(c.videoRects[16], QRect(1, 1, 225, 169).translated((299 - 225) / 2, 0));
    c.Sync().CloseVideoWndByMediaId(16);
    // This mode command comes while the window has no source. The window must still be free for
    // the next one, so 24 is expected in window 0 again.
    window->OnMenuCommand(IDM_VIDEO_KEEP169);
    c.Sync().UpdateVideoWnd(24);
    window = c.Layout().GetVideoWnd(0);
    EXPECT_EQ(window->GetSourceId(), 24);
}

TEST_F(VideoWindowTest, SnapshotSavesTheCurrentPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    c.Sync().UpdateVideoWnd(16 + 2);
    Post(16, 16 + 2);
    QString path;
    EXPECT_FALSE(window->TakeSnapshot(&path)) << "no folder set";

    // The folder "shots" does not exist yet, so saving has to create it.
    g_AppInfo.strPhotoPath = dir.path() + "/shots";
    ASSERT_TRUE(window->TakeSnapshot(&path));
    EXPECT_TRUE(path.startsWith(dir.path() + "/shots/User 2-3(_"));
    EXPECT_TRUE(path.endsWith(").bmp"));
    QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(320, 240));
    // Two snapshots normally fall in the same minute, and the second then gets a number. Should
    // the minute change in between, the names differ anyway, so the test only asks for different
    // paths.
    QString second;
    ASSERT_TRUE(window->TakeSnapshot(&second));
    EXPECT_NE(second, path);
    ASSERT_FALSE(c.messages.empty());
}

TEST_F(VideoWindowTest, SnapshotFailureIsReported)
{
    QTemporaryDir dir;
    c.Sync().UpdateVideoWnd(16);
    Post(16, 16);
    // A file where the folder should be: the folder cannot be made.
    const QString blocker = dir.path() + "/file";
    ASSERT_TRUE(TestSupport::WriteFile(blocker, "x"));
    g_AppInfo.strPhotoPath = blocker + "/shots";
    // Cleared before each attempt so that the count proves one message per failure, neither
    // silence nor a repeat.
    c.messages.clear();
    EXPECT_FALSE(window->TakeSnapshot());
    ASSERT_EQ(c.messages.size(), 1u);

    // A folder in which no file can be made, whatever the rights of the user.
    g_AppInfo.strPhotoPath = QStringLiteral("/proc");
    c.messages.clear();
    EXPECT_FALSE(window->TakeSnapshot());
    ASSERT_EQ(c.messages.size(), 1u);
}

TEST_F(VideoWindowTest, SpeakButtonGrantsRevokesAndRespectsTheLimit)
{
    c.Sync().UpdateVideoWnd(16 + 1);
    CDlgSpeek *speak = window->SpeakIndicator();
    ASSERT_NE(speak, nullptr);
    speak->SetUserId(16 + 1);

    // Without a participant record the click must not reach the controller, even though the
    // indicator already has a user id.
    speak->OnSpeakButton();
    EXPECT_TRUE(c.awarded.empty()) << "no participant record";

    c.participant = {true, 0, 1, 0x02, 0x00};
    // Four speakers of four allowed: the click is refused with one message, whose %d must have
    // been replaced by a number.
    c.speakers = 4;
    c.speakerMax = 4;
    speak->OnSpeakButton();
    EXPECT_TRUE(c.awarded.empty());
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_FALSE(c.messages[0].contains("%d"));

    // With one place free the click grants state 2. The record is then set to speaking by hand,
    // and the next click revokes with state 0. Both requests name 16, the user part of id 17, not
    // the channel's own id.
    c.speakers = 3;
    speak->OnSpeakButton();
    c.participant.speakState = 2;
    speak->OnSpeakButton();
    EXPECT_EQ(c.awarded, (std::vector<std::pair<uint16_t, uint8_t>>{{16, 2}, {16, 0}}));
}

TEST_F(VideoWindowTest, VideoButtonSwitchesWithinTheVideoLimit)
{
    c.Sync().UpdateVideoWnd(16 + 1);
    CDlgSpeek *speak = window->SpeakIndicator();
    speak->SetUserId(16 + 1);
    c.participant = {true, 0, 0, 0x02, 0x00};
    c.received = 3;
    c.videoMax = 3;
    speak->OnVideoButton();
    EXPECT_TRUE(c.switched.empty()) << "a fourth video when three are allowed";
    c.videoMax = 4;
    speak->OnVideoButton();
    // Bit 1 of the masks stands for channel 1, the channel of id 17. With the bit set in
    // receivedMask the channel counts as being received, so the same button now switches it off.
    c.participant.receivedMask = 0x02;
    speak->OnVideoButton();
    EXPECT_EQ(c.switched, (std::vector<std::pair<uint16_t, bool>>{{17, true}, {17, false}}));
    // With its bit gone from videoMask the channel offers no video, so the click adds no third
    // request.
    c.participant.videoMask = 0;
    speak->OnVideoButton();
    EXPECT_EQ(c.switched.size(), 2u);
    speak->RefreshState();
}

TEST(VideoOverlays, OpacityCaptionAndImages)
{
    // Values outside 0 to 100 mean fully opaque rather than being clamped to the nearer end: -1
    // gives 254, not 0. Inside the range the value scales, 50 giving half of 254.
    EXPECT_EQ(CDlgVideoStatus::AlphaForOpacity(150), 254);
    EXPECT_EQ(CDlgVideoStatus::AlphaForOpacity(-1), 254);
    EXPECT_EQ(CDlgVideoStatus::AlphaForOpacity(50), 127);
    EXPECT_EQ(CDlgVideoStatus::AlphaForOpacity(0), 0);
    EXPECT_EQ(CDlgVideoStatus::ImageIdFor(0, 1), 918u);
    EXPECT_EQ(CDlgVideoStatus::ImageIdFor(1, 0), 986u);
    EXPECT_EQ(CDlgVideoStatus::ImageIdFor(1, 1), 1004u);
    EXPECT_EQ(CDlgVideoStatus::ImageIdFor(1, 2), 1010u);

    QWidget parent;
    CDlgUserName caption(&parent);
    caption.SetName("Alice");
    caption.Draw();
    caption.SetName("");
    caption.Draw();
    // DrawnName reports the last text that was really drawn, so it still says "Alice" although the
    // name set since is empty.
    EXPECT_EQ(caption.DrawnName(), QStringLiteral("Alice")) << "an empty name draws nothing";
    caption.SetColour(0x00112233);
    EXPECT_EQ(caption.GetColour(), 0x00112233u);
}

// The rotation thread switches windows under the frame lock while the UI thread assigns,
// paints and swaps; both take the frame lock before any window's locks, so neither waits for
// the other forever.
TEST_F(VideoWindowTest, RotationThreadAndUiThreadTakeTheLocksInOneOrder)
{
    for (uint16_t id : {16, 24, 32, 40})
        c.Sync().UpdateVideoWnd(id);
    // The rotation engine keeps its own list of the windows it switches.
    std::vector<CDlgVideo *> reserved;
    // The list is filled before the thread starts, so the thread works only on these pointers and
    // never looks windows up while the UI thread swaps them.
    for (int i = 0; i < 4; ++i)
        reserved.push_back(c.Layout().GetVideoWnd(i));
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread rotation([&] {
        while (!done) {
            // The lock lasts for one turn of the loop and is released at its end, which gives the
            // UI thread its chance between turns. The window calls below run while it is held.
            XAutoMutex frame(&c.Sync().FrameLock());
            for (int i = 0; i < 4; ++i) {
                CDlgVideo *w = reserved[size_t(i)];
                w->SetStreamId(uint16_t(8 * (10 + i)), false);
                (void)w->GetSourceId();
                (void)w->GetStreamId();
            }
            ++rounds;
        }
    });
    for (int n = 0; n < 200; ++n) {
        // The ids cycle through 48, 56 and 64, apart from the thread's stream ids 80 to 104, and
        // the swaps go round the four windows as 0-1, 1-2, 2-3, 3-0.
        c.Sync().UpdateVideoWnd(uint16_t(48 + 8 * (n % 3)));
        c.Layout().SwapVideoWnd(n % 4, (n + 1) % 4, &c.Sync().Current());
        c.PostPictures(n);
        QCoreApplication::processEvents();
        c.Sync().CloseVideoWndByMediaId(uint16_t(48 + 8 * (n % 3)));
    }
    // The 200 rounds could end before the thread has had much time, so the test waits for five
    // turns. Threads blocked on each other would show up as a hang in this test, not as a failed
    // comparison.
    while (rounds < 5)
        QThread::msleep(1);
    // Must be set before join, since the thread leaves its loop only when it sees the flag.
    done = true;
    rotation.join();
    EXPECT_GE(rounds.load(), 5);
}

// An opaque picture covers its output rectangle; the rest of the window is filled with the
// display mode's colour (the player's background when the aspect is kept, a light frame when
// the picture fills the window).
TEST_F(VideoWindowTest, TheWindowAroundThePictureIsFilledInTheModesColour)
{
    struct Case
    {
        UINT command;
        QColor margin;
    };
    const Case cases[] = {
        {IDM_VIDEO_KEEP169, ColorFromRef(g_SkinColors.clrPlayBack)},
        {IDM_VIDEO_FILL, ColorFromRef(0xE8E8E8)},
    };
    c.Sync().UpdateVideoWnd(16);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.command);
        window->OnMenuCommand(test.command);
        Post(16, 16, 3);
        // In fill mode the output starts at y 1, so the row above it is the 1-pixel frame; with
        // 16:9 kept it starts at y 38 and the row above belongs to the bar. QRect::right() is the
        // last column inside, 398 here, so the second sample lies at x 394. The expected hue is
        // (16 >> 3) * 47 = 94.
        const QRect out = window->GetOutputRect();
        const QImage shot = window->grab().toImage();
        // Above the picture, and inside it near its right edge (the picture's base colour).
        EXPECT_EQ(shot.pixel(out.center().x(), out.top() - 1), test.margin.rgb());
        EXPECT_EQ(shot.pixel(out.right() - 4, out.center().y()),
                  QColor::fromHsv((16 >> 3) * 47 % 360, 120, 200).rgb());
    }
}

// On the screen, the first picture after the placeholder replaces all of it: the bars and margins
// around the picture are drawn with it (later pictures repaint only their own rectangle). The
// picture has the shape the window expects before any arrives, so that it does not place the
// picture again.
TEST_F(VideoWindowTest, TheFirstPictureReplacesThePlaceholderOnTheScreen)
{
    QWidget *room = c.Room();
    room->show();
    c.Sync().UpdateVideoWnd(16);
    ASSERT_TRUE(TestSupport::WaitSettled(room));
    // Reads the pixels the room has really put in its backing store. grab() would paint the window
    // afresh and hide leftovers of the placeholder. The cast is valid only when the paint device
    // is a QImage, so any other device ends in an empty image and a failed expectation.
    const auto onScreen = [&] {
        QBackingStore *store = room->backingStore();
        EXPECT_TRUE(store && store->paintDevice()->devType() == QInternal::Image);
        if (!store || store->paintDevice()->devType() != QInternal::Image)
            return QImage();
        const QImage all = *static_cast<const QImage *>(store->paintDevice());
        return all.copy(QRect(window->mapTo(room, QPoint(0, 0)), window->size()))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QRect picture = window->GetPictureRect();
    ASSERT_GT(picture.top(), 2) << "the window's shape leaves bars above and below the picture";
    EXPECT_EQ(onScreen().pixelColor(picture.center().x(), picture.top() - 1),
              QColor(0xF8, 0xF8, 0xF8))
        << "the placeholder is on the screen";

    // 320 x 180 is 16:9, the shape assumed so far; Post's default of 320 x 240 would move the
    // picture rectangle and with it the rows sampled below.
    Post(16, 16, 3, QSize(320, 180));
    ASSERT_TRUE(TestSupport::WaitSettled(room));
    ASSERT_EQ(window->GetPictureRect(), picture);
    const QImage shown = onScreen();
    // A whole repaint serves as the reference. Both images are in the same format and size, so
    // comparing them covers every pixel, not just the two sampled rows.
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(shown.pixelColor(picture.center().x(), picture.top() - 1),
              ColorFromRef(g_SkinColors.clrPlayBack));
    EXPECT_EQ(shown.pixelColor(picture.center().x(), picture.bottom() + 1),
              ColorFromRef(g_SkinColors.clrPlayBack));
    EXPECT_TRUE(shown == drawn) << "the screen differs from a whole repaint of the window";
}

// A decoded picture (converted by the window as it paints) fills the output rectangle in its
// colours at that size; the window's current picture is the picture at its own size.
TEST_F(VideoWindowTest, ADecodedPictureIsPaintedAtTheSizeOfTheOutput)
{
    c.Sync().UpdateVideoWnd(16);
    window->OnMenuCommand(IDM_VIDEO_KEEP169);
    // The test keeps its own shared pointer because the frame is moved into the message, and
    // Converted() is read after painting.
    auto picture = std::make_shared<FakeVideoPicture>(QSize(176, 144));
    CVideoFrame frame;
    frame.mediaId = 16;
    frame.picture = picture;
    ::PostMessage(window->GetSafeHwnd(), WM_VIDEO_FRAME, 16, 0, MakeMessageData(std::move(frame)));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(window->HasFrame());
    const QRect out = window->GetOutputRect();
    const QImage shot = Picture::Save(window->grab().toImage(), "video-decoded-picture.png");
    // The samples sit in the middle of each quarter, away from the seams: for 398 x 223 the first
    // is (99, 55). Quarter is asked with the output's size, so a picture painted at 176 x 144 or
    // out of place would show wrong colours.
    const QSize size = out.size();
    for (const QPoint &at : {QPoint(size.width() / 4, size.height() / 4),
                             QPoint(size.width() * 3 / 4, size.height() / 4),
                             QPoint(size.width() / 4, size.height() * 3 / 4),
                             QPoint(size.width() * 3 / 4, size.height() * 3 / 4)})
        EXPECT_EQ(shot.pixelColor(out.topLeft() + at), FakeVideoPicture::Quarter(size, at.x(), at.y()));
    EXPECT_EQ(shot.pixel(out.center().x(), out.top() - 1),
              ColorFromRef(g_SkinColors.clrPlayBack).rgb());
    for (const QSize &converted : picture->Converted())
        EXPECT_EQ(converted, size);
    EXPECT_EQ(window->CurrentFrame().size(), QSize(176, 144));
    EXPECT_EQ(window->CurrentFrame().pixelColor(10, 10), QColor(Qt::red));
}

// A decoded picture that comes with its image at the output's size (converted where it was
// decoded) is painted from that image as it is; the window's picture (a snapshot's) is still the
// decoded one at its own size.
TEST_F(VideoWindowTest, APictureConvertedAtTheOutputsSizeIsOnlyCopied)
{
    c.Sync().UpdateVideoWnd(16);
    // The image must have exactly this size to be used without conversion. The 640 x 360 picture
    // is 16:9 as well, so its arrival leaves the rectangle unchanged.
    const QRect out = window->GetPictureRect();
    auto picture = std::make_shared<FakeVideoPicture>(QSize(640, 360));
    QImage converted(out.size(), QImage::Format_RGB32);
    converted.fill(Qt::magenta);
    CVideoFrame frame;
    frame.mediaId = 16;
    frame.image = converted;
    frame.picture = picture;
    ::PostMessage(window->GetSafeHwnd(), WM_VIDEO_FRAME, 16, 0, MakeMessageData(std::move(frame)));
    QCoreApplication::sendPostedEvents();
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(out.center()), QColor(Qt::magenta));
    // The two opposite corners show that the image covers the whole rectangle without an offset.
    EXPECT_EQ(shot.pixelColor(out.topLeft()), QColor(Qt::magenta));
    EXPECT_EQ(shot.pixelColor(out.bottomRight()), QColor(Qt::magenta));
    // Checked before CurrentFrame(), which must return a 640 x 360 picture and so cannot take it
    // from the smaller converted image.
    EXPECT_TRUE(picture->Converted().empty());
    EXPECT_EQ(window->CurrentFrame().size(), QSize(640, 360));
}
