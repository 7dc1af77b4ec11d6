// The media library stand-in renders the loopback participants' test pictures into windows:
// the pictures arrive on the UI thread through the render target and move.
#include "LoopbackService.h"

#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/IMediaChannel.h"
#include "interfaces/IVideoRenderer.h"
#include "media/VideoMessages.h"
#include "media/VideoRenderTarget.h"
#include "media/VideoRenderView.h"
#include "media/XMediaManager.h"
#include "platform/WindowMessage.h"

#include <QGridLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// TakeFrame answers whether it kept a picture, and FramesTaken counts the kept ones alone: of the
// four pictures offered below, one passes.
TEST(VideoRenderTarget, KeepsOnlyPicturesOfItsSource)
{
    CVideoRenderTarget target;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(target.TakeFrame(CVideoFrame::OfImage(image, 1000)));   // no source yet
    target.SetSourceId(1000);
    EXPECT_FALSE(target.TakeFrame(CVideoFrame::OfImage(image, 1008)));   // a pre-roll
    EXPECT_TRUE(target.TakeFrame(CVideoFrame::OfImage(image, 1000)));
    // The id matches but the image is null. Refusing it leaves the red picture in place for the
    // painting below.
    EXPECT_FALSE(target.TakeFrame(CVideoFrame::OfImage(QImage(), 1000)));
    EXPECT_EQ(target.FramesTaken(), 1u);

    // Starting from blue shows that Paint did the colouring. The 8 x 8 picture would reach only
    // pixel 7 unscaled, so red at (15,15) means it was stretched over all 16 x 16.
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(Qt::blue);
    {
        QPainter painter(&canvas);
        target.Paint(painter, canvas.rect());
    }
    EXPECT_EQ(canvas.pixelColor(15, 15), QColor(Qt::red));   // scaled over the client area

    // A new source id drops the old source's picture at once. Without a picture Paint still fills
    // its rectangle, with black; otherwise red from the first painting would remain at (3,3).
    target.SetSourceId(1008);
    EXPECT_FALSE(target.HasFrame());
    {
        QPainter painter(&canvas);
        target.Paint(painter, canvas.rect());
    }
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::black));
}

// At most two pictures may be on their way to one window. No event loop runs between the three
// posts, so the first two stay queued and the third is refused and counted as dropped.
TEST(VideoFramePoster, AWindowThatIsBehindGetsNoMorePictures)
{
    CVideoRenderView view;
    view.RenderTarget().SetSourceId(5);
    CVideoFramePoster poster;
    QImage image(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(poster.PostFrame(view.GetSafeHwnd(), 5, image, {}));
    EXPECT_TRUE(poster.PostFrame(view.GetSafeHwnd(), 5, image, {}));
    EXPECT_FALSE(poster.PostFrame(view.GetSafeHwnd(), 5, image, {}));
    EXPECT_EQ(poster.DroppedFrames(), 1u);
    // Waiting runs the event loop, which delivers the two queued pictures. That makes room again,
    // and the next post succeeds.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return view.RenderTarget().FramesTaken() == 2; }));
    EXPECT_TRUE(poster.PostFrame(view.GetSafeHwnd(), 5, image, {}));
    EXPECT_TRUE(poster.PostNotify(view.GetSafeHwnd(), WM_VIDEO_ARRIVED, 5, 0));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return view.ArrivedId() == 5; }));
}

