// A crowd arrives in the room and leaves it again: 1,000 participants join the open conference of
// the loopback service and each sends one chat line. The room controller drains the command queue
// as the room's timer does (XMainFrame::PollCsCommands) with the room window open on the X server
// (offscreen without one), logging as the program logs: in slices, the event loop having its turn
// between two (after a slice that left commands waiting, the room's timer comes back with a zero
// interval, once the event loop has served what came meanwhile). The drain's time runs from its
// first slice to the end of its last. While the drain runs, a thread of its own posts a message to
// a window of the UI thread; it must be served before the drain ends.
//
// The drain leaves work to the event loop (laying out, lists filled when the room is idle): the
// UI thread's CPU time is counted from the drain's start over the second after it, less the
// room's steady cost of a second: the median of several settled seconds before the burst and
// after it (each stretch of settled seconds starts once the tip that told of the last burst has
// slid away). The room costs more a second with the crowd than without it (the crowd's video
// windows receive and show pictures), so the same is also given less the seconds after it alone.
// The longest single stretch of work on the UI thread (one slice of the drain, one turn of the
// event loop between two slices, or after the drain one turn between two waits) is noted: its
// time as the user waits it, and the UI thread's own CPU time in it. The two differ by the time
// the thread did not run: waiting (for the X server's answer to a request), preempted by other
// work (the LOAD workers), or, on a virtual machine, its processor held back by the host (neither
// shows); each round prints how often the thread waited and was preempted in it.
//
// Each round then has the crowd leave, join again without chat lines and leave again, each burst
// drained and counted the same way: leaving is set against joining alone.
//
//   confbench [--rounds N] [--seconds N]
//       rounds 1..50 (default 11); settled seconds measured before and after each burst
//       (1..10, default 3)
//
// With BENCH_LOAD=<n> in the environment (scripts/bench.sh sets it while it runs stress-ng with
// n workers beside the benchmark) the figures are named as measured under that load, and the
// goal of the UI thread's CPU is the one for a loaded machine.
//
// Prints one RESULT line per figure (see tools/benchmarks.list) and ends with 1 when a round
// failed (a participant missing, the message not served in time).

#include "LoopbackService.h"

#include "../common/BenchFigures.h"

#include "app/CoreGlobals.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "foundation/LogConfig.h"
#include "interfaces/CsCommandQueue.h"
#include "interfaces/ModuleLoader.h"
#include "media/XMediaManager.h"
#include "platform/WndCore.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kConf = 10001;
constexpr int kCrowd = 1000;
constexpr uint16_t kFirstId = 20000;     // clear of the scenario's own participants
constexpr UINT kPing = WM_USER + 1;
constexpr double kGoalMs = 10.0;
constexpr double kLoadedGoalMs = 14.0;  // the UI thread's CPU with half the cores kept busy
constexpr double kStretchGoalMs = 8.0;
constexpr double kLeavingGoal = 1.5;    // leaving against joining, the UI thread's CPU
constexpr int kAfterMs = 1000;      // the event loop's time counted after the drain
constexpr int kSliceGapMs = 0;      // the room's timer after a slice that left commands
constexpr int kTipGoneMs = 10000;   // the longest wait for the leaving's tip to go

using Clock = std::chrono::steady_clock;

// A window of the UI thread that notes when it served the message.
class Responder final : public CWndT<QObject>
{
public:
    Responder()
    {
        OnMessage(kPing, [this](const Message &) {
            servedAt = Clock::now();
            served = true;
            return LRESULT(0);
        });
    }
    bool served = false;
    Clock::time_point servedAt{};
};

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// How often the UI thread has given up its processor to wait (for the X server's answer, a lock),
// and how often the scheduler has taken it while the thread could run.
struct Switches
{
    long waits = 0;
    long preemptions = 0;

    static Switches Now()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {usage.ru_nvcsw, usage.ru_nivcsw};
    }
    Switches operator-(const Switches &earlier) const
    {
        return {waits - earlier.waits, preemptions - earlier.preemptions};
    }
};

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A stretch of the UI thread's work: its time as the user waits it, the thread's own CPU in it,
// and the switches away from the thread meanwhile.
struct Stretch
{
    double ms = 0;
    double cpuMs = 0;
    Switches switches;
};

// The longest stretches of a burst: by their time (with that one's CPU), and by their CPU.
struct Longest
{
    Stretch byTime;
    double cpuMs = 0;

