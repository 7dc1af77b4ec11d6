#include "common/TestSupport.h"
#include "record/RecordCapture.h"
#include "support/MediaTestSupport.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct GeometryCase
{
    QSize screen;
    QSize capture;
    QPoint offset;
    QSize target;
};

class Geometry : public ::testing::TestWithParam<GeometryCase>
{
};

} // namespace

TEST_P(Geometry, CaptureAreaAndTargetFollowTheScreen)
{
    const GeometryCase &c = GetParam();
    const CaptureGeometry g = CRecordCapture::ComputeGeometry(c.screen, QSize(1920, 1080));
    EXPECT_EQ(g.capture, c.capture);
    EXPECT_EQ(g.offset, c.offset);
    EXPECT_EQ(g.target, c.target);
}

INSTANTIATE_TEST_SUITE_P(
    RecordCapture, Geometry,
    ::testing::Values(
        GeometryCase{{1920, 1080}, {1920, 1080}, {0, 0}, {1920, 1080}},
        GeometryCase{{1366, 768}, {1360, 768}, {3, 0}, {1360, 768}},
        GeometryCase{{2560, 1080}, {2560, 1080}, {0, 0}, {1920, 1080}},
        GeometryCase{{3440, 1440}, {3440, 1440}, {0, 0}, {1920, 1080}},
        GeometryCase{{1021, 767}, {1016, 760}, {2, 3}, {1016, 760}}));

TEST(RecordCaptureTest, MissingLibraryFailsClearlyAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("v.h264");
    CRecordCapture capture;
    capture.SetLibraryFiles(dir.filePath("no-such-codec"), dir.filePath("no-such-image"));
    EXPECT_FALSE(capture.Start(file, 512000, 10, 1920, 1080));
    EXPECT_FALSE(capture.ErrorText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(RecordCaptureTest, UnsupportedSettingsAreRefused)
{
    QTemporaryDir dir;
    CRecordCapture capture;
    EXPECT_FALSE(capture.Start(dir.filePath("a.h264"), 512000, 0, 1920, 1080));
    EXPECT_FALSE(capture.Start(dir.filePath("b.h264"), 512000, 10, 1921, 1080));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.h264")));
}

// Without X11 the screen is read through Qt, whose screens and pixmaps belong to the
// application's thread: the grab thread asks that thread, so nothing is grabbed while it does
// not run its event loop, and a stop ends a grab that waits for it.
TEST(RecordCaptureTest, QtGrabsOnTheApplicationsThread)
{
    QTemporaryDir dir;
    CRecordCapture capture;
    ASSERT_TRUE(capture.Start(dir.filePath("screen.h264"), 512000, 10, 1920, 1080))
        << qPrintable(capture.ErrorText());
    QThread::msleep(300);
    EXPECT_EQ(capture.FramesGrabbed(), 0u);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return capture.FramesGrabbed() >= 1u; }, 10000));
    QThread::msleep(300);       // the grab thread waits for this thread again
    EXPECT_TRUE(capture.Stop());
}

TEST(RecordCaptureTest, EveryGrabbedPictureReachesTheStream)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("screen.h264");
    CRecordCapture capture;
    ASSERT_TRUE(capture.Start(file, 512000, 10, 1920, 1080)) << qPrintable(capture.ErrorText());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(capture.Geometry().target.width(), screen.width() - screen.width() % 8);
    // A loaded machine grabs late: wait for three pictures rather than for a fixed time (the
    // pictures are taken through Qt on this thread, which must run its event loop meanwhile).
    TestSupport::WaitFor([&] { return capture.FramesGrabbed() >= 3u; }, 10000);
    ASSERT_TRUE(capture.Stop());
    ASSERT_GE(capture.FramesGrabbed(), 3u);
    EXPECT_GE(capture.FramesEncoded(), capture.FramesGrabbed());

    const QByteArray bytes = TestSupport::ReadFile(file);
    ASSERT_GT(bytes.size(), 4);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x00\x00\x00\x01", 4)));
    const auto streams = MediaTest::Probe(file, "h264", 10);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, QStringLiteral("h264"));
    EXPECT_EQ(streams[0].frames, std::int64_t(capture.FramesEncoded()));
}

// A busy machine takes pictures late (the application's thread answers late, the encoder holds
// the pool): a frame whose moment passed without a picture shows the picture before it, so the
// stream lasts as long as the recording ran and keeps pace with the sound, which is timed by
// the clock. The test's clock moves only by hand and this thread answers a grab only while it
// runs its event loop.
TEST(RecordCaptureTest, FramesWithoutAPictureShowThePictureBefore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("screen.h264");
    std::atomic<std::uint32_t> now = 5000;
    CRecordCapture capture;
    capture.SetClock([&] { return now.load(); });
    ASSERT_TRUE(capture.Start(file, 512000, 10, 1920, 1080)) << qPrintable(capture.ErrorText());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return capture.FramesGrabbed() >= 1u; }, 10000));

    // A second passes before the next picture comes, and another without one before the
    // pictures are stopped; the stream ends there, however late the stop finishes it.
    now += 1000;
    ASSERT_TRUE(TestSupport::WaitFor([&] { return capture.FramesGrabbed() >= 2u; }, 10000));
    now += 1000;
    capture.StopGrab();
    now += 3000;
    ASSERT_TRUE(capture.Stop());
    EXPECT_EQ(capture.FramesGrabbed(), 2u);
    // 2 s at 10 frames a second: frames 0 to 20, the last one due at the stop.
    EXPECT_EQ(capture.FramesEncoded(), 21u);
    const auto streams = MediaTest::Probe(file, "h264", 10);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].frames, 21);
}
