// Start-up benchmark: how long the client takes from its start to its first window drawn on the
// screen, and how much memory it has held at most by then, side by side with an empty Qt
// Widgets window program built with the same flags (emptywindow); and the client started
// straight into a room by its command line, to the room window drawn. Both programs are
// measured from outside and alike: started as a shell starts a program (posix_spawn), timed by
// an X client of this program that watches the screen (see CXWindowWatcher for what "drawn"
// means), frozen at that moment for their peak resident memory and their UI thread's CPU time,
// then killed. And the client started the same way into a room of four participants whose
// layout shows four video windows (the loopback service's scenario FourVideoRoom.json beside
// this program, which the client is given in QV_LOOPBACK_SCENARIO), until their four pictures
// are drawn, for its peak memory then and five seconds later, when the room has run with them
// for a while. The four starts take turns, round after round, on the same display (an X server
// without a window manager: run under xvfb-run). The start to the log-in window is also given
// round by round, as the ratio to that round's empty window.
//
//   startbench [--rounds N] [--client FILE] [--empty FILE] [--against FILE]
//
// --against FILE compares two builds of the client instead: each round starts the client, the
// other build FILE (the two taking turns at going first) and the empty window, each to its first
// window drawn, and the results give both builds' ratios to the same empty windows and the
// client's time less the other build's, round by round. Differences of a millisecond or two get
// lost between whole runs, whose empty windows move by more.
//
// Prints the rounds, then result lines (tab-separated):
//   RESULT name unit ours_min ours_median ours_max ref_min ref_median ref_max ratio goal

#include "SpawnedProgram.h"
#include "XWindowWatcher.h"

#include "../common/BenchFigures.h"

#include <QColor>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace {

// The client's command line that logs in to the loopback service it carries and enters a room.
constexpr const char *kRoomCommandLine = "ip=127.0.0.1&name=user&pwd=user123&confid=10001&type=0";
// The room with four videos is measured again once it has run with them for this long: the
// start-up work it leaves to threads of their own (coders being loaded) has then come in, and
// what its first seconds with the videos take.
constexpr int kSettleMs = 5000;
// The scenario of the room with four videos, beside this program.
constexpr const char *kFourVideoScenario = "FourVideoRoom.json";
// The room window's role (its title is the log-in window's too).
constexpr const char *kRoomRole = "room";

constexpr long long kDeadlineNs = 60'000'000'000LL;

struct Sample
{
    double ms = 0;
    double mib = 0;
    double mappedMs = 0;
    double cpuMs = 0;       // the UI thread's CPU time by then
    QByteArray title;
    QByteArray role;
    QSize size;
    double settledMib = 0;  // a room's peak memory a while after its pictures showed
};

// The pictures of participants of the loopback service (their moving test pictures) in
// `pixels`: most of each picture is its background, one dark colour of middling saturation (a
// value of 90 and a saturation of 120 out of 255) whose hue tells the participant apart, which
// nothing of the room's own skin has. Counted on every fourth pixel of every fourth line, with
// room for the picture's round trip through YUV; a participant's picture shows where his
// background covers at least two fifths of the drawing, or of a picture of kPictureSize when
// the drawing shows several. Participants are told apart by their hue in eighths of the
// circle (the benchmark's own scenario gives its four participants hues a quarter apart).
constexpr QSize kPictureSize(160, 90);

std::vector<int> ParticipantPictures(const QImage &pixels)
{
    std::map<int, int> matching;
    int sampled = 0;
    for (int y = 0; y < pixels.height(); y += 4) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); x += 4, ++sampled) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const int high = std::max({r, g, b});
            const int low = std::min({r, g, b});
            if (high >= 70 && high <= 110 && (high - low) * 100 >= high * 30
                && (high - low) * 100 <= high * 65) {
                ++matching[(QColor(r, g, b).hsvHue() + 22) / 45 % 8];
            }
        }
    }
    const int smallest = (kPictureSize.width() / 4) * (kPictureSize.height() / 4);
    std::vector<int> hues;
    for (const auto &[hue, count] : matching) {
        if (count * 10 >= std::min(sampled, smallest) * 4)
            hues.push_back(hue);
    }
    return hues;
}

