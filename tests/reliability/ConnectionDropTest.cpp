#include "ReliabilityRoom.h"

#include "common/TestSupport.h"
#include "record/RecordFileNames.h"
#include "support/MediaTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

using namespace Reliability;

namespace {

constexpr int kDrops = 100;
// The local recording runs through every drop: each drop stops it and hands its slice to be
// finished and muxed off the room's thread, and the reconnect starts the next slice.
constexpr int kRecordedDrops = kDrops;
// The reconnect dialog's pause between log-ins once it exists; the first drop waits the
// dialog's own pause, since the dialog is made then.
constexpr int kRetryMs = 20;
// The room's layout menu command for sixteen windows.
constexpr QByteArrayView kSixteenWindowsCommand = "32859";

// What the room shows: who is in the participant panel, the layout with its windows, the
// floor as the panel shows it on Alice's and Carol's rows, and the shared document's page strip
// with its tabs.
struct RoomState
{
    QByteArray users;
    QByteArray windows;
    QByteArray alice;
    QByteArray carol;
    QByteArray document;

    bool operator==(const RoomState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const RoomState &s)
{
    return out << "users=[" << s.users.constData() << "] windows=[" << s.windows.constData()
               << "] alice=[" << s.alice.constData() << "] carol=[" << s.carol.constData()
               << "] document=[" << s.document.constData() << "]";
}

// The picture part of a document view's signature (its red count follows).
QByteArray PageBits(const QByteArray &signature)
{
    return signature.left(signature.indexOf(' '));
}

// The MP4 file named by the driver's "record" answer, "recording=1 file=<path>".
QString SliceFile(const QByteArray &record)
{
    const qsizetype at = record.indexOf("file=");
    return at < 0 ? QString() : QString::fromUtf8(record.mid(at + 5));
}

class ConnectionDropTest : public ReliabilityRoomTest
{
protected:
    RoomState Read()
    {
        QList<QByteArray> users = m_client.Ask("users").split(';');
        std::sort(users.begin(), users.end());
        return {users.join(';'), m_client.Ask("windows"),
                m_client.Ask("panel-user " + QByteArray::number(kAlice)),
                m_client.Ask("panel-user " + QByteArray::number(kCarol)),
                m_client.Ask("doc-strip")};
    }

