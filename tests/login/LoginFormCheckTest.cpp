/*
 * Checks the log-in form's rules without any window: fields and server list go in, and either a
 * refusal or a filled request comes out. Refusals are a table run through one parameterised test,
 * which compares the message and the field to focus. The plain tests cover accepted input,
 * including the lengths and number limits on the accepted side of those refusals.
 */
#include "login/LoginFormCheck.h"
#include "login/LoginTexts.h"

#include <gtest/gtest.h>

namespace {

const QString kServers = QStringLiteral("127.0.0.1");

// One refused input: byNumber picks the check to run, textId is the message expected and focus the
// field the user is sent back to, None when no field is at fault.
struct RefuseCase
{
    const char *name;
    bool byNumber;
    LoginFields fields;
    QString servers;
    unsigned textId;
    LoginField focus;
};

class LoginRefuseTest : public ::testing::TestWithParam<RefuseCase>
{
};

TEST_P(LoginRefuseTest, RefusesWithMessageAndField)
{
    const RefuseCase &c = GetParam();
    const LoginCheck check = c.byNumber ? LoginFormCheck::CheckJoinByNumber(c.fields, c.servers)
                                        : LoginFormCheck::CheckAccount(c.fields, c.servers);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.textId, c.textId);
    EXPECT_EQ(check.focus, c.focus);
}

LoginFields Account(const char *user, const char *password)
{
    LoginFields f;
    f.userName = QString::fromUtf8(user);
    f.password = QString::fromUtf8(password);
    return f;
}

LoginFields Join(const QString &nick, const char *number, const char *password = "")
{
    LoginFields f;
    f.nickName = nick;
    f.confNumber = QString::fromUtf8(number);
    f.confPassword = QString::fromUtf8(password);
    return f;
}

// Each row has a single fault and is otherwise valid, so the message can come from that rule
// alone. The limits are tight: a nickname of 32 characters is refused while 31 pass below, and
// 4294967296 is one more than 32 bits hold. The names become parts of test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginRefuseTest,
    ::testing::Values(
        RefuseCase{"noServer", false, Account("u", "p"), "", kTextNoServer, LoginField::None},
        RefuseCase{"noUser", false, Account("", "p"), kServers, kTextEnterUserName,
                   LoginField::UserName},
        RefuseCase{"noPassword", false, Account("u", ""), kServers, kTextEnterPassword,
                   LoginField::Password},
        RefuseCase{"joinNoServer", true, Join("n", "1"), "", kTextNoServer, LoginField::None},
        RefuseCase{"noNick", true, Join("", "1"), kServers, kTextEnterNickName,
                   LoginField::NickName},
        RefuseCase{"nick32", true, Join(QString(32, QLatin1Char('n')), "1"), kServers,
                   kTextNickNameTooLong, LoginField::NickName},
        RefuseCase{"noNumber", true, Join("n", ""), kServers, kTextEnterConfNumber,
                   LoginField::ConfNumber},
        RefuseCase{"blankNumber", true, Join("n", "   "), kServers, kTextEnterConfNumber,
                   LoginField::ConfNumber},
        RefuseCase{"letterInNumber", true, Join("n", "100a1"), kServers, kTextConfNumberDigits,
                   LoginField::ConfNumber},
        RefuseCase{"signedNumber", true, Join("n", "-1"), kServers, kTextConfNumberDigits,
                   LoginField::ConfNumber},
        RefuseCase{"beyond32Bits", true, Join("n", "4294967296"), kServers,
                   kTextConfNumberTooLarge, LoginField::ConfNumber},
        RefuseCase{"twelveNines", true, Join("n", "999999999999"), kServers,
                   kTextConfNumberTooLarge, LoginField::ConfNumber}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LoginFormCheck, AccountRecordCutsLongTexts)
{
    // Long account texts are cut without a message, unlike a long nickname: 70 characters become
    // 62 and 40 become 30. The temporary byte arrays live until the whole statement ends, so the
    // pointers stay valid inside Account.
    const LoginCheck check = LoginFormCheck::CheckAccount(
        Account(QByteArray(70, 'u').constData(), QByteArray(40, 'p').constData()), kServers);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(check.request.type, 0);
    EXPECT_EQ(check.request.userName.size(), 62);
    EXPECT_EQ(check.request.password.size(), 30);
    EXPECT_EQ(check.request.confId, 0u);
    EXPECT_FALSE(check.request.byNumber);
}

TEST(LoginFormCheck, JoinByNumberTypeFollowsThePassword)
{
    // The spaces around the number are dropped, so " 10001 " gives 10001. Without a conference
    // password the type is 1.
    const LoginCheck open =
        LoginFormCheck::CheckJoinByNumber(Join(QString(31, QLatin1Char('n')), " 10001 "), kServers);
    ASSERT_TRUE(open.ok);
    EXPECT_EQ(open.request.type, 1);
    EXPECT_EQ(open.request.confId, 10001u);
    EXPECT_EQ(open.request.userName.size(), 31);
    EXPECT_TRUE(open.request.byNumber);

    // The largest number that still fits; the password turns the type into 2 and is passed on
    // unchanged.
    const LoginCheck locked =
        LoginFormCheck::CheckJoinByNumber(Join("n", "4294967295", "conf123"), kServers);
    ASSERT_TRUE(locked.ok);
    EXPECT_EQ(locked.request.type, 2);
    EXPECT_EQ(locked.request.confId, 4294967295u);
    EXPECT_EQ(locked.request.password, QStringLiteral("conf123"));
}

} // namespace