// Logs a manager in as user 2000 with the loopback service's default scenario loaded. The ini
// files live in a temporary folder and g_AppInfo is saved, so later tests find the settings
// unchanged.
class StandInRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first Instance() call reads the settings into g_AppInfo; made after the change of
        // mode below, it would undo it.
        CConfigManger::Instance();
        m_saved = g_AppInfo;
        g_AppInfo.bVideoCapMode = 1;
        ASSERT_TRUE(LoopbackService::Instance().LoadScenario(
            LoopbackService::DefaultScenarioPath()));
        m_media = std::make_unique<XMediaManager>(
            CMediaLibrary::Load(QString()),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        ASSERT_TRUE(m_media->Library().IsLoaded()) << qPrintable(m_media->Library().ErrorString());
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        m_media->StartVideoCapture();
        m_media->Login(2000, "127.0.0.1", 9000, 0, 0);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the manager goes while the scenario is still
        // loaded, and the settings come back last.
        m_media.reset();
        LoopbackService::Instance().Reset();
        g_AppInfo = m_saved;
    }

    AppSettings m_saved;
    QTemporaryDir m_dir;
    std::unique_ptr<XMediaManager> m_media;
};

// The simulated participants of the default scenario and the own test camera, one window each:
// every window gets its video-arrived notice and pictures, and the pictures move.
TEST_F(StandInRenderTest, ParticipantsPicturesMove)
{
    // Three participants and the own user 2000. A media id is user id plus channel, so each of
    // these is somebody's channel 0.
    const std::vector<std::uint16_t> ids = {1000, 1008, 1016, 2000};
    QWidget room;
    room.setWindowTitle(QStringLiteral("Loopback room"));
    auto *grid = new QGridLayout(&room);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    std::vector<CVideoRenderView *> views;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto *view = new CVideoRenderView(&room);
        view->setFixedSize(320, 180);
        view->RenderTarget().SetSourceId(ids[i]);
        grid->addWidget(view, int(i / 2), int(i % 2));
        views.push_back(view);
    }
    room.show();

    for (std::size_t i = 0; i < ids.size(); ++i) {
        IMediaChannel *channel = m_media->GetVideoSource(ids[i]);
        ASSERT_NE(channel, nullptr);
        // Render ties the source to the window and names the message that announces its video. The
        // renderer is asked for only afterwards, and is gone once rendering stops.
        ASSERT_EQ(channel->Render(ids[i], 0, 0, views[i]->GetSafeHwnd(), WM_VIDEO_ARRIVED), 1);
        IVideoRenderer *renderer = m_media->GetMediaPlayer(ids[i]);
        ASSERT_NE(renderer, nullptr);
        renderer->SetDisplayRect(0, 0, 320, 180);
    }
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (views[i]->ArrivedId() != ids[i] || views[i]->RenderTarget().FramesTaken() < 3)
                return false;
        }
        return true;
    }));
    std::vector<QImage> first;
    for (CVideoRenderView *view : views)
        first.push_back(view->RenderTarget().Frame());
    const QImage before = Picture::Shot(room, QStringLiteral("media-loopback-room-1.png"));
    // Each view shows its participant's moving picture in its own quarter.
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_TRUE(Picture::ShowsVideo(before, Picture::RectIn(views[i], &room))) << ids[i];

    const std::uint64_t taken = views[0]->RenderTarget().FramesTaken();
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return views[0]->RenderTarget().FramesTaken() >= taken + 5; }));
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_NE(views[i]->RenderTarget().Frame(), first[i]) << ids[i];
    const QImage after = Picture::Shot(room, QStringLiteral("media-loopback-room-2.png"));
    EXPECT_NE(before, after);
    EXPECT_EQ(views[0]->RenderTarget().Frame().size(), QSize(320, 180));

    // A snapshot writes the current picture; stopping ends the pictures.
    const QString snapshot = m_dir.filePath(QStringLiteral("snap.bmp"));
    // Snapshot takes the path as UTF-16. The pointer refers to the string's own storage, so the
    // string has to live through the call.
    EXPECT_EQ(m_media->GetMediaPlayer(1008)->Snapshot(
                  reinterpret_cast<const char16_t *>(snapshot.utf16())),
              1);
    EXPECT_FALSE(QImage(snapshot).isNull());
    for (std::uint16_t id : ids)
        EXPECT_EQ(m_media->GetVideoSource(id)->StopRender(id), 1);
    EXPECT_EQ(m_media->GetMediaPlayer(1000), nullptr);
}

} // namespace
