// A crowd arrives in the room: 1,000 participants join the open conference of the loopback service
// and each sends one chat line. The room controller drains the command queue as the room's timer
// does (XMainFrame::PollCsCommands) with the room window open on the X server (offscreen without
// one), logging as the program logs: in slices, the event loop having its turn between two (after a
// slice that left commands waiting, the room's timer comes back with a zero interval, once the
// event loop has served what came meanwhile). The drain's time runs from its first slice to the end
// of its last. While the drain runs, a thread of its own posts a message to a window of the UI
// thread; it must be served before the drain ends. Between rounds the crowd leaves again, and the
// next round waits until the tip that told of it has slid away (a tip still shown when the crowd
// comes back would shrink and grow again with the new text, at a moment that varied). The drain
// leaves work to the event loop (laying out, lists filled when the room is idle): the UI thread's
// CPU time is counted from the drain's start over the second after it, less what the room spends in
// the second after that, when it has settled with the crowd (the crowd's videos it shows keep it
// busy: that is the room's work with them, not the drain's), and also less what the quiet room
// spent in a second just before; the longest single stretch of work on the UI thread (one slice of
// the drain, or one turn of the event loop between two waits) is noted.
//
//   confbench [--rounds N]        (1..50, default 21)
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kConf = 10001;
constexpr int kCrowd = 1000;
constexpr uint16_t kFirstId = 20000;     // clear of the scenario's own participants
constexpr UINT kPing = WM_USER + 1;
constexpr double kGoalMs = 10.0;
constexpr double kStretchGoalMs = 8.0;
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

// The longest turn of the UI thread's event loop between two waits, while it watches.
class StretchWatch final : public QObject
{
public:
    StretchWatch()
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::awake, this,
                [this] { m_start = Clock::now(); }, Qt::DirectConnection);
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_start)
                Note(Clock::now() - *m_start);
            m_start.reset();
        }, Qt::DirectConnection);
    }
    void Reset()
    {
        m_longest = {};
        m_start.reset();
    }
    void Note(Clock::duration stretch) { m_longest = std::max(m_longest, stretch); }
    double LongestMs() const
    {
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }

private:
    std::optional<Clock::time_point> m_start;
    Clock::duration m_longest{};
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

void QueueCrowd()
{
    LoopbackService &service = LoopbackService::Instance();
    for (int i = 0; i < kCrowd; ++i) {
        Loopback::Participant p;
        p.userId = CrowdId(i);
        p.name = QStringLiteral("Guest %1").arg(i + 1);
        service.Join(kConf, p);
    }
    for (int i = 0; i < kCrowd; ++i)
        service.SendChat(kConf, CrowdId(i), 0, QStringLiteral("Hello from guest %1.").arg(i + 1));
    service.WaitIdle(0);
}

