/*
 * Checks that XDocManager passes its calls on to the IDocShare object it is given and falls back
 * to fixed defaults when it has none. Most tests build the manager over a FakeDocShare, set the
 * fake's fields, call the manager, then read back what the fake recorded. The converter results
 * are read through the class, not an instance, so they outlast each manager and a test must query
 * before it reads them.
 */
#include "docshare/XDocManager.h"

#include "../support/FakeDocShare.h"
#include "../support/FakeDocShareSub.h"

#include <gtest/gtest.h>

namespace {

// The manager over a fake object that the test keeps (the manager never releases it).
struct ManagerOnFake
{
    // Declared before the manager so that it is built first and destroyed last: the manager
    // already calls into it while being constructed.
    FakeDocShare fake;
    XDocManager manager{ModuleObject<IDocShare>(&fake, nullptr), nullptr, 1, 1};
};

} // namespace

TEST(XDocManagerTest, WithoutTheLibraryObjectEveryOperationIsHarmlessAndGivesItsDefault)
{
    XDocManager manager(ModuleObject<IDocShare>(), nullptr, 0, 1);
    EXPECT_EQ(manager.GetView(), nullptr);
    EXPECT_EQ(manager.GetDocList(), nullptr);
    EXPECT_EQ(manager.GetDocShareSub(), nullptr);
    manager.CallSlot16();
    EXPECT_EQ(manager.Login(QStringLiteral("127.0.0.1"), 1, 2, 3, 4, QString(), 5), 0);
    // The state's default is -1, unlike the zeros of the other getters.
    EXPECT_EQ(manager.GetState(), -1);
    EXPECT_EQ(manager.GetViewValue(), 0);
    EXPECT_EQ(manager.IsSharing(), 0);
    EXPECT_EQ(manager.GetShareState(), 0u);
    manager.Logout();
    manager.SendViewCommand(7, 1, 0);
    manager.EnableView(true);
    manager.ResetView();
    manager.ResetDocList();
    manager.QueryLocalConverters();
    manager.NotifyFileStore();
}

TEST(XDocManagerTest, ForwardsToTheViewAndTheListAndCutsCommandsToSixteenBits)
{
    ManagerOnFake m;
    // Nothing has been called on the manager yet, so this call and the language come from its
    // construction.
    EXPECT_EQ(m.fake.readyCalls, 1);
    EXPECT_EQ(m.fake.language, 1u);
    EXPECT_EQ(m.manager.Login(QStringLiteral("127.0.0.1"), 1, 2, 3, 4, QString(), 5), 7);
    // 0x10003 keeps only its low sixteen bits and arrives as 3; the 4 below fits and arrives
    // unchanged.
    m.manager.SendViewCommand(7, 0x10003, 0);
    m.manager.SendViewCommand(6, 4, 0);
    EXPECT_EQ(m.fake.commands,
              (std::vector<FakeDocShare::Triple>{{7, 3, 0}, {6, 4, 0}}));
    m.fake.value = 125;
    EXPECT_EQ(m.manager.GetViewValue(), 125);
    m.manager.EnableView(true);
    m.manager.SetViewRights(1);
    EXPECT_TRUE(m.fake.viewEnabled);
    EXPECT_EQ(m.fake.rights, 1u);
    EXPECT_EQ(m.manager.GetState(), 2);
}

TEST(XDocManagerTest, ASwitchTheLibraryRefusesIsAFailure)
{
    // (share active, switch result) → reported result; 0 success, 1 failure.
    const struct { int active; int switched; int expected; } cases[] = {
        {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 1},
    };
    for (const auto &c : cases) {
        // A fresh pair for each case, so the count of switches starts at zero and must end at one.
        ManagerOnFake m;
        m.fake.shareActive = c.active;
        m.fake.switchResult = c.switched;
        EXPECT_EQ(m.manager.SwitchShare(), c.expected) << c.active << " " << c.switched;
        EXPECT_EQ(m.fake.switches, 1);
    }
}

TEST(XDocManagerTest, LocalConvertersStartAtNoneAndKeepWhatTheLibraryWrites)
{
    ManagerOnFake m;
    m.fake.capabilities = {1, 0, 2};
    m.manager.QueryLocalConverters();
    EXPECT_TRUE(XDocManager::LocalConverters().word);
    EXPECT_FALSE(XDocManager::LocalConverters().sheet);
    // Compared as a number: the 2 must survive, not be reduced to a yes or no.
    EXPECT_EQ(XDocManager::LocalConverters().presentation, 2);
    // A library that writes nothing leaves no local conversion.
    m.fake.capabilities = {-1, -1, -1};
    // The 1 and 2 of the first query must not survive this one.
    m.manager.QueryLocalConverters();
    EXPECT_FALSE(XDocManager::LocalConverters().word);
    EXPECT_EQ(XDocManager::LocalConverters().presentation, 0);
}

TEST(XDocManagerTest, HandsOutTheFileStoreStopsItsTransferAndUnregistersTheTreeAtTheEnd)
{
    FakeDocShareSub store;
    FakeDocShare fake;
    fake.docShareSub = &store;
    {
        XDocManager manager{ModuleObject<IDocShare>(&fake, nullptr), nullptr, 1, 1};
        ASSERT_EQ(manager.GetDocShareSub(), &store);
        manager.CallSlot16();
        EXPECT_EQ(store.calls, QStringList{QStringLiteral("StopTransfer")});
        // Only a non-null marker for the check after the block; the test never uses it as a
        // handle.
        store.handle = reinterpret_cast<IFileListHandle *>(&fake);
    }
    // The manager is gone by now, while the store, declared outside the block, can still be read.
    EXPECT_EQ(store.handle, nullptr);
}
