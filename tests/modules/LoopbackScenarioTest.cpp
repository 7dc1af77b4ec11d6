#include "StandInFixture.h"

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

TEST_P(BadScenarioTest, IsRefusedAndChangesNothing)
{
    QString error;
    EXPECT_FALSE(Service().LoadScenarioJson(GetParam().json, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Service().FindConference(kOpenConf).has_value());
}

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

} // namespace