int Run(int rounds)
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
    StretchWatch stretches;
    std::vector<double> drainMs;
    std::vector<double> answerMs;
    std::vector<double> cpuMs;          // less the settled room's second after
    std::vector<double> cpuQuietMs;     // less the quiet room's second before
    std::vector<double> longestMs;
    std::vector<double> loopLongestMs;      // the event loop's turns after the drain
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // What the quiet room's UI thread spends in the time the drain's aftermath is counted.
        const double quiet0 = ThreadCpuMs();
        RunEventLoop(kAfterMs);
        const double quiet = ThreadCpuMs() - quiet0;

        QueueCrowd();
        const std::size_t queued = queue->Size();
        responder.served = false;

        // Half-way through the queue, "another thread" asks the window something. It looks at
        // the queue every 20 µs (a few commands' time; looking without a pause would contend
        // for the queue's lock with every command the drain takes). A message posted while two
        // or more commands still wait must be served before the drain ends (the drain looks for
        // messages after every command); one posted later may miss it and is not counted.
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

        const double cpu0 = ThreadCpuMs();
        const auto start = Clock::now();
        stretches.Reset();
        Clock::duration longestSlice{};
        Clock::duration longestTurn{};
        int result = 0;
        int slices = 0;
        for (;;) {
            const auto sliceStart = Clock::now();
            result = frame->PollCsCommands();
            longestSlice = std::max(longestSlice, Clock::now() - sliceStart);
            ++slices;
            if (result <= 0)
                break;
            // The room's timer comes back at once: the turn between two slices does not wait,
            // so the dispatcher's wake-ups do not bound it; it is timed whole.
            const auto turnStart = Clock::now();
            RunEventLoop(kSliceGapMs);
            longestTurn = std::max(longestTurn, Clock::now() - turnStart);
        }
        const auto end = Clock::now();
        // The turns of the event loop between the slices count among the drain's stretches.
        stretches.Note(longestTurn);
        const double betweenMs = stretches.LongestMs();
        stretches.Reset();
        RunEventLoop(kAfterMs);
        const double counted = ThreadCpuMs() - cpu0;
        loopLongestMs.push_back(stretches.LongestMs());
        // The room with the crowd, settled.
        const double settled0 = ThreadCpuMs();
        RunEventLoop(kAfterMs);
        const double settled = ThreadCpuMs() - settled0;
        cpuMs.push_back(counted - settled);
        cpuQuietMs.push_back(counted - quiet);
        stretches.Note(longestSlice);
        longestMs.push_back(std::max(stretches.LongestMs(), betweenMs));
        const bool servedInDrain = responder.served;
        draining.store(false);
        asker.join();

        const int users = list->UserCount();
        const bool postedInTime = waitingAtPost >= 2;
        if (!servedInDrain && !postedInTime)
            std::fprintf(stderr, "round %d: the message came after the drain's last look (%zu)\n",
                         round + 1, waitingAtPost);
        if (result != 0 || users != present + kCrowd || (!servedInDrain && postedInTime)
            || queued < 2 * kCrowd) {
            std::fprintf(stderr,
                         "confbench: round %d: drain %d, %d users of %d, %zu queued, message %s\n",
                         round + 1, result, users, present + kCrowd, queued,
                         servedInDrain ? "served" : "not served before the drain ended");
            ++failures;
        }
        drainMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (servedInDrain)
            answerMs.push_back(
                std::chrono::duration<double, std::milli>(responder.servedAt - posted).count());
        std::fprintf(stderr,
                     "round %d: %.2f ms, %zu commands in %d slices (longest %.2f ms, event "
                     "loop between them %.2f ms); with what it left to the event loop %.2f ms "
                     "of the UI thread's CPU (%.2f ms less the quiet room's second; the room "
                     "settled with the crowd %.2f ms a second, quiet %.2f), longest stretch "
                     "%.2f ms (of the event loop after it %.2f ms)\n",
                     round + 1, drainMs.back(), queued, slices,
                     std::chrono::duration<double, std::milli>(longestSlice).count(), betweenMs,
                     cpuMs.back(), cpuQuietMs.back(), settled, quiet, longestMs.back(),
                     loopLongestMs.back());

        // The crowd leaves.
        for (int i = 0; i < kCrowd; ++i)
            LoopbackService::Instance().Leave(kConf, CrowdId(i));
        LoopbackService::Instance().WaitIdle(0);
        while (frame->PollCsCommands() > 0)
            RunEventLoop(kSliceGapMs);
        // What the leaving leaves to the event loop is done before the next quiet second: its
        // tip has slid away (it holds for two seconds), and the rest has had its second.
        QElapsedTimer tipWait;
        tipWait.start();
        while (room->GetTipsOwner().GetTip() && tipWait.elapsed() < kTipGoneMs)
            RunEventLoop(50);
        RunEventLoop(kAfterMs);
    }

    char goal[32];
    std::snprintf(goal, sizeof(goal), "<= %g", kGoalMs);
    Bench::PrintResult("drain of 1,000 joins + 1,000 commands", "ms", Bench::Summarise(drainMs),
                       nullptr, goal);
    Bench::PrintResult("the same with what it leaves to the event loop, UI thread's CPU", "ms",
                       Bench::Summarise(cpuMs), nullptr, goal);
    Bench::PrintResult("the same, less the quiet room's second before the crowd instead of the "
                       "settled room's after it (the crowd's videos counted)",
                       "ms", Bench::Summarise(cpuQuietMs), nullptr, "-");
    std::snprintf(goal, sizeof(goal), "max <= %g", kStretchGoalMs);
    Bench::PrintResult("the same, longest single stretch of the UI thread", "ms",
                       Bench::Summarise(longestMs), nullptr, goal);
    Bench::PrintResult("the same, longest turn of the event loop after the drain", "ms",
                       Bench::Summarise(loopLongestMs), nullptr, goal);
    Bench::PrintResult("a window message posted mid-drain, answered after", "ms",
                       Bench::Summarise(answerMs), nullptr, "-");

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
    int rounds = 21;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = args[++i].toInt();
        } else {
            std::fprintf(stderr, "usage: confbench [--rounds N]\n");
            return 2;
        }
    }
    return Run(std::clamp(rounds, 1, 50));
}
