/*
 * Drives a recording controller through starts, slice boundaries, stops and its own destruction,
 * and checks which slices reach the muxer, with which files, and what is reported afterwards. The
 * fixture replaces the clock, local time, free space and muxer launch, while the pictures and the
 * stream files are real. The usual order is start, wait for a picture, move the tick or stop, then
 * FinishSlices. Slices are finished in the background, so launches, reports and ini keys are
 * settled only after FinishSlices returns.
 */
#include "HeldMuxer.h"

#include "common/TestSupport.h"
#include "platform/Profile.h"
#include "record/RecordController.h"
#include "record/RecordFileNames.h"
#include "support/FakeRecordHost.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

namespace {

// One call of the launcher, kept in call order so a test can compare it with the slice it belongs
// to.
struct Launch
{
    QString program;
    QStringList arguments;
};

// A controller whose clock, local time, free space and muxer launches the test controls.
class RecordControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        m_options.recordFolder = m_dir.filePath("Rec");
        m_options.clientIniPath = m_dir.filePath("Client.ini");
        m_options.sliceMinutes = 1;
    }

    // Options must be set before this call, since they go to the constructor. The tick, the free
    // space and the launch result are read through this at each call, so a test may still change
    // them while recording.
    std::unique_ptr<XRecordController> make()
    {
        auto controller = std::make_unique<XRecordController>(m_host, m_options);
        controller->SetClock([this] { return m_tick; });
        // The time stands still, so every slice starts in the same second and its name must be
        // made unique by other means than the time.
        controller->SetNow([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        // The product is computed in 64 bits: the default 100000 MB is 104857600000 bytes, more
        // than 32 bits hold.
        controller->SetFreeBytes([this](const QString &) { return m_freeMb * 1024 * 1024; });
        // The call is noted before the result is returned, so a refused launch is counted too. The
        // list has no lock and is filled while slices are finished, so read it only after
        // FinishSlices.
        controller->SetMuxLauncher([this](const QString &program, const QStringList &args) {
            m_launches.push_back({program, args});
            return m_launchWorks;
        });
        return controller;
    }

    // Runs the event loop until the running slice holds a picture (grabbed on this thread):
    // only such a slice goes to the muxer.
    static bool waitForPicture(const XRecordController &controller)
    {
        return TestSupport::WaitFor([&] { return controller.SliceFramesEncoded() >= 1; }, 20000);
    }

    // Returns the argument that follows the given name: for "--fps", "10" it gives "10". A name
    // that is absent or stands last gives an empty string, so a comparison fails instead of
    // reading past the list.
    QString arg(const Launch &launch, const char *name) const
    {
        const int at = launch.arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < launch.arguments.size() ? launch.arguments[at + 1] : QString();
    }

    QTemporaryDir m_dir;
    FakeRecordHost m_host;
    XRecordController::Options m_options;
    // Milliseconds; with one-minute slices a boundary is due after each further 60000.
    std::uint32_t m_tick = 5000;
    qint64 m_freeMb = 100000;
    bool m_launchWorks = true;
    std::vector<Launch> m_launches;
};

} // namespace