    void Note(const Stretch &stretch)
    {
        if (stretch.ms > byTime.ms)
            byTime = stretch;
        cpuMs = std::max(cpuMs, stretch.cpuMs);
    }
    void Note(const Longest &other)
    {
        Note(other.byTime);
        cpuMs = std::max(cpuMs, other.cpuMs);
    }
};

// Times a stretch from its construction.
class StretchTimer
{
public:
    Stretch Elapsed() const
    {
        return {Ms(Clock::now() - m_start), ThreadCpuMs() - m_cpu, Switches::Now() - m_switches};
    }

private:
    Clock::time_point m_start = Clock::now();
    double m_cpu = ThreadCpuMs();
    Switches m_switches = Switches::Now();
};

// The longest turn of the UI thread's event loop between two waits, while it watches.
class StretchWatch final : public QObject
{
public:
    StretchWatch()
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::awake, this,
                [this] { m_turn.emplace(); }, Qt::DirectConnection);
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_turn)
                m_longest.Note(m_turn->Elapsed());
            m_turn.reset();
        }, Qt::DirectConnection);
    }
    void Reset()
    {
        m_longest = {};
        m_turn.reset();
    }
    const Longest &Get() const { return m_longest; }

private:
    std::optional<StretchTimer> m_turn;
    Longest m_longest;
};

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The shipped scenario without the open conference's script and loop, so that nothing but the
// crowd reaches the queue while the drain is timed.
bool LoadQuietScenario()
{
    QFile file(LoopbackService::DefaultScenarioPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray conferences = root.value(QStringLiteral("conferences")).toArray();
    for (qsizetype i = 0; i < conferences.size(); ++i) {
        QJsonObject conference = conferences[i].toObject();
        if (uint32_t(conference.value(QStringLiteral("id")).toInteger()) != kConf)
            continue;
        conference.remove(QStringLiteral("script"));
        conference.remove(QStringLiteral("loop"));
        conferences[i] = conference;
    }
    root.insert(QStringLiteral("conferences"), conferences);
    return LoopbackService::Instance().LoadScenarioJson(QJsonDocument(root).toJson());
}

uint16_t CrowdId(int i)
{
    return uint16_t(kFirstId + 8 * i);
}

void QueueCrowd(bool chatLines)
{
    LoopbackService &service = LoopbackService::Instance();
    for (int i = 0; i < kCrowd; ++i) {
        Loopback::Participant p;
        p.userId = CrowdId(i);
        p.name = QStringLiteral("Guest %1").arg(i + 1);
        service.Join(kConf, p);
    }
    if (chatLines) {
        for (int i = 0; i < kCrowd; ++i)
            service.SendChat(kConf, CrowdId(i), 0,
                             QStringLiteral("Hello from guest %1.").arg(i + 1));
    }
    service.WaitIdle(0);
}

void QueueLeaving()
{
    LoopbackService &service = LoopbackService::Instance();
    for (int i = 0; i < kCrowd; ++i)
        service.Leave(kConf, CrowdId(i));
    service.WaitIdle(0);
}

double Median(std::vector<double> values)
{
    return Bench::Summarise(std::move(values)).median;
}

// One burst drained as the room's timer drains it.
struct Drain
{
    int result = 0;
    std::size_t queued = 0;
    int sliceCount = 0;
    double wallMs = 0;
    double cpuMs = 0;           // the UI thread's, in the drain
    Longest slices;
    Longest turns;              // of the event loop between two slices
    double countedMs = 0;       // the UI thread's CPU from the drain's start over the second after
    Longest loop;               // the turns of the event loop in that second
    Clock::time_point end;      // of the drain's last slice

    Longest All() const
    {
        Longest all = slices;
        all.Note(turns);
        all.Note(loop);
        return all;
    }
};

class Bursts
{
public:
    Bursts(XMainFrame &frame, CQVClientDlg &room, CsCommandQueue &queue, int seconds)
        : m_frame(frame), m_room(room), m_queue(queue), m_seconds(seconds)
    {
    }

    // The queued burst drained, then the second after it counted.
    Drain Run()
    {
        Drain drain;
        drain.queued = m_queue.Size();
        const double cpu0 = ThreadCpuMs();
        const auto start = Clock::now();
        for (;;) {
            const StretchTimer slice;
            drain.result = m_frame.PollCsCommands();
            drain.slices.Note(slice.Elapsed());
            ++drain.sliceCount;
            if (drain.result <= 0)
                break;
            // The room's timer comes back at once: the turn between two slices does not wait,
            // so the dispatcher's wake-ups do not bound it; it is timed whole.
            const StretchTimer turn;
            RunEventLoop(kSliceGapMs);
            drain.turns.Note(turn.Elapsed());
        }
        drain.end = Clock::now();
        drain.wallMs = Ms(drain.end - start);
        drain.cpuMs = ThreadCpuMs() - cpu0;
        m_stretches.Reset();
        RunEventLoop(kAfterMs);
        drain.countedMs = ThreadCpuMs() - cpu0;
        drain.loop = m_stretches.Get();
        return drain;
    }

    // The room settled: once the last burst's tip has slid away (it holds for two seconds),
    // the UI thread's CPU of each of the next seconds.
    std::vector<double> Settled()
    {
        QElapsedTimer tipWait;
        tipWait.start();
        while (m_room.GetTipsOwner().GetTip() && tipWait.elapsed() < kTipGoneMs)
            RunEventLoop(50);
        std::vector<double> seconds;
        for (int i = 0; i < m_seconds; ++i) {
            const double cpu0 = ThreadCpuMs();
            RunEventLoop(kAfterMs);
            seconds.push_back(ThreadCpuMs() - cpu0);
        }
        return seconds;
    }

private:
    XMainFrame &m_frame;
    CQVClientDlg &m_room;
    CsCommandQueue &m_queue;
    int m_seconds;
    StretchWatch m_stretches;
};

// What a burst left to the event loop beyond the room's steady cost: the counted CPU less the
// median of the settled seconds before and after it.
double WithWhatItLeaves(const Drain &drain, const std::vector<double> &before,
                        const std::vector<double> &after)
{
    std::vector<double> steady = before;
    steady.insert(steady.end(), after.begin(), after.end());
    return drain.countedMs - Median(steady);
}

int Run(int rounds, int seconds, int load)
{
    CConfigManger &config = CConfigManger::Instance();
    QvLog::Configure(config.GetDataDir());
    if (!LoadQuietScenario()) {
        std::fprintf(stderr, "confbench: the scenario did not load\n");
        return 1;
    }
    ModuleLoader loader(ModuleKind::CsManager, QString());
    ModuleObject<ICsManager> cs = CreateModuleObject<ICsManager>(loader);
    if (!cs) {
        std::fprintf(stderr, "confbench: no conference-server library\n");
        return 1;
    }
    XMediaManager media;
    auto frame = std::make_unique<XMainFrame>(
        std::make_unique<XConfManager>(std::move(cs), nullptr), XMainFrameScreenShare::Load());
    frame->SetMediaManager(&media);
    g_pdlgMain = frame.get();

    std::vector<ST_SERVER_ADDR> servers;
    LoopbackService::Instance().DsServerList(kConf, servers);
    frame->SetConfLogin(QStringLiteral("user"), QStringLiteral("user123"), 0);
    if (!servers.empty())
        frame->SetServerParams(&servers.front());
    uint16_t detail = 0;
    if (servers.empty() || frame->LoginCS(kConf, &detail, 0) != 0
        || !frame->OpenRoom(kConf, QStringLiteral("Open conference"))) {
        std::fprintf(stderr, "confbench: could not enter the room\n");
        return 1;
    }
    CQVClientDlg *room = frame->GetRoomWindow();
    CDlgUserList *list = room ? room->GetUserList() : nullptr;
    CsCommandQueue *queue = frame->GetConfManager()->GetCommandQueue();
    if (!list || !queue) {
        std::fprintf(stderr, "confbench: the room has no user list or command queue\n");
        return 1;
    }
    // The room settles: its first drains, layout and paints.
    RunEventLoop(1500);
    const int present = list->UserCount();

    Responder responder;
    Bursts bursts(*frame, *room, *queue, seconds);
    std::vector<double> drainMs, answerMs, cpuMs, longestMs, longestCpuMs, ownLongestMs;
    std::vector<double> loopLongestMs, quietMs, settledMs, againstAfterMs;
    std::vector<double> joinCpu, joinLeftMs, leaveCpu, leaveLeftMs, leaveLongestMs;
    int failures = 0;
    const auto check = [&](int round, const char *what, const Drain &drain, int expected,
                           std::size_t least) {
        const int users = list->UserCount();
        if (drain.result == 0 && users == expected && drain.queued >= least)
            return true;
        std::fprintf(stderr, "confbench: round %d, %s: drain %d, %d users of %d, %zu queued\n",
                     round, what, drain.result, users, expected, drain.queued);
        ++failures;
        return false;
    };
    std::vector<double> quiet = bursts.Settled();
    for (int round = 1; round <= rounds; ++round) {
        // 1,000 joins and 1,000 chat lines in one burst.
        QueueCrowd(true);
        responder.served = false;
        // Half-way through the queue, "another thread" asks the window something. It looks at
        // the queue every 20 µs (a few commands' time; looking without a pause would contend
        // for the queue's lock with every command the drain takes). A message posted while two
        // or more commands still wait must be served before the drain ends (the drain looks for
        // messages after every command); one posted later may miss it and is not counted.
        const std::size_t queued = queue->Size();
        std::atomic<bool> draining{true};
        Clock::time_point posted{};
        std::size_t waitingAtPost = 0;
        std::thread asker([&] {
            while (draining.load() && queue->Size() > queued / 2)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            posted = Clock::now();
            ::PostMessage(responder.GetSafeHwnd(), kPing);
            // Counted after the post: the commands that still wait once the message is there.
            waitingAtPost = queue->Size();
        });
        const Drain crowd = bursts.Run();
        draining.store(false);
        asker.join();
        // The message may be served in the second after the drain: whether it was in the
        // drain is read from when it was served.
        const bool servedInDrain = responder.served && responder.servedAt <= crowd.end;
        const bool postedInTime = waitingAtPost >= 2;
        if (!servedInDrain && !postedInTime)
            std::fprintf(stderr, "round %d: the message came after the drain's last look (%zu)\n",
                         round, waitingAtPost);
        if (!servedInDrain && postedInTime) {
            std::fprintf(stderr, "confbench: round %d: the message was not served in the drain\n",
                         round);
            ++failures;
        }
        check(round, "1,000 joining with chat lines", crowd, present + kCrowd, 2 * kCrowd);
        const std::vector<double> settled = bursts.Settled();
        drainMs.push_back(crowd.wallMs);
        cpuMs.push_back(WithWhatItLeaves(crowd, quiet, settled));
        const Longest longest = crowd.All();
        longestMs.push_back(longest.byTime.ms);
        longestCpuMs.push_back(longest.byTime.cpuMs);
        ownLongestMs.push_back(longest.cpuMs);
        loopLongestMs.push_back(crowd.loop.byTime.ms);
        quietMs.push_back(Median(quiet));
        settledMs.push_back(Median(settled));
        againstAfterMs.push_back(crowd.countedMs - settledMs.back());
        if (servedInDrain)
            answerMs.push_back(
                std::chrono::duration<double, std::milli>(responder.servedAt - posted).count());

        // The crowd leaves, comes back without chat lines and leaves again.
        QueueLeaving();
        const Drain leaving = bursts.Run();
        check(round, "1,000 leaving", leaving, present, kCrowd);
        const std::vector<double> gone = bursts.Settled();
        QueueCrowd(false);
        const Drain joining = bursts.Run();
        check(round, "1,000 joining", joining, present + kCrowd, kCrowd);
        const std::vector<double> back = bursts.Settled();
        QueueLeaving();
        const Drain leavingAgain = bursts.Run();
        check(round, "1,000 leaving again", leavingAgain, present, kCrowd);
        quiet = bursts.Settled();

        joinCpu.push_back(joining.cpuMs);
        joinLeftMs.push_back(WithWhatItLeaves(joining, gone, back));
        const auto noteLeaving = [&](const Drain &drain, const std::vector<double> &before,
                                     const std::vector<double> &after) {
            leaveCpu.push_back(drain.cpuMs);
            leaveLeftMs.push_back(WithWhatItLeaves(drain, before, after));
            leaveLongestMs.push_back(drain.All().byTime.ms);
        };
        noteLeaving(leaving, settled, gone);
        noteLeaving(leavingAgain, back, quiet);
        std::fprintf(stderr,
                     "round %d: %.2f ms (%.2f ms of CPU), %zu commands in %d slices (longest "
                     "%.2f ms, event loop between them %.2f ms); with what it left to the event "
                     "loop %.2f ms of the UI thread's CPU (%.2f counted, the room's settled "
                     "second %.2f ms before, %.2f after), longest stretch %.2f ms of which the "
                     "UI thread ran %.2f ms, waited %ld and was preempted %ld times (of the event "
                     "loop after it %.2f ms; the most CPU in one stretch %.2f ms); 1,000 joining "
                     "%.2f ms of CPU in the drain (%.2f with what it left), 1,000 leaving %.2f "
                     "and %.2f (%.2f and %.2f)\n",
                     round, crowd.wallMs, crowd.cpuMs, crowd.queued, crowd.sliceCount,
                     crowd.slices.byTime.ms, crowd.turns.byTime.ms, cpuMs.back(),
                     crowd.countedMs, quietMs.back(), settledMs.back(), longestMs.back(),
                     longestCpuMs.back(), longest.byTime.switches.waits,
                     longest.byTime.switches.preemptions, crowd.loop.byTime.ms,
                     ownLongestMs.back(), joining.cpuMs, joinLeftMs.back(), leaving.cpuMs,
                     leavingAgain.cpuMs, leaveLeftMs[leaveLeftMs.size() - 2], leaveLeftMs.back());
    }

    // Under load the figures are named so, and the UI thread's CPU has the loaded goal.
    const std::string under =
        load > 0 ? ", with stress-ng on " + std::to_string(load) + " cores" : std::string();
    char goal[32];
    std::snprintf(goal, sizeof(goal), "<= %g", load > 0 ? kLoadedGoalMs : kGoalMs);
    char drainGoal[32];
    std::snprintf(drainGoal, sizeof(drainGoal), "<= %g", kGoalMs);
    char stretchGoal[32];
    std::snprintf(stretchGoal, sizeof(stretchGoal), "max <= %g", kStretchGoalMs);
    char leavingGoal[32];
    std::snprintf(leavingGoal, sizeof(leavingGoal), "<= %g", kLeavingGoal);
    Bench::PrintResult("drain of 1,000 joins + 1,000 commands" + under, "ms",
                       Bench::Summarise(drainMs), nullptr, load > 0 ? "-" : drainGoal);
    Bench::PrintResult("the same with what it leaves to the event loop, UI thread's CPU less the "
                       "median of the settled seconds before and after" + under,
                       "ms", Bench::Summarise(cpuMs), nullptr, goal);
    Bench::PrintResult("the same, longest single stretch of the UI thread" + under, "ms",
                       Bench::Summarise(longestMs), nullptr, stretchGoal);
    Bench::PrintResult("the same, the UI thread's own CPU in that stretch (less: the time it did "
                       "not run)" + under,
                       "ms", Bench::Summarise(longestCpuMs), nullptr, "-");
    Bench::PrintResult("the same, the most CPU of the UI thread in one stretch" + under, "ms",
                       Bench::Summarise(ownLongestMs), nullptr, "-");
    Bench::PrintResult("the same, longest turn of the event loop after the drain" + under, "ms",
                       Bench::Summarise(loopLongestMs), nullptr, "-");
    Bench::PrintResult("the same with what it leaves, less the median of the settled seconds "
                       "after it alone (the room as the crowd leaves it)" + under,
                       "ms", Bench::Summarise(againstAfterMs), nullptr, "-");
    Bench::PrintResult("the room's settled second before the crowd, UI thread's CPU" + under,
                       "ms", Bench::Summarise(quietMs), nullptr, "-");
    Bench::PrintResult("the room's settled second with the crowd, UI thread's CPU" + under, "ms",
                       Bench::Summarise(settledMs), nullptr, "-");
    Bench::PrintResult("a window message posted mid-drain, answered after" + under, "ms",
                       Bench::Summarise(answerMs), nullptr, "-");
    const Bench::Spread joined = Bench::Summarise(joinCpu);
    Bench::PrintResult("1,000 leaving, UI thread's CPU in the drain, against 1,000 joining" + under,
                       "ms", Bench::Summarise(leaveCpu), &joined, leavingGoal);
    const Bench::Spread joinedLeft = Bench::Summarise(joinLeftMs);
    Bench::PrintResult("1,000 leaving with what it leaves to the event loop, against 1,000 "
                       "joining" + under,
                       "ms", Bench::Summarise(leaveLeftMs), &joinedLeft, "-");
    Bench::PrintResult("1,000 leaving, longest single stretch of the UI thread" + under, "ms",
                       Bench::Summarise(leaveLongestMs), nullptr, "-");

    frame->CloseRoom(false);
    frame.reset();
    g_pdlgMain = nullptr;
    LoopbackService::Instance().Reset();
    QvLog::Shutdown();
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // On the X server the client runs on (make bench starts it under Xvfb); offscreen when
    // there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own event dispatcher, which says when it waits and when it wakes (the stretches).
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    int rounds = 11;
    int seconds = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = args[++i].toInt();
        } else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
            seconds = args[++i].toInt();
        } else {
            std::fprintf(stderr, "usage: confbench [--rounds N] [--seconds N]\n");
            return 2;
        }
    }
    const int load = std::max(0, qEnvironmentVariableIntValue("BENCH_LOAD"));
    return Run(std::clamp(rounds, 1, 50), std::clamp(seconds, 1, 10), load);
}
