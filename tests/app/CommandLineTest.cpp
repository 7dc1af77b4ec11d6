/*
 * Checks how a command line becomes a log-in record. A table of lines, in the key=value form and
 * the positional form, is parsed row by row, and the verdict, the record and the pre-digested
 * password are compared with the row. Two further tests watch what parsing does besides: one
 * captures the log and searches it for passwords, the other hands in a fake resolver that notes
 * the names it is asked for. The rows share no state, since each is parsed into a new record.
 */
#include "app/CommandLine.h"

#include "interfaces/LogCapture.h"
#include "support/FakeHostResolver.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase
{
    // Becomes part of the test's name in gtest, so it must be unique in the table and hold
    // letters, digits or underscores, no spaces.
    const char *name;
    QStringList args;            // after the program name
    bool taken;
    QString server;
    QString userName;
    QString password;
    int32_t confId;
    uint8_t type;
    // Compared for lines that are taken; a refused line promises nothing about this output.
    QString preDigested;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

// 26 letters, 10 digits and 4 capitals make 40 characters, so left(31) ends in "01234". It must
// stay defined before kCases, which reads it during static initialisation.
const QString kLong40 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");

// Refused rows expect an empty record, so filling fields before the fault is found would fail:
// NegativeConfId has a good address and name, yet expects both empty. The number limits sit just
// past the range: 4294967296 is one more than 32 bits hold, 256 one more than a uint8_t holds. A
// password that is too long is cut, while a name of 64 characters refuses the whole line.
const CommandLineCase kCases[] = {
    {"KeyValue", {"ip=127.0.0.1&name=user&pwd=user123&confid=10001&type=0"}, true,
     "127.0.0.1", "user", "user123", 10001, 0, ""},
    {"KeyValueWithScheme", {"qvclient://ip=10.0.0.5&name=bob&pwd=x&confid=7&type=1"}, true,
     "10.0.0.5", "bob", "x", 7, 1, ""},
    {"TypeLastToTheEnd", {"ip=10.0.0.5&name=a&pwd=b&confid=3&type=2"}, true, "10.0.0.5", "a",
     "b", 3, 2, ""},
    {"SecretMovesPassword", {"ip=10.0.0.5&name=a&pwd=0123abcd&confid=3&type=0&bSecret=1/"},
     true, "10.0.0.5", "a", "", 3, 0, "0123abcd"},
    {"SecretWithoutSlash", {"ip=10.0.0.5&name=a&pwd=p&confid=3&type=0&bSecret=1"}, true,
     "10.0.0.5", "a", "p", 3, 0, ""},
    {"SecretZero", {"ip=10.0.0.5&name=a&pwd=p&confid=3&type=0&bSecret=0/"}, true, "10.0.0.5",
     "a", "p", 3, 0, ""},
    {"PasswordCutTo31", {"ip=10.0.0.5&name=a&pwd=" + kLong40 + "&confid=3"}, true, "10.0.0.5",
     "a", kLong40.left(31), 3, 0, ""},
    // A key is a whole key at the start of a pair: "ip" inside another value is not it.
    {"IpInsideNameIsNotTheKey", {"name=skip&ip=10.1.1.1&pwd=p&confid=3"}, true, "10.1.1.1",
     "skip", "p", 3, 0, ""},
    // A missing key is missing: its value is not read from a neighbour.
    {"MissingNameIsEmpty", {"ip=10.0.0.5&pwd=p&confid=3"}, true, "10.0.0.5", "", "p", 3, 0, ""},
    {"OnlyAnAddressWithoutAmpersand", {"ip=10.0.0.5"}, false, "", "", "", 0, 0, ""},
    {"OnlyAnAddress", {"ip=10.0.0.5&"}, true, "10.0.0.5", "", "", 0, 0, ""},
    {"Positional4", {"10.0.0.9", "carol", "pw", "55"}, true, "10.0.0.9", "carol", "pw", 55, 0,
     ""},
    {"Positional5", {"10.0.0.9", "carol", "pw", "55", "1"}, true, "10.0.0.9", "carol", "pw",
     55, 1, ""},
    {"PositionalExtraIgnored", {"10.0.0.9", "carol", "pw", "55", "2", "more"}, true,
     "10.0.0.9", "carol", "pw", 55, 2, ""},
    {"PositionalPasswordCut", {"10.0.0.9", "carol", kLong40, "55"}, true, "10.0.0.9", "carol",
     kLong40.left(31), 55, 0, ""},
    {"HostNameResolved", {"ip=localhost&name=a&pwd=b&confid=1"}, true, "127.0.0.1", "a", "b", 1,
     0, ""},
    // Refused.
    {"NoArguments", {}, false, "", "", "", 0, 0, ""},
    {"TwoArguments", {"10.0.0.9", "carol"}, false, "", "", "", 0, 0, ""},
    {"ThreeArguments", {"10.0.0.9", "carol", "pw"}, false, "", "", "", 0, 0, ""},
    {"NoIp", {"name=a&pwd=b&confid=1"}, false, "", "", "", 0, 0, ""},
    {"EmptyIp", {"ip=&name=a&pwd=b&confid=1"}, false, "", "", "", 0, 0, ""},
    {"ConfIdNotANumber", {"ip=10.0.0.5&name=a&confid=12x"}, false, "", "", "", 0, 0, ""},
    {"ConfIdTooLarge", {"ip=10.0.0.5&name=a&confid=4294967296"}, false, "", "", "", 0, 0, ""},
    {"TypeOutOfRange", {"ip=10.0.0.5&name=a&confid=1&type=256"}, false, "", "", "", 0, 0, ""},
    {"NegativeConfId", {"10.0.0.9", "carol", "pw", "-5"}, false, "", "", "", 0, 0, ""},
    {"NameTooLong", {"ip=10.0.0.5&name=" + QString(64, u'n')}, false, "", "", "", 0, 0, ""},
};

TEST_P(CommandLineTest, FillsTheRecord)
{
    const CommandLineCase &c = GetParam();
    QStringList args{QStringLiteral("QVClient")};
    args += c.args;
    ST_LOGIN_PARAM param;
    // Starts with a text no row expects, so a taken line must overwrite it even when the result is
    // empty.
    QString preDigested = QStringLiteral("untouched");
    const bool taken = ParseCommandLine(args, &param, &preDigested);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(param.Server(), c.server);
    EXPECT_EQ(param.UserName(), c.userName);
    EXPECT_EQ(param.Password(), c.password);
    EXPECT_EQ(param.conferenceId, c.confId);
    EXPECT_EQ(param.type, c.type);
    if (c.taken) {
        EXPECT_EQ(preDigested, c.preDigested);
    }
    // Index 31 is the place after the longest password kept, so the 40-character rows show that
    // the cut text is still terminated.
    EXPECT_EQ(param.password[31], u'\0');
}

INSTANTIATE_TEST_SUITE_P(Forms, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLine, PasswordNeverLogged)
{
    // The capture has to exist before the first parse, or lines logged by it would be missed.
    LogCapture log;
    ST_LOGIN_PARAM param;
    QString preDigested;
    ASSERT_TRUE(ParseCommandLine({"QVClient", "ip=10.0.0.5&name=alice&pwd=Secret-77&confid=9"},
                                 &param, &preDigested));
    ASSERT_TRUE(ParseCommandLine({"QVClient", "10.0.0.5", "alice", "Secret-88", "9"}, &param,
                                 &preDigested));
    const std::string text = log.Text();
    // Finding the name proves that the parser's log was captured at all; with an empty log the two
    // password checks below would pass without showing anything. The passwords differ so that a
    // failure tells which form logged its own.
    EXPECT_NE(text.find("alice"), std::string::npos);
    EXPECT_EQ(text.find("Secret-77"), std::string::npos);
    EXPECT_EQ(text.find("Secret-88"), std::string::npos);
}

// The server goes through the resolver it is given: a dotted address and a refused line are
// never looked up, a name that does not resolve is kept as given.
struct ResolveCase
{
    const char *name;
    QString line;
    bool taken;
    // The names looked up, in order; an empty list means that the resolver was not asked.
    QStringList asked;
    QString server;
};

TEST(CommandLine, ResolvesTheServerThroughTheGivenResolver)
{
    // The refused row names a host the resolver knows, but its confid is no number: the empty list
    // of lookups shows that the line is judged before the lookup is made.
    const ResolveCase cases[] = {
        {"known name", "ip=conf.example&name=a&confid=1", true, {"conf.example"}, "10.20.30.40"},
        {"unknown name", "ip=nowhere.example&name=a", true, {"nowhere.example"},
         "nowhere.example"},
        {"dotted address", "ip=10.0.0.5&name=a", true, {}, "10.0.0.5"},
        {"refused line", "ip=conf.example&confid=x", false, {}, ""},
    };
    for (const ResolveCase &c : cases) {
        // A new resolver for each row keeps the names asked by one row out of the next row's
        // comparison.
        FakeHostResolver resolver;
        resolver.addresses.insert(QStringLiteral("conf.example"), QByteArrayLiteral("10.20.30.40"));
        ST_LOGIN_PARAM param;
        QString preDigested;
        EXPECT_EQ(ParseCommandLine({QStringLiteral("QVClient"), c.line}, &param, &preDigested,
                                   resolver),
                  c.taken)
            << c.name;
        EXPECT_EQ(resolver.asked, c.asked) << c.name;
        EXPECT_EQ(param.Server(), c.server) << c.name;
    }
}

} // namespace