TEST_F(RecordControllerTest, SlicesAreHandedOverEachWithItsOwnFiles)
{
    auto controller = make();
    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started)
        << qPrintable(controller->ErrorText());
    EXPECT_EQ(m_host.Attached() != nullptr, true);
    EXPECT_EQ(controller->CurrentFileName(), m_options.recordFolder + "/Rec_2024-03-05_140709.mp4");

    // 3.5 minutes with one-minute slices: three boundaries and the stop.
    ASSERT_TRUE(waitForPicture(*controller));
    // Boundaries fall at seconds 60, 120 and 180, and the stop comes 30 seconds into the fourth
    // slice. The other 207 timer calls must leave the running slice alone, or the counts of four
    // below would not hold.
    for (int second = 1; second <= 210; ++second) {
        m_tick += 1000;
        ASSERT_TRUE(controller->OnSliceTimer()) << qPrintable(controller->ErrorText());
        // The new slice needs its own picture before the next boundary or the stop; without one it
        // would be dropped and fewer than four launches would follow.
        if (second % 60 == 0) {
            ASSERT_TRUE(waitForPicture(*controller));
        }
    }
    controller->StopLocalRecordConf();
    EXPECT_FALSE(controller->IsRecording());
    // Waits until the stopped slices are handed over; the checks of the launches below depend on
    // it.
    ASSERT_TRUE(controller->FinishSlices()) << qPrintable(controller->ErrorText());
    EXPECT_EQ(m_host.Attached(), nullptr);
    EXPECT_EQ(m_host.Attaches(), 4);
    EXPECT_EQ(m_host.Detaches(), 4);

    ASSERT_EQ(m_launches.size(), 4u);
    QStringList mp4s;
    for (const Launch &launch : m_launches) {
        const QString mp4 = arg(launch, "--mp4");
        EXPECT_EQ(launch.program.section('/', -1), QStringLiteral("ROVO4Rarod"));
        EXPECT_EQ(arg(launch, "--h264"), RecordFileNames::H264PathFor(mp4));
        EXPECT_EQ(arg(launch, "--aac"), RecordFileNames::AacPathFor(mp4));
        EXPECT_EQ(arg(launch, "--fps"), QStringLiteral("10"));
        // Both streams are complete when the muxer is started.
        EXPECT_TRUE(QFileInfo::exists(arg(launch, "--h264")));
        EXPECT_TRUE(QFileInfo::exists(arg(launch, "--aac")));
        mp4s << mp4;
    }
    // Every slice started in the same second, yet none shares its files with another.
    mp4s.removeDuplicates();
    // A name used twice would have been removed above and leave fewer than four.
    EXPECT_EQ(mp4s.size(), 4);

    // The keys are overwritten by each slice, so after the recording they name the last one.
    const QString ini = m_options.clientIniPath;
    EXPECT_EQ(Profile::GetPrivateProfileString("MP4Record", "MP4Name", {}, ini), mp4s.last());
    EXPECT_EQ(Profile::GetPrivateProfileString("MP4Record", "H264Name", {}, ini),
              RecordFileNames::H264PathFor(mp4s.last()));
    EXPECT_EQ(Profile::GetPrivateProfileString("MP4Record", "AACName", {}, ini),
              RecordFileNames::AacPathFor(mp4s.last()));
    EXPECT_EQ(Profile::GetPrivateProfileInt("MP4Record", "FrameRate", 0, ini), 10);
}

TEST_F(RecordControllerTest, FailedStartReportsAndRunsNoMuxer)
{
    // Set before make() so that the controller starts with a codec library that does not exist.
    m_options.codecLibrary = m_dir.filePath("missing");
    auto controller = make();
    EXPECT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Failed);
    EXPECT_FALSE(controller->ErrorText().isEmpty());
    EXPECT_FALSE(controller->IsRecording());
    EXPECT_EQ(m_host.Attaches(), 0);
    // Stopping and finishing after a failed start must be harmless: nothing was begun, so
    // FinishSlices has no failure to tell.
    controller->StopLocalRecordConf();
    EXPECT_TRUE(controller->FinishSlices());
    EXPECT_TRUE(m_launches.empty());
}

TEST_F(RecordControllerTest, MuxerThatCannotStartIsReported)
{
    m_launchWorks = false;
    auto controller = make();
    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started);
    ASSERT_TRUE(waitForPicture(*controller));
    controller->StopLocalRecordConf();
    // The launcher's false comes back through FinishSlices, although the stop itself had already
    // returned.
    EXPECT_FALSE(controller->FinishSlices());
    EXPECT_FALSE(controller->ErrorText().isEmpty());
    ASSERT_EQ(m_launches.size(), 1u);
    // The streams stay for a later attempt.
    EXPECT_TRUE(QFileInfo::exists(arg(m_launches[0], "--h264")));
}