// One start of `program` until a window that `wanted` accepts is drawn; false (with the reason
// printed) when none was. With `picture`, then also until `pictures` different participants'
// pictures have been drawn into that window, with its peak memory then and `settleMs` later.
bool RunOnce(CXWindowWatcher &watcher, const QByteArray &program,
             const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
             const CXWindowWatcher::Filter &wanted, Sample &sample, Sample *picture = nullptr,
             int pictures = 1, int settleMs = 0)
{
    watcher.Reset();
    CSpawnedProgram process(program, arguments, environment);
    if (!process.IsStarted()) {
        std::fprintf(stderr, "%s does not start\n", program.constData());
        return false;
    }
    const std::optional<CXWindowWatcher::Drawn> drawn = watcher.WaitForDrawn(
        wanted, [&process] { return process.IsRunning(); },
        process.StartedNs() + kDeadlineNs);
    if (!drawn) {
        std::fprintf(stderr, "%s drew no window of the kind wanted (%s)\n", program.constData(),
                     process.IsRunning() ? "still running" : "it ended");
        return false;
    }
    process.Freeze();
    sample.ms = double(drawn->ns - process.StartedNs()) / 1e6;
    sample.mappedMs = double(drawn->mappedNs - process.StartedNs()) / 1e6;
    sample.mib = process.PeakResidentMiB();
    sample.cpuMs = process.MainThreadCpuMs();
    sample.title = drawn->title;
    sample.role = drawn->role;
    sample.size = drawn->size;
    if (sample.mib <= 0)
        return false;
    if (!picture)
        return true;

    process.Thaw();
    const long long shown = watcher.WaitForPictures(
        *drawn, kPictureSize, ParticipantPictures, pictures,
        [&process] { return process.IsRunning(); }, process.StartedNs() + kDeadlineNs);
    if (!shown) {
        std::fprintf(stderr, "%s showed fewer than %d participants' pictures\n",
                     program.constData(), pictures);
        return false;
    }
    process.Freeze();
    *picture = sample;
    picture->ms = double(shown - process.StartedNs()) / 1e6;
    picture->mib = process.PeakResidentMiB();
    if (picture->mib <= 0)
        return false;
    if (settleMs <= 0)
        return true;
    process.Thaw();
    if (!watcher.WatchUntil([&process] { return process.IsRunning(); },
                            shown + settleMs * 1'000'000LL)) {
        std::fprintf(stderr, "%s ended in the room\n", program.constData());
        return false;
    }
    process.Freeze();
    picture->settledMib = process.PeakResidentMiB();
    return picture->settledMib > 0;
}

// A start that failed is told with the end of the client's own log, which says what it did
// instead (a command line that could not be carried out goes back to the log-in window).
void PrintClientLog(const QString &dataDir)
{
    constexpr int kLines = 40;
    QDirIterator files(dataDir, {QStringLiteral("*.log")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        std::fprintf(stderr, "--- the end of %s\n", qPrintable(file.fileName()));
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - kLines); i < lines.size(); ++i)
            std::fprintf(stderr, "%s\n", lines[i].constData());
    }
}

void PrintResult(const char *name, const char *unit, const std::vector<double> &ours,
                 const std::vector<double> &reference, const char *goal)
{
    const Bench::Spread empty = Bench::Summarise(reference);
    Bench::PrintResult(name, unit, Bench::Summarise(ours), &empty, goal, 1);
}

void PrintSample(const char *what, const Sample &sample)
{
    std::printf("  %-22s %7.1f ms (mapped at %7.1f, UI thread's CPU %5.1f ms) %6.1f MiB"
                "  \"%s\" %s %dx%d\n",
                what, sample.ms, sample.mappedMs, sample.cpuMs, sample.mib,
                sample.title.constData(), sample.role.isEmpty() ? "-" : sample.role.constData(),
                sample.size.width(), sample.size.height());
}

// A program's first window of any kind.
bool AnyWindow(const CXWindowWatcher::Drawn &)
{
    return true;
}

// A round's starts, each with what it was.
void PrintRound(int round, std::initializer_list<std::pair<const char *, const Sample &>> samples)
{
    std::printf("round %2d:\n", round);
    for (const auto &[what, sample] : samples)
        PrintSample(what, sample);
    std::fflush(stdout);
}

