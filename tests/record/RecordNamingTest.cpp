/*
 * Checks two sets of pure rules a recording relies on: how its file names are formed, and which
 * bit rate and frame rate are chosen for a processor. Stream names are derived from the MP4 name
 * alone, while a new MP4 name also depends on what the folder already holds and on the previous
 * slice's name. Tables of cases cover the stream names and the quality.
 */
#include "record/RecordFileNames.h"
#include "record/RecordQuality.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An MP4 path and the two stream paths expected from it.
struct StreamNameCase
{
    const char *mp4;
    const char *h264;
    const char *aac;
};

class StreamNames : public ::testing::TestWithParam<StreamNameCase>
{
};

} // namespace

TEST_P(StreamNames, OnlyTheExtensionIsReplaced)
{
    const StreamNameCase &c = GetParam();
    EXPECT_EQ(RecordFileNames::H264PathFor(QString::fromUtf8(c.mp4)), QString::fromUtf8(c.h264));
    EXPECT_EQ(RecordFileNames::AacPathFor(QString::fromUtf8(c.mp4)), QString::fromUtf8(c.aac));
}

// Only a final extension is replaced, in either case: a folder called videos.mp4 keeps its name,
// x.mp4.mp4 loses just the last part, and a name without an extension gets one appended.
INSTANTIATE_TEST_SUITE_P(
    RecordFileNames, StreamNames,
    ::testing::Values(
        StreamNameCase{"/rec/Rec_2024-01-01_101010.mp4", "/rec/Rec_2024-01-01_101010.h264",
                       "/rec/Rec_2024-01-01_101010.aac"},
        StreamNameCase{"/home/a/videos.mp4/Rec_1.mp4", "/home/a/videos.mp4/Rec_1.h264",
                       "/home/a/videos.mp4/Rec_1.aac"},
        StreamNameCase{"/rec/x.mp4.mp4", "/rec/x.mp4.h264", "/rec/x.mp4.aac"},
        StreamNameCase{"/rec/UPPER.MP4", "/rec/UPPER.h264", "/rec/UPPER.aac"},
        StreamNameCase{"/rec/noext", "/rec/noext.h264", "/rec/noext.aac"}));

TEST(RecordFileNamesTest, SliceNamesCarryTheStartTime)
{
    QTemporaryDir dir;
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(RecordFileNames::NewMp4Path(dir.path(), start),
              dir.path() + "/Rec_2024-03-05_140709.mp4");
    // A folder given with a trailing slash must not lead to a double slash.
    EXPECT_EQ(RecordFileNames::NewMp4Path(dir.path() + "/", start),
              dir.path() + "/Rec_2024-03-05_140709.mp4");
}

TEST(RecordFileNamesTest, SlicesStartedInOneSecondGetDifferentNames)
{
    QTemporaryDir dir;
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString first = RecordFileNames::NewMp4Path(dir.path(), start);
    // The previous slice's name is taken even before any of its files exists.
    const QString second = RecordFileNames::NewMp4Path(dir.path(), start, first);
    EXPECT_EQ(second, dir.path() + "/Rec_2024-03-05_140709_2.mp4");
    // A slice whose MP4 is not made yet still holds its name through its stream files.
    QFile(RecordFileNames::AacPathFor(second)).open(QIODevice::WriteOnly);
    // The temporary QFile closes at once and leaves an empty file, which is enough to take a name.
    // The plain name is now taken by an MP4 and _2 by an AAC file, so the next free one is _3.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(RecordFileNames::NewMp4Path(dir.path(), start, second),
              dir.path() + "/Rec_2024-03-05_140709_3.mp4");
}

namespace {

// Processor speed and count, followed by the quality expected for them.
struct QualityCase
{
    std::uint32_t mhz;
    std::uint32_t cpus;
    std::uint32_t bitRate;
    std::uint16_t frameRate;
};

class Quality : public ::testing::TestWithParam<QualityCase>
{
};

} // namespace

TEST_P(Quality, ChosenFromTheProcessor)
{
    const QualityCase &c = GetParam();
    const RecordQuality q = ChooseRecordQuality(c.mhz, c.cpus);
    EXPECT_EQ(q.bitRate, c.bitRate);
    EXPECT_EQ(q.frameRate, c.frameRate);
}

// With four processors the frame rate goes from 7 at 2000 MHz to 8 at 2001, so the limit itself
// belongs to the lower step. The count matters too: 3500 MHz on two processors gets less than 3001
// on four. A speed of 0 still yields a usable quality.
INSTANTIATE_TEST_SUITE_P(RecordQuality, Quality,
                         ::testing::Values(QualityCase{0, 8, 512000, 10},
                                           QualityCase{3500, 2, 384000, 6},
                                           QualityCase{2000, 4, 384000, 7},
                                           QualityCase{2001, 4, 384000, 8},
                                           QualityCase{2400, 4, 384000, 8},
                                           QualityCase{3001, 4, 768000, 10},
                                           QualityCase{3200, 4, 768000, 10}));
