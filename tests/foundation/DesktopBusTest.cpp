/*
 * Checks how a start without a session bus is recognised and what then happens to the environment.
 * The decision is tried first on three given findings, then the search that fills those findings,
 * and last the call that works on the process's own environment and may rewrite
 * DBUS_SESSION_BUS_ADDRESS. The environment tests run over two temporary folders, one as the
 * runtime folder and one searched for dbus-launch. They change process-wide variables, so SetUp
 * records these and TearDown puts them back for the tests that follow.
 */
#include "foundation/DesktopBus.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct UnreachableCase
{
    const char *name;
    DesktopBus::Lookup lookup;
    bool unreachable;
};

class DesktopBusUnreachable : public ::testing::TestWithParam<UnreachableCase>
{
};

TEST_P(DesktopBusUnreachable, OnlyWhenNothingLeadsToABus)
{
    EXPECT_EQ(DesktopBus::Unreachable(GetParam().lookup), GetParam().unreachable);
}

// One true finding is enough for the bus to count as reachable; only the row with all three false
// expects true. The flags are filled by position, so reordering the fields of Lookup would change
// what each row tests.
INSTANTIATE_TEST_SUITE_P(
    Lookups, DesktopBusUnreachable,
    ::testing::Values(UnreachableCase{"Nothing", {false, false, false}, true},
                      UnreachableCase{"AddressNamed", {true, false, false}, false},
                      UnreachableCase{"RuntimeFolderBus", {false, true, false}, false},
                      UnreachableCase{"Launcher", {false, false, true}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The environment of a start without a bus: no address, an empty runtime folder, and a folder
// that a test may give a dbus-launch.
class DesktopBusEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_bin.isValid());
        // Recorded before the first change. The set flag keeps an unset variable apart from an
        // empty one, so that TearDown can remove it again instead of leaving it empty.
        for (const char *name : kVariables) {
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The fresh folder holds no file named bus, so the bus of a real session on this machine
        // is not found through it.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    void TearDown() override
    {
        for (const Saved &saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    QStringList Dirs() const { return {m_bin.path()}; }
    void PutLauncher()
    {
        const QString path = m_bin.filePath(QStringLiteral("dbus-launch"));
        ASSERT_TRUE(TestSupport::WriteFile(path, "#!/bin/sh\n"));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    }
    void PutRuntimeBus()
    {
        // An empty plain file will do: the search is expected to go by the file being there, not
        // by a socket that answers.
        ASSERT_TRUE(TestSupport::WriteFile(m_runtime.filePath(QStringLiteral("bus")), ""));
    }

    static constexpr const char *kVariables[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    struct Saved
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
    QTemporaryDir m_runtime;
    QTemporaryDir m_bin;
};

TEST_F(DesktopBusEnvironment, LookUpFindsWhatTheEnvironmentHas)
{
    DesktopBus::Lookup lookup = DesktopBus::LookUp(Dirs());
    EXPECT_FALSE(lookup.addressNamed);
    EXPECT_FALSE(lookup.runtimeBusExists);
    EXPECT_FALSE(lookup.launcherFound);

    PutLauncher();
    PutRuntimeBus();
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
    lookup = DesktopBus::LookUp(Dirs());
    EXPECT_TRUE(lookup.addressNamed);
    EXPECT_TRUE(lookup.runtimeBusExists);
    EXPECT_TRUE(lookup.launcherFound);
}

TEST_F(DesktopBusEnvironment, AFileNamedLikeTheLauncherButNotExecutableIsNoLauncher)
{
    const QString path = m_bin.filePath(QStringLiteral("dbus-launch"));
    ASSERT_TRUE(TestSupport::WriteFile(path, "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    EXPECT_FALSE(DesktopBus::LookUp(Dirs()).launcherFound);
}

TEST_F(DesktopBusEnvironment, ABusThatCanBeReachedIsLeftAlone)
{
    PutRuntimeBus();
    EXPECT_FALSE(DesktopBus::DisableWhenUnreachable());
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_STREQ(DesktopBus::Describe(),
                 "none named, the runtime folder's bus or one dbus-launch starts");

    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    EXPECT_FALSE(DesktopBus::DisableWhenUnreachable());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
    EXPECT_STREQ(DesktopBus::Describe(), "named by DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(DesktopBusEnvironment, NoBusToReachIsNamedUnreachable)
{
    // DisableWhenUnreachable takes no folder list, so m_bin cannot replace the system's folders
    // here. A dbus-launch installed on the machine would count as a way to a bus, and the
    // expectations below would not hold.
    if (DesktopBus::LookUp(DesktopBus::LauncherDirs()).launcherFound)
        GTEST_SKIP() << "dbus-launch is installed here: a bus can be started";
    EXPECT_TRUE(DesktopBus::DisableWhenUnreachable());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), DesktopBus::kUnreachableAddress);
    EXPECT_NE(std::strstr(DesktopBus::Describe(), "not used"), nullptr);
}

} // namespace