    // The state once it is `wanted`, or the last one read within timeoutMs.
    RoomState WaitState(const RoomState &wanted, int timeoutMs)
    {
        const auto deadline = Now() + std::chrono::milliseconds(timeoutMs);
        RoomState state = Read();
        while (!(state == wanted) && Now() < deadline && m_client.Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = Read();
        }
        return state;
    }
};

} // namespace

// The server's connection drops and comes back a hundred times during a room in which a
// participant joined, another holds the floor, the chair chose sixteen windows, shares a
// document turned to its third page and records the room locally: each drop is noticed, the
// client logs in again by itself, the room shows what it showed before, and a participant who
// enters after the drops is shown the document on that page. The recording pauses with each
// drop and goes on in a slice of its own after it; every slice ends as one whole MP4 file (or,
// when a drop came before its first picture, leaves no file at all) and the record folder
// holds nothing else.
TEST_F(ConnectionDropTest, EveryDropReconnectsAndTheRoomIsAsBefore)
{
    const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ASSERT_EQ(m_control->Join(kConf, kCarol, QStringLiteral("Carol"), 1), 0);
    ASSERT_EQ(m_control->GrantFloor(kConf, kAlice), 0);
    EXPECT_EQ(m_client.Ask("layout " + kSixteenWindowsCommand.toByteArray()), "done");
    ASSERT_EQ(m_client.Ask("doc-open " + pdf.toUtf8()), "done");
    ASSERT_TRUE(m_client.WaitFor("doc-view", [](const QByteArray &v) { return v != "none"; },
                                 15000));
    ASSERT_EQ(m_client.Ask("doc-page 3"), "done");
    ASSERT_TRUE(m_client.WaitFor("users",
                                 [](const QByteArray &u) { return u.contains(":Carol"); }, 10000));
    ASSERT_TRUE(m_client.WaitFor("panel-user " + QByteArray::number(kAlice),
                                 [](const QByteArray &p) { return !p.startsWith("speak=0 "); },
                                 10000));
    ASSERT_TRUE(m_client.WaitFor(
        "doc-strip", [](const QByteArray &s) { return s.startsWith("page=3 count=/ 5 tabs=1 "); },
        10000));
    const QByteArray page = PageBits(Settled("doc-view"));

    ASSERT_EQ(m_client.Ask("record-start"), "done");
    QByteArray record;
    ASSERT_TRUE(m_client.WaitFor(
        "record", [](const QByteArray &r) { return r.startsWith("recording=1 file="); }, 10000,
        &record))
        << record.constData();
    std::set<QString> slices{SliceFile(record)};
    const QString recordFolder = QFileInfo(SliceFile(record)).absolutePath();
    ASSERT_TRUE(recordFolder.startsWith(m_folder.path())) << qPrintable(recordFolder);

    Settled("windows", 500);
    const RoomState before = Read();
    ASSERT_TRUE(before.windows.startsWith("split=5 ")) << before;
    ASSERT_TRUE(before.windows.contains(QByteArray::number(kAlice) + "@")) << before;
    ASSERT_TRUE(before.carol.contains("trees=1")) << before;

    const auto start = Now();
    for (int drop = 1; drop <= kDrops; ++drop) {
        SCOPED_TRACE(testing::Message() << "drop " << drop);
        ASSERT_EQ(m_control->DropConnection(), 0);
        ASSERT_EQ(WaitAnswer("connection", "lost=1 enabled=0", 20000), "lost=1 enabled=0");
        if (drop == 1) {
            ASSERT_EQ(m_client.Ask("retry-ms " + QByteArray::number(kRetryMs)), "done");
        }
        ASSERT_EQ(m_control->RestoreConnection(), 0);
        ASSERT_EQ(WaitAnswer("connection", "lost=0 enabled=1", 30000), "lost=0 enabled=1");
        ASSERT_EQ(m_control->SessionCount(kConf), 1);
        ASSERT_EQ(WaitState(before, 30000), before);
        if (drop > kRecordedDrops)
            continue;
        // The recording goes on in a new slice. Its name differs from the slice before the
        // drop; a slice that a drop ended before its first picture left no file, and a later
        // slice of the same second may take its name.
        const QString last = SliceFile(record);
        ASSERT_TRUE(m_client.WaitFor("record",
                                     [&](const QByteArray &r) {
                                         return r.startsWith("recording=1 ")
                                                && SliceFile(r) != last;
                                     },
                                     30000, &record))
            << record.constData();
        slices.insert(SliceFile(record));
        if (drop == kRecordedDrops) {
            ASSERT_EQ(m_client.Ask("record-stop"), "done");
            EXPECT_TRUE(m_client.Ask("record").startsWith("recording=0 "));
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Now() - start).count();
    std::printf("%d drops in %lld s\n", kDrops, static_cast<long long>(seconds));
    EXPECT_EQ(PageBits(m_client.Ask("doc-view")), page);

    // The conference still has the document open on that page: a participant who enters now
    // is shown it.
    ClientProcess newcomer;
    ASSERT_TRUE(newcomer.Start(
        m_folder.filePath(QStringLiteral("newcomer")), m_server.Port(),
        QStringLiteral("ip=127.0.0.1&name=user&pwd=user123&confid=10001&type=0")));
    QByteArray shown;
    EXPECT_TRUE(newcomer.WaitFor("doc-view",
                                 [&](const QByteArray &v) { return PageBits(v) == page; },
                                 ClientProcess::kReadyMs, &shown))
        << shown.constData() << newcomer.ErrorOutput().constData();
    newcomer.Kill();
    EXPECT_FALSE(newcomer.ErrorOutput().contains("AddressSanitizer"));
    EXPECT_FALSE(newcomer.ErrorOutput().contains("runtime error"));

    // Each slice's muxer runs on its own: it is done when both of its stream files are gone,
    // the MP4 file there first. A slice without a picture is no recording: the recorder
    // removes its stream files and makes no MP4 of it.
    const auto settled = [](const QString &mp4) {
        return !QFileInfo::exists(RecordFileNames::H264PathFor(mp4))
               && !QFileInfo::exists(RecordFileNames::AacPathFor(mp4));
    };
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return std::all_of(slices.begin(), slices.end(), settled); }, 120000));
    std::vector<QString> recorded;
    std::copy_if(slices.begin(), slices.end(), std::back_inserter(recorded),
                 [](const QString &mp4) { return QFileInfo::exists(mp4); });
    // The recording made pictures: its first slice ran while the room stood still before the
    // drops.
    EXPECT_FALSE(recorded.empty()) << "no slice holds a picture";
    QStringList extra;
    for (const QString &name : QDir(recordFolder).entryList(QDir::Files | QDir::Dirs
                                                            | QDir::NoDotAndDotDot)) {
        if (!slices.count(QDir(recordFolder).filePath(name)))
            extra << name;
    }
    EXPECT_TRUE(extra.isEmpty()) << "beside the slices' MP4 files: " << qPrintable(extra.join(' '));
    for (const QString &mp4 : recorded) {
        SCOPED_TRACE(mp4.toStdString());
        bool whole = false;
        const std::vector<MediaTest::ProbedStream> streams = MediaTest::Probe(mp4, nullptr, 0,
                                                                              &whole);
        EXPECT_TRUE(whole);
        // The screen's video, and the conference's sound when anyone's sound reached the
        // recorder (nobody here sends any).
        ASSERT_FALSE(streams.empty());
        EXPECT_TRUE(std::any_of(streams.begin(), streams.end(),
                                [](const MediaTest::ProbedStream &s) { return s.codec == "h264"; }));
        for (const MediaTest::ProbedStream &stream : streams) {
            EXPECT_TRUE(stream.codec == "h264" || stream.codec == "aac") << qPrintable(stream.codec);
            EXPECT_GT(stream.duration, 0) << qPrintable(stream.codec);
            EXPECT_GT(stream.frames, 0) << qPrintable(stream.codec);
        }
    }
}
