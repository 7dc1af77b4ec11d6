/*
 * Checks how the loopback service gets its scenario: the built-in one, a JSON text, a file, or the
 * file named in the environment. A scenario that cannot be used must be refused and leave the
 * present one in force. The environment counts only when a process starts, so that test runs this
 * same program again as a child with a filter for a single test.
 */
#include "StandInFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class LoopbackScenarioTest : public StandInFixture
{
};

TEST_F(LoopbackScenarioTest, DefaultScenarioHoldsWhatTheProgramShipsWith)
{
    const auto open = Service().FindConference(kOpenConf);
    ASSERT_TRUE(open.has_value());
    EXPECT_TRUE(open->password.isEmpty());
    EXPECT_EQ(open->participants.size(), 3u);
    EXPECT_FALSE(open->script.empty());
    EXPECT_FALSE(open->loop.empty());
    EXPECT_FALSE(Service().FindConference(kPasswordConf)->password.isEmpty());
    EXPECT_FALSE(Service().FindConference(kClosedConf)->joinable);
}

struct BadScenarioCase
{
    const char *name;
    const char *json;
};

class BadScenarioTest : public LoopbackScenarioTest,
                        public ::testing::WithParamInterface<BadScenarioCase>
{
};

// The conference of the scenario loaded before must still be found, so a refused text may not
// leave the service empty or half changed.
TEST_P(BadScenarioTest, IsRefusedAndChangesNothing)
{
    QString error;
    EXPECT_FALSE(Service().LoadScenarioJson(GetParam().json, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Service().FindConference(kOpenConf).has_value());
}

// The last three are valid JSON, so they get past the parser and are refused for their content;
// participant id 9, for instance, is not a multiple of 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenarioTest,
    ::testing::Values(
        BadScenarioCase{"NotJson", "{ servers: "},
        BadScenarioCase{"NotAnObject", "[1, 2]"},
        BadScenarioCase{"ConferenceWithoutId", R"({"conferences": [{"name": "x"}]})"},
        BadScenarioCase{"ParticipantIdNotMultipleOf8",
                        R"({"conferences": [{"id": 5, "participants": [{"id": 9}]}]})"},
        BadScenarioCase{"AccountWithoutName", R"({"accounts": [{"password": "x"}]})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoopbackScenarioTest, MissingFileIsRefused)
{
    EXPECT_FALSE(Service().LoadScenario(QStringLiteral("/nonexistent/scenario.json")));
    EXPECT_TRUE(Service().FindConference(kOpenConf).has_value());
}

// A scenario file named in QV_LOOPBACK_SCENARIO is the one a fresh process starts on (this
// test program, running the child test below).
TEST_F(LoopbackScenarioTest, ScenarioNamedInTheEnvironmentIsLoadedFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("scenario.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"accounts": [{"name": "user", "password": "user123"}],
                   "conferences": [{"id": 20001, "layoutKind": 1}]})");
    // Closing writes out what is buffered, so the child finds the complete file.
    file.close();

    QProcess child;
    // Starts from the present environment, so the child keeps whatever else it needs to run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_LOOPBACK_SCENARIO"), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LoopbackScenarioChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // A limit for a child that hangs; its start alone can take a loaded machine many seconds.
    ASSERT_TRUE(child.waitForFinished(180000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    // An exit code of 0 is not enough: a run whose filter matches nothing, or whose only test is
    // skipped, ends with 0 as well. So the output must show one passed test and no skipped one.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
    EXPECT_FALSE(out.contains("SKIPPED")) << out.constData();
}

TEST(LoopbackScenarioChild, StartsOnTheScenarioOfTheEnvironment)
{
    // In an ordinary run of all tests the variable is not set, and this test has nothing to check.
    if (qEnvironmentVariableIsEmpty("QV_LOOPBACK_SCENARIO"))
        GTEST_SKIP() << "run by ScenarioNamedInTheEnvironmentIsLoadedFirst";
    LoopbackService &service = LoopbackService::Instance();
    service.EnsureScenario();
    const auto conference = service.FindConference(20001);
    ASSERT_TRUE(conference.has_value());
    EXPECT_EQ(conference->layoutKind, 1);
    // The file names only conference 20001, so finding 10001 would mean that another scenario was
    // loaded.
    EXPECT_FALSE(service.FindConference(10001).has_value());
}

} // namespace
