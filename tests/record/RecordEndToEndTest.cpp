#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "record/RecordController.h"
#include "record/RecordFileNames.h"
#include "support/FakeRecordHost.h"
#include "support/MediaTestSupport.h"
#include "support/RecordTestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

// Records two short slices of the screen with a tone as the conference audio, lets the real
// muxer program join each, and probes the MP4 files.
TEST(RecordEndToEndTest, TwoSlicesBecomeTwoPlayableMp4Files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFileInfo::exists(Paths::ExecutableDir() + "ROVO4Rarod"));
    FakeRecordHost host(true);
    XRecordController::Options options;
    options.recordFolder = dir.filePath("Rec");
    options.clientIniPath = dir.filePath("Client.ini");
    options.sliceMinutes = 1;
    XRecordController controller(host, options);
    std::uint32_t tick = 0;
    controller.SetClock([&] { return tick; });

    QStringList files;
    // Each slice's time: at least from its start's return to its stop's call, at most from its
    // start's call to the end of its finishing.
    std::vector<double> shortest;
    std::vector<double> longest;
    QElapsedTimer first;
    first.start();
    ASSERT_EQ(controller.StartLocalRecord(), XRecordController::StartResult::Started)
        << qPrintable(controller.ErrorText());
    QElapsedTimer firstStarted;
    firstStarted.start();
    files << controller.CurrentFileName();
    ASSERT_TRUE(RecordTest::RecordUntilPicture(controller, 1500));
    tick += 60000;
    shortest.push_back(firstStarted.elapsed() / 1000.0);
    QElapsedTimer second;
    second.start();
    ASSERT_TRUE(controller.OnSliceTimer()) << qPrintable(controller.ErrorText());
    // The first slice is finished while the second one records.
    ASSERT_TRUE(controller.FinishSlices()) << qPrintable(controller.ErrorText());
    longest.push_back(first.elapsed() / 1000.0);
    QElapsedTimer secondStarted;
    secondStarted.start();
    files << controller.CurrentFileName();
    ASSERT_TRUE(RecordTest::RecordUntilPicture(controller, 1200));
    shortest.push_back(secondStarted.elapsed() / 1000.0);
    controller.StopLocalRecordConf();
    ASSERT_TRUE(controller.FinishSlices()) << qPrintable(controller.ErrorText());
    longest.push_back(second.elapsed() / 1000.0);
    ASSERT_NE(files[0], files[1]);

    for (int i = 0; i < 2; ++i) {
        const QString mp4 = files[i];
        // The muxer runs on its own; it is done when the MP4 is there and both sources are gone
        // (it removes them one after the other).
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] {
                return QFileInfo::exists(mp4)
                       && !QFileInfo::exists(RecordFileNames::H264PathFor(mp4))
                       && !QFileInfo::exists(RecordFileNames::AacPathFor(mp4));
            },
            30000))
            << qPrintable(mp4) << (QFileInfo::exists(mp4) ? " is there" : " is missing")
            << "; its sources "
            << (QFileInfo::exists(RecordFileNames::H264PathFor(mp4)) ? "stay" : "are gone");
        EXPECT_FALSE(QFileInfo::exists(mp4 + ".part"));

        const auto streams = MediaTest::Probe(mp4);
        ASSERT_EQ(streams.size(), 2u) << qPrintable(mp4);
        const auto &video = streams[0].codec == "h264" ? streams[0] : streams[1];
        const auto &audio = streams[0].codec == "aac" ? streams[0] : streams[1];
        EXPECT_EQ(video.codec, QStringLiteral("h264"));
        EXPECT_EQ(audio.codec, QStringLiteral("aac"));
        EXPECT_NEAR(video.frameRate, 10.0, 0.01);
        // Neither slice holds more than its own time; on a loaded machine the grabber may
        // start late, so a slice may come out up to a second short, never empty.
        for (const auto *stream : {&video, &audio}) {
            EXPECT_LT(stream->duration, longest[i] + 0.5) << "slice " << i;
            EXPECT_GT(stream->duration, shortest[i] - 1.0) << "slice " << i;
        }
    }
}
