/*
 * Runs a main frame against the loopback service, so that tests can log in and then look at the
 * commands the client sent. SetUp loads the scenario, builds the frame and publishes it in
 * g_pdlgMain; a test then calls LogIn and reads the traffic back with Sent. The service is one
 * shared instance, so TearDown resets it to keep one test's traffic out of the next.
 */
#pragma once

#include "LoopbackService.h"

#include "core/CoreGlobals.h"
#include "core/XConfManager.h"
#include "core/XMainFrame.h"
#include "core/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleLoader.h"
#include "media/XMediaManager.h"

#include "FakeModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kOpenConf = 10001;

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

ST_SERVER_ADDR LoopbackServers(uint32_t confId)
{
    std::vector<ST_SERVER_ADDR> servers;
    Service().DsServerList(confId, servers);
    // An empty list gives a zeroed address, since front() on an empty vector is undefined.
    return servers.empty() ? ST_SERVER_ADDR{} : servers.front();
}

// A controller logged in to the loopback service's open conference, with the shipped scenario.
class XMainFrameLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        ASSERT_TRUE(Service().LoadScenario(LoopbackService::DefaultScenarioPath()));
        ModuleLoader loader(ModuleKind::CsManager, QString());
        ModuleObject<ICsManager> cs = CreateModuleObject<ICsManager>(loader);
        ASSERT_TRUE(cs);
        auto screen = std::make_unique<XMainFrameScreenShare>(&m_screen, std::function<void()>());
        m_frame = std::make_unique<XMainFrame>(
            std::make_unique<XConfManager>(std::move(cs), nullptr), std::move(screen));
        m_frame->SetMediaManager(&m_media);
        g_pdlgMain = m_frame.get();
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a fatal failure in SetUp, when m_frame can still be
        // null.
        if (m_frame)
            m_frame->CloseRoom(false);
        m_frame.reset();
        g_pdlgMain = nullptr;
        Service().Reset();
    }

    int LogIn(const QString &name, const QString &password, uint8_t role)
    {
        m_frame->SetConfLogin(name, password, role);
        const ST_SERVER_ADDR servers = LoopbackServers(kOpenConf);
        m_frame->SetServerParams(&servers);
        uint16_t detail = 0;
        return m_frame->LoginCS(kOpenConf, &detail, 0);
    }

    // What this client sent with that code, once the service has relayed what is on its way.
    std::vector<Loopback::SentCommand> Sent(uint16_t code) const
    {
        Service().WaitIdle(0);
        std::vector<Loopback::SentCommand> found;
        for (const auto &sent : Service().SentCommands()) {
            if (sent.code == code)
                found.push_back(sent);
        }
        return found;
    }

    // Both are declared before m_frame and so destroyed after it, because the frame is given
    // pointers to them.
    FakeScreenShare m_screen;
    XMediaManager m_media;
    std::unique_ptr<XMainFrame> m_frame;
};

} // namespace
