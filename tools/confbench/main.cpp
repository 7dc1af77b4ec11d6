// A conference that 1,000 participants join at once: the loopback service queues one 0x506
// command with 1,000 participant records and 1,000 0x513 commands (one greeting from each);
// the benchmark measures one drain of the queue into the participant state, serving the
// window messages that arrive between two commands.

#include "LoopbackService.h"

#include "conference/XConfManager.h"

#include "interfaces/CsCommandQueue.h"
#include "interfaces/CsPayload.h"
#include "interfaces/ICsHandler.h"
#include "interfaces/IUserHandler.h"
#include "interfaces/ModuleObject.h"

#include "platform/WndCore.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr uint32_t kConf = 30001;
constexpr int kParticipants = 1000;
constexpr UINT kPing = WM_USER + 1;

// The room's participant state as the controller keeps it.
class ParticipantState final : public ICsHandler, public IUserHandler
{
public:
    std::map<uint16_t, ST_USER_ITEM_DEPT> users;
    int commands = 0;
    std::function<void()> onFirstEnter;

    void OnUserEnter(ST_USER_ITEM_DEPT *user) override
    {
        if (users.empty() && onFirstEnter)
            onFirstEnter();
        users[user->userId] = *user;
    }
    void OnTransmitCommand(uint16_t, uint16_t fromUser, uint16_t, const uint8_t *,
                           uint16_t) override
    {
        if (users.count(fromUser))
            ++commands;
    }
    void OnUserQuit(uint16_t userId, uint32_t, uint32_t, uint8_t) override { users.erase(userId); }
    void OnUserListItem(ST_USER_ITEM_DEPT *) override {}
    void HandleLeadingStatus(uint16_t, uint8_t, uint8_t) override {}
    void OnUserRightChanged(uint16_t, uint32_t, uint8_t) override {}
    void OnUserStateNotify(uint16_t, uint32_t, uint32_t) override {}
    void OnBroadcastVideo(uint16_t, uint32_t, uint8_t, uint32_t) override {}
    void OnUserVideoChanged(uint16_t, uint8_t, uint8_t, uint32_t) override {}
    void OnConfNotice(uint16_t, uint16_t, const uint8_t *) override {}
    void OnConfStatus5(int32_t) override {}
    void OnConfMessageBox(uint32_t) override {}
    void OnConfStatus7(uint32_t) override {}
    void OnCloseDialog(uint32_t, uint32_t) override {}
    void Slot9(uint32_t) override {}
    void OnConfFlag(uint8_t) override {}
    void OnConfStatus11() override {}
    void OnConfStatus12(int32_t) override {}
    void OnConfNotice13(uint32_t) override {}
    void OpenSourceInWindow(uint16_t, uint8_t, uint32_t, void *) override {}
    void OnApplyControl(uint32_t, uint32_t) override {}
};

// The room window: counts the messages it serves.
class RoomWindow final : public CWndT<QObject>
{
public:
    RoomWindow()
    {
        OnMessage(kPing, [this](const Message &) {
            ++served;
            return LRESULT(0);
        });
    }
    int served = 0;
};

void QueueTheCrowd(LoopbackService &service)
{
    std::vector<ST_USER_ITEM_DEPT> users(kParticipants);
    for (int i = 0; i < kParticipants; ++i) {
        users[i] = ST_USER_ITEM_DEPT{};
        users[i].userId = uint16_t(1000 + 8 * i);
        users[i].kind = 1;
        users[i].channels = 1;
    }
    service.PushCommand(kConf, CsCommandEntry{CsCommand::UserEnter, 0, CsPayload::MakeList(users)});
    const char hello[] = "hello";
    for (int i = 0; i < kParticipants; ++i) {
        service.PushCommand(kConf, CsCommandEntry{CsCommand::Transmit, 0,
                                                  CsPayload::MakeTransmit(
                                                      0, uint16_t(1000 + 8 * i), 0x101, hello,
                                                      sizeof(hello))});
    }
    service.WaitIdle();
}

void BM_DrainThousandJoining(benchmark::State &state)
{
    LoopbackService &service = LoopbackService::Instance();
    service.Reset();
    service.AddServer(Loopback::Server());
    Loopback::Conference conf;
    conf.id = kConf;
    conf.name = QStringLiteral("Crowd");
    conf.maxUserCount = 2000;
    service.AddConference(conf);

    ModuleLoader loader(ModuleKind::CsManager, QString());
    XConfManager manager(CreateModuleObject<ICsManager>(loader), nullptr);
    ParticipantState participants;
    RoomWindow room;
    manager.SetCsHandler(&participants);
    manager.SetRightsHandler(&participants);
    if (manager.LoginConf("127.0.0.1", 8876, kConf, "bench", "", nullptr, 0, 0) != 0) {
        state.SkipWithError("log-in failed");
        return;
    }
    service.WaitIdle();
    manager.OnCsCommand();

    // The window is asked something while the crowd arrives; it must answer before the end.
    participants.onFirstEnter = [&room] { room.PostMessage(kPing); };
    int answered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        participants.users.clear();
        participants.commands = 0;
        room.served = 0;
        QueueTheCrowd(service);
        state.ResumeTiming();

        const int result = manager.OnCsCommand();

        state.PauseTiming();
        if (result != 0 || participants.users.size() != std::size_t(kParticipants)
            || participants.commands != kParticipants)
            state.SkipWithError("the drain did not reach every participant");
        answered += room.served;
        state.ResumeTiming();
    }
    state.counters["participants"] = double(participants.users.size());
    state.counters["relayed"] = double(participants.commands);
    state.counters["answered"] = benchmark::Counter(double(answered),
                                                    benchmark::Counter::kAvgIterations);
    manager.Logout();
}
BENCHMARK(BM_DrainThousandJoining)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
