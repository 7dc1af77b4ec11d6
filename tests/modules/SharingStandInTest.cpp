/*
 * Drives the screen-sharing and document-sharing modules against the in-process loopback service
 * and checks return codes, callbacks and the service's journal. The screen test resolves the
 * module's raw create and release functions and gets its answer through a handler that is called
 * on the service thread. The document test holds a ModuleObject and reads its answer straight from
 * the return value. The journal is the shared record by which both tests see what reached the
 * service.
 */
#include "StandInFixture.h"

#include "interfaces/IDocShare.h"
#include "interfaces/IScreenShare.h"

#include <atomic>
#include <thread>

namespace {

class ScreenHandler final : public IRemoteControlHandler
{
public:
    std::atomic<int> logins{0};
    std::atomic<int> lastStatus{-100};
    // Not atomic: it is written before logins is raised, so a test that has seen the new count may
    // read it without a race.
    std::thread::id thread;

    void OnScreenLogin(int32_t status) override
    {
        thread = std::this_thread::get_id();
        lastStatus = status;
        // Raised last, because the waiting test takes the count as the sign that status and thread
        // are filled in.
        ++logins;
    }
    void OnScreenShare(int32_t) override {}
    void OnScreenSendRequest(int32_t) override {}
    int OnScreenReceiverReconnect(int32_t, uint32_t) override { return 0; }
    int OnScreenSenderReconnect(int32_t, uint32_t) override { return 0; }
};

class SharingStandInTest : public StandInFixture
{
};

} // namespace

TEST_F(SharingStandInTest, ScreenShareLogsInOnceAndAnswersFromTheServiceThread)
{
    ModuleLoader loader(ModuleKind::ScreenShare, QString());
    const ModuleExport &entry = ModuleExportFor(ModuleKind::ScreenShare);
    auto create = reinterpret_cast<PFN_ScreenShare_Create>(loader.Resolve(entry.createName));
    auto releaseObject = reinterpret_cast<PFN_ScreenShare_Release>(loader.Resolve(entry.destroyName));
    ASSERT_TRUE(create && releaseObject);
    IScreenShare *screen = create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(create(), screen) << "the library has one object";

    ScreenHandler handler;
    // The value 0x10001 turns up in the journal in decimal, as 65537.
    screen->Login("127.0.0.1", 8906, 1024, 0x10001, &handler, nullptr);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return handler.logins.load() == 1; }));
    EXPECT_EQ(handler.lastStatus.load(), 0);
    EXPECT_EQ(handler.thread, Service().ServiceThreadId());
    EXPECT_EQ(Service().Journal().filter(QStringLiteral("ScreenLogin")),
              QStringList{QStringLiteral("ScreenLogin 127.0.0.1:8906 user=1024 value=65537")});

    // After the log-out an answer on its way reaches nobody: the service thread is held until
    // the log-out is done.
    std::atomic<bool> release{false};
    // The second log-in is queued behind this spinning task, so its answer cannot come out before
    // Logout returns. The flag has to be set before the wait for idle, since the thread is busy
    // until then.
    Service().RunOnServiceThread(0, [&release] {
        while (!release.load())
            std::this_thread::yield();
    });
    screen->Login("10.9.9.9", 8906, 1024, 1, &handler, nullptr);
    screen->Logout();
    release = true;
    Service().WaitIdle(0);
    EXPECT_EQ(handler.logins.load(), 1);
    releaseObject();
}

TEST_F(SharingStandInTest, DocShareRecordsItsLogInWithAddressAndPort)
{
    ModuleObject<IDocShare> doc = Create<IDocShare>();
    ASSERT_TRUE(doc);
    const char16_t address[16] = u"127.0.0.1";
    const char16_t second[16] = u"127.0.0.1";
    EXPECT_EQ(doc->Login(address, 8896, kOpenConf, 1024, 1, second, 8897), 0);
    const char16_t unknown[16] = u"10.9.9.9";
    // Only the first address differs from the accepted call, so that address is what decides the
    // refusal.
    EXPECT_EQ(doc->Login(unknown, 8896, kOpenConf, 1024, 1, second, 8897), -1);
    EXPECT_EQ(doc->Logout(), 0);
    // "DocLogout" does not contain "DocLogin", so the filter keeps log-ins only; there are two
    // because the refused one is recorded as well.
    const QStringList logins = Service().Journal().filter(QStringLiteral("DocLogin"));
    ASSERT_EQ(logins.size(), 2);
    EXPECT_TRUE(logins[0].startsWith(QLatin1String("DocLogin 127.0.0.1:8896 conf=10001")));
    EXPECT_TRUE(Service().Journal().contains(QStringLiteral("DocLogout")));
}