// A stopped slice is finished away from the caller: the next slice and the stop return while
// the muxer still holds the earlier one; the slices are reported in their order, and the
// recorder goes only once its last slice is finished.
TEST_F(RecordControllerTest, SlicesAreFinishedInOrderWithoutHoldingTheCaller)
{
    using Finished = std::tuple<QString, bool, bool>;  // MP4, handed over, recording ended
    // Declared before the controller, as is the list of reports, so both still exist when the
    // controller finishes its last slice during destruction.
    HeldMuxer muxer;
    std::vector<Finished> finished;
    auto controller = make();
    // Takes the place of the fixture's launcher, so m_launches stays empty in this test.
    controller->SetMuxLauncher(muxer.Launcher());
    controller->SetSliceFinished([&](const QString &mp4, bool handedOver, bool ended) {
        finished.emplace_back(mp4, handedOver, ended);
    });
    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started);
    const QString first = controller->CurrentFileName();
    ASSERT_TRUE(waitForPicture(*controller));
    // One jump over a whole slice length is enough for the next timer call to change slices.
    m_tick += 60000;
    ASSERT_TRUE(controller->OnSliceTimer()) << qPrintable(controller->ErrorText());
    const QString second = controller->CurrentFileName();
    ASSERT_NE(second, first);
    EXPECT_TRUE(controller->IsRecording());
    ASSERT_TRUE(waitForPicture(*controller));
    ASSERT_TRUE(muxer.WaitHeld(1));
    controller->StopLocalRecordConf();
    EXPECT_FALSE(controller->IsRecording());
    EXPECT_TRUE(controller->IsFinishingSlices());
    EXPECT_EQ(muxer.Returned(), 0);
    EXPECT_TRUE(finished.empty());

    // FinishSlices blocks this thread, so the releases must come from another one. The second
    // release waits until the second launch is held, which happens only after the first has
    // returned.
    std::thread release([&] {
        muxer.Release();
        muxer.WaitHeld(2);
        muxer.Release();
    });
    EXPECT_TRUE(controller->FinishSlices()) << qPrintable(controller->ErrorText());
    release.join();
    EXPECT_FALSE(controller->IsFinishingSlices());
    EXPECT_EQ(muxer.Held(), (QStringList{first, second}));
    // Only the slice ended by the stop carries the ended flag; the one cut off at the boundary
    // does not.
    EXPECT_EQ(finished,
              (std::vector<Finished>{{first, true, false}, {second, true, true}}));
    EXPECT_EQ(Profile::GetPrivateProfileString("MP4Record", "MP4Name", {}, m_options.clientIniPath),
              second);

    // Taken down while its last slice is held: it waits for that slice.
    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started);
    const QString third = controller->CurrentFileName();
    ASSERT_TRUE(waitForPicture(*controller));
    // The pause gives the destruction below time to reach its wait. If reset() did not wait, it
    // would return before the release and the count of returned launches would still be 2.
    std::thread late([&] {
        muxer.WaitHeld(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        muxer.Release();
    });
    // The recording is still running here, so the destruction has to stop it as well as finish its
    // slice.
    controller.reset();
    EXPECT_EQ(muxer.Returned(), 3);
    late.join();
    // value(2) gives an empty string when fewer than three launches were held, so the check fails
    // without an invalid access.
    EXPECT_EQ(muxer.Held().value(2), third);
    EXPECT_TRUE(QFileInfo::exists(RecordFileNames::H264PathFor(third)));
    EXPECT_TRUE(QFileInfo::exists(RecordFileNames::AacPathFor(third)));
}

