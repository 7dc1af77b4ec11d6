/*
 * Gives module tests a loopback service in a known state and the steps they share. The service is
 * one instance for the whole process, so the scenario is loaded before a test and the service is
 * reset after it. The helpers chain: Create makes a module object, LoginCs takes it into a
 * conference, DrainUntil collects the commands that follow, and EnteredUsers picks the user ids
 * out of them.
 */
#pragma once

#include "LoopbackService.h"

#include "interfaces/CsCommandQueue.h"
#include "interfaces/CsPayload.h"
#include "interfaces/ICsManager.h"
#include "interfaces/IDsManager.h"
#include "interfaces/IImManager.h"
#include "interfaces/IWebManager.h"
#include "interfaces/ModuleObject.h"

#include "foundation/Md5Hex.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The stand-ins, loaded through the module loader by file name, over the default scenario.
class StandInFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kOpenConf = 10001;
    static constexpr uint32_t kPasswordConf = 10002;
    static constexpr uint32_t kClosedConf = 10003;

    // A derived fixture that overrides this has to call it first. If the load fails, gtest skips
    // the test body but still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(Service().LoadScenario(LoopbackService::DefaultScenarioPath()));
    }
    void TearDown() override { Service().Reset(); }

    static LoopbackService &Service() { return LoopbackService::Instance(); }

    template<typename T>
    static ModuleObject<T> Create()
    {
        // The interface type alone selects the module kind. The loader ends with this call while
        // the object lives on, so callers never hold the loader.
        ModuleLoader loader(ModuleTraits<T>::kind, QString());
        return CreateModuleObject<T>(loader);
    }

    // The client's log-in sequence: connect, then log in with the password's digest.
    static int LoginCs(ICsManager *cs, uint32_t confId, const char *name, const char *password,
                       uint8_t role)
    {
        char version[ICsManager::kConnectTextSize];
        char url[ICsManager::kConnectTextSize];
        char digest[ICsManager::kConnectTextSize];
        const ST_UPDATE_SERVER *updates = nullptr;
        const int connected = cs->Connect(ST_CLIENT_ID{}, "127.0.0.1", 8876, "1.0.0", version,
                                          url, digest, &updates);
        // A negative connect result is passed on unchanged, so the caller cannot tell from the
        // number alone which of the two steps gave it.
        if (connected < 0)
            return connected;
        // The digest is a temporary that lives until the end of this full expression, so its
        // pointer is valid for the duration of Login and no longer.
        return cs->Login("127.0.0.1", 8876, confId, name, MD5HexString(password).constData(),
                         role);
    }

    // Drains the queue into `seen` until `done` holds (or the time is up).
    static bool DrainUntil(CsCommandQueue *queue, std::vector<CsCommandEntry> &seen,
                           const std::function<bool(const std::vector<CsCommandEntry> &)> &done,
                           int timeoutMs = 8000)
    {
        return TestSupport::WaitFor(
            [&] {
                CsCommandEntry entry;
                // A null queue yields nothing, but `done` is still asked. Entries are added to
                // what `seen` already holds, so a later call can build on an earlier one.
                while (queue && queue->TryPop(entry))
                    seen.push_back(std::move(entry));
                return done(seen);
            },
            timeoutMs);
    }

    // User ids of every 0x506 record seen.
    static std::vector<uint16_t> EnteredUsers(const std::vector<CsCommandEntry> &seen)
    {
        std::vector<uint16_t> ids;
        for (const CsCommandEntry &entry : seen) {
            std::vector<ST_USER_ITEM_DEPT> users;
            // A block that ReadUserItems rejects adds no ids. Ids keep their order of arrival, and
            // a user who entered twice is listed twice.
            if (entry.code == CsCommand::UserEnter && CsPayload::ReadUserItems(entry.block, users)) {
                for (const ST_USER_ITEM_DEPT &user : users)
                    ids.push_back(user.userId);
            }
        }
        return ids;
    }
};