// The rounds of --against: the client and the other build to their first windows, with the
// empty window as the yardstick of each round.
int CompareClients(CXWindowWatcher &watcher, const QByteArray &client, const QByteArray &other,
                   const QByteArray &empty, const QList<QByteArray> &environment,
                   const QString &dataDir, int rounds)
{
    std::vector<double> clientMs, otherMs, emptyMs, differenceMs;
    for (int round = 0; round <= rounds; ++round) {
        Sample ours, theirs, reference;
        const bool otherFirst = round % 2 == 1;
        Sample &first = otherFirst ? theirs : ours;
        Sample &second = otherFirst ? ours : theirs;
        if (!RunOnce(watcher, otherFirst ? other : client, {}, environment, AnyWindow, first)
            || !RunOnce(watcher, otherFirst ? client : other, {}, environment, AnyWindow, second)
            || !RunOnce(watcher, empty, {}, environment, AnyWindow, reference)) {
            PrintClientLog(dataDir);
            return 1;
        }
        if (round == 0)
            continue;
        PrintRound(round, {{"client, first window", ours},
                           {"other, first window", theirs},
                           {"empty window", reference}});
        clientMs.push_back(ours.ms);
        otherMs.push_back(theirs.ms);
        emptyMs.push_back(reference.ms);
        differenceMs.push_back(ours.ms - theirs.ms);
    }
    PrintResult("client: start to first window drawn", "ms", clientMs, emptyMs, "-");
    PrintResult("other build: start to first window drawn", "ms", otherMs, emptyMs, "-");
    Bench::PrintResult("client less the other build, round by round", "ms",
                       Bench::Summarise(differenceMs), nullptr, "-", 1);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QString client = dir + QStringLiteral("/QVClient");
    QString empty = dir + QStringLiteral("/emptywindow");
    QString against;
    int rounds = 15;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--client"))
            client = args[++i];
        else if (args[i] == QLatin1String("--empty"))
            empty = args[++i];
        else if (args[i] == QLatin1String("--against"))
            against = args[++i];
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "startbench needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    CXWindowWatcher watcher;
    if (!watcher.IsConnected()) {
        std::fprintf(stderr, "startbench cannot watch the X display (no DAMAGE extension?)\n");
        return 2;
    }

    // A user of its own, so that nothing of the person running it is read or changed; the first
    // (uncounted) round makes its data folder, as any first start does.
    QTemporaryDir data;
    QTemporaryDir runtime;
    QProcessEnvironment settings = QProcessEnvironment::systemEnvironment();
    settings.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    settings.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    settings.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QList<QByteArray> environment;
    for (const QString &entry : settings.toStringList())
        environment.append(entry.toLocal8Bit());
    const QString scenario = dir + QLatin1Char('/') + QLatin1String(kFourVideoScenario);
    if (!QFileInfo::exists(scenario)) {
        std::fprintf(stderr, "startbench misses its scenario %s\n", qPrintable(scenario));
        return 2;
    }
    QList<QByteArray> fourVideoEnvironment = environment;
    fourVideoEnvironment.append("QV_LOOPBACK_SCENARIO=" + scenario.toLocal8Bit());

    const QByteArray clientFile = QFileInfo(client).absoluteFilePath().toLocal8Bit();
    const QByteArray emptyFile = QFileInfo(empty).absoluteFilePath().toLocal8Bit();
    if (!against.isEmpty()) {
        const QByteArray otherFile = QFileInfo(against).absoluteFilePath().toLocal8Bit();
        return CompareClients(watcher, clientFile, otherFile, emptyFile, environment,
                              data.path(), rounds);
    }
    const CXWindowWatcher::Filter roomWindow = [](const CXWindowWatcher::Drawn &window) {
        return window.role == kRoomRole;
    };

    std::vector<double> clientMs, clientMib, emptyMs, emptyMib, roomMs, roomMib, pictureMs,
        pictureMib, fourMs, fourMib, fourSettledMib, clientCpu, emptyCpu, roomCpu, ratios;
    for (int round = 0; round <= rounds; ++round) {
        Sample ours, reference, room, picture, fourRoom, four;
        if (!RunOnce(watcher, clientFile, {}, environment, AnyWindow, ours)
            || !RunOnce(watcher, emptyFile, {}, environment, AnyWindow, reference)
            || !RunOnce(watcher, clientFile, {kRoomCommandLine}, environment, roomWindow, room,
                        &picture)
            || !RunOnce(watcher, clientFile, {kRoomCommandLine}, fourVideoEnvironment,
                        roomWindow, fourRoom, &four, 4, kSettleMs)) {
            PrintClientLog(data.path());
            return 1;
        }
        if (round == 0)
            continue;
        PrintRound(round, {{"client, first window", ours},
                           {"empty window", reference},
                           {"client, room window", room},
                           {"client, first picture", picture},
                           {"client, four pictures", four}});
        clientMs.push_back(ours.ms);
        clientMib.push_back(ours.mib);
        emptyMs.push_back(reference.ms);
        emptyMib.push_back(reference.mib);
        roomMs.push_back(room.ms);
        roomMib.push_back(room.mib);
        pictureMs.push_back(picture.ms);
        pictureMib.push_back(picture.mib);
        fourMs.push_back(four.ms);
        fourMib.push_back(four.mib);
        fourSettledMib.push_back(four.settledMib);
        ratios.push_back(reference.ms > 0 ? ours.ms / reference.ms : 0);
        clientCpu.push_back(ours.cpuMs);
        emptyCpu.push_back(reference.cpuMs);
        roomCpu.push_back(room.cpuMs);
    }
    PrintResult("start to log-in window drawn", "ms", clientMs, emptyMs, "<= 1.5");
    Bench::PrintRounds("start to log-in window drawn, each round's ratio to its empty window",
                       ratios);
    PrintResult("peak memory at log-in window", "MiB", clientMib, emptyMib, "<= 1.75");
    PrintResult("UI thread's CPU time to log-in window drawn", "ms", clientCpu, emptyCpu, "-");
    PrintResult("start by command line to room window drawn", "ms", roomMs, emptyMs, "<= 2.5");
    PrintResult("peak memory at room window drawn", "MiB", roomMib, emptyMib, "-");
    PrintResult("UI thread's CPU time by command line to room window drawn", "ms", roomCpu,
                emptyCpu, "-");
    PrintResult("start by command line to first participant picture", "ms", pictureMs, emptyMs,
                "-");
    PrintResult("peak memory at first participant picture", "MiB", pictureMib, emptyMib, "-");
    PrintResult("start by command line to a room's four participant pictures", "ms", fourMs,
                emptyMs, "-");
    PrintResult("peak memory in the room with four videos, as their pictures show", "MiB",
                fourMib, emptyMib, "-");
    PrintResult("peak memory in the room with four videos, 5 s after their pictures show", "MiB",
                fourSettledMib, emptyMib, "<= 2.5");
    return 0;
}