// A slice paused before its first picture (here: the thread that grabs it never got to) is no
// recording: no muxer, no files, no report, no keys; the slice after it records as always.
TEST_F(RecordControllerTest, SliceWithoutPictureLeavesNothing)
{
    std::vector<QString> finished;
    auto controller = make();
    controller->SetSliceFinished([&](const QString &mp4, bool, bool) { finished.push_back(mp4); });
    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started);
    const QString empty = controller->CurrentFileName();
    // No event loop has run since the start, so no picture could be grabbed for this slice.
    controller->StopLocalRecordConf();
    ASSERT_TRUE(controller->FinishSlices()) << qPrintable(controller->ErrorText());
    EXPECT_TRUE(m_launches.empty());
    EXPECT_TRUE(finished.empty());
    for (const QString &file : {empty, RecordFileNames::H264PathFor(empty),
                                RecordFileNames::AacPathFor(empty)})
        EXPECT_FALSE(QFileInfo::exists(file)) << qPrintable(file);
    EXPECT_TRUE(Profile::GetPrivateProfileString("MP4Record", "MP4Name", {},
                                                 m_options.clientIniPath)
                    .isEmpty());

    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started);
    const QString next = controller->CurrentFileName();
    ASSERT_TRUE(waitForPicture(*controller));
    controller->StopLocalRecordConf();
    ASSERT_TRUE(controller->FinishSlices()) << qPrintable(controller->ErrorText());
    ASSERT_EQ(m_launches.size(), 1u);
    EXPECT_EQ(arg(m_launches[0], "--mp4"), next);
    EXPECT_TRUE(QFileInfo::exists(arg(m_launches[0], "--h264")));
    EXPECT_TRUE(QFileInfo::exists(arg(m_launches[0], "--aac")));
    EXPECT_EQ(finished, std::vector<QString>{next});
    EXPECT_EQ(Profile::GetPrivateProfileString("MP4Record", "MP4Name", {}, m_options.clientIniPath),
              next);
}

namespace {

// A free space in MB with the state and the recording status expected after the disk check.
struct DiskCase
{
    qint64 freeMb;
    XRecordController::DiskState state;
    bool stillRecording;
};

// The fixture derives from the plain test class, so the parameter is added through
// WithParamInterface.
class RecordDisk : public RecordControllerTest, public ::testing::WithParamInterface<DiskCase>
{
};

} // namespace

TEST_P(RecordDisk, LowSpaceWarnsAndTooLittleStopsOnce)
{
    const DiskCase &c = GetParam();
    auto controller = make();
    ASSERT_EQ(controller->StartLocalRecord(), XRecordController::StartResult::Started);
    ASSERT_TRUE(waitForPicture(*controller));
    // Lowered only after the start, which still saw plenty of space.
    m_freeMb = c.freeMb;
    EXPECT_EQ(controller->CheckRecordDisk(), c.state);
    EXPECT_EQ(controller->IsRecording(), c.stillRecording);
    // In the exhausted case the disk check has already ended the recording, so this second stop
    // must not hand the slice over again.
    controller->StopLocalRecordConf();
    controller->FinishSlices();
    // One hand-over, whether the disk check or the stop ended the slice.
    EXPECT_EQ(m_launches.size(), 1u);
}

// Values on both sides of each limit: 1023 MB stops the recording, 1024 to 3095 only warns, and
// from 3096 there is enough.
INSTANTIATE_TEST_SUITE_P(
    RecordController, RecordDisk,
    ::testing::Values(DiskCase{1023, XRecordController::DiskState::Exhausted, false},
                      DiskCase{1024, XRecordController::DiskState::Low, true},
                      DiskCase{3095, XRecordController::DiskState::Low, true},
                      DiskCase{3096, XRecordController::DiskState::Enough, true}));

TEST(RecordControllerCpu, ReadsTheProcessor)
{
    // Starts at 0, so the check below passes only if the call has written a count.
    std::uint32_t count = 0;
    std::uint32_t mhz = 0;
    XRecordController::ReadCpuSpeed(count, mhz);
    EXPECT_GE(count, 1u);
}
