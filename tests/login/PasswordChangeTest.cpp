/*
 * Checks a password change at two levels: PasswordChange::Check judges the three entries, and
 * CDlgModUserPwd either shows a message or hands the entries to its sender. The dialog tests
 * replace the sender and the message box with lambdas, so results can be inspected and no box
 * waits for a click.
 */
#include "login/DlgModUserPwd.h"
#include "login/PasswordChange.h"
#include "ui/EditXP.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using PasswordChange::Verdict;

struct PwdCase
{
    const char *oldPassword;
    const char *newPassword;
    const char *again;
    Verdict verdict;
};

class PasswordCheckTest : public ::testing::TestWithParam<PwdCase>
{
};

// The verdict names the first check that fails: old password missing, new one missing, repeat
// missing, then the two differing.
TEST_P(PasswordCheckTest, ChecksRunInOrder)
{
    const PwdCase &c = GetParam();
    QString oldPassword = QString::fromUtf8(c.oldPassword);
    QString newPassword = QString::fromUtf8(c.newPassword);
    QString again = QString::fromUtf8(c.again);
    EXPECT_EQ(PasswordChange::Check(oldPassword, newPassword, again), c.verdict);
}

// With "old", "", "" both later entries are missing, but NoNew comes first. Blanks count as
// missing, and outer spaces do not matter, so "  new1 " matches "new1"; upper and lower case do,
// so "New1" differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordCheckTest,
    ::testing::Values(PwdCase{"", "new1", "new1", Verdict::NoOld},
                      PwdCase{"   ", "new1", "new1", Verdict::NoOld},
                      PwdCase{"old", "", "", Verdict::NoNew},
                      PwdCase{"old", "new1", " ", Verdict::NoAgain},
                      PwdCase{"old", "new1", "New1", Verdict::Differ},
                      PwdCase{"old", "new1", "  new1 ", Verdict::Ok},
                      PwdCase{"old", "new1", "new1", Verdict::Ok}));

TEST(DlgModUserPwd, SendsTrimmedEntriesOnlyWhenTheChecksPass)
{
    CDlgModUserPwd dialog;
    QStringList sent;
    QStringList messages;
    dialog.SetSender([&](const QString &o, const QString &n, const QString &a) {
        sent << o << n << a;
    });
    dialog.SetMessageBox([&](const QString &, const QString &text) { messages << text; });
    dialog.InitDialog();
    QLineEdit *oldEdit = dialog.Edit(CDlgModUserPwd::IdOld);
    QLineEdit *newEdit = dialog.Edit(CDlgModUserPwd::IdNew);
    QLineEdit *againEdit = dialog.Edit(CDlgModUserPwd::IdAgain);
    ASSERT_TRUE(oldEdit && newEdit && againEdit);
    EXPECT_EQ(oldEdit->echoMode(), QLineEdit::Password);

    // The edits refuse a 19th character.
    oldEdit->setText(QString(19, QChar(u'x')));
    EXPECT_EQ(oldEdit->text().size(), 18);

    // The old field still holds its 18 characters, so the difference in case is the only thing
    // that can stop the first OnOK.
    newEdit->setText(QStringLiteral("abc"));
    againEdit->setText(QStringLiteral("ABC"));
    dialog.OnOK();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(sent.isEmpty());

    oldEdit->setText(QStringLiteral(" old "));
    againEdit->setText(QStringLiteral("abc  "));
    dialog.OnOK();
    // Exactly three entries prove that the refused attempt sent nothing; the spaces around "old"
    // and after "abc" are gone.
    EXPECT_EQ(sent, (QStringList{"old", "abc", "abc"}));
    // Still the one message from the refused attempt: a successful check shows none.
    EXPECT_EQ(messages.size(), 1);
}

// Return in any of the three fields sends the change as OK does.
TEST(DlgModUserPwd, ReturnInEachFieldSubmits)
{
    for (const CDlgModUserPwd::ControlId field :
         {CDlgModUserPwd::IdOld, CDlgModUserPwd::IdNew, CDlgModUserPwd::IdAgain}) {
        // A new dialog for each field, so what was sent can come only from the key pressed in that
        // field.
        CDlgModUserPwd dialog;
        QStringList sent;
        dialog.SetSender([&](const QString &o, const QString &n, const QString &a) {
            sent << o << n << a;
        });
        dialog.SetMessageBox([](const QString &, const QString &) {});
        dialog.InitDialog();
        dialog.Edit(CDlgModUserPwd::IdOld)->setText(QStringLiteral("old"));
        dialog.Edit(CDlgModUserPwd::IdNew)->setText(QStringLiteral("new1"));
        dialog.Edit(CDlgModUserPwd::IdAgain)->setText(QStringLiteral("new1"));
        QTest::keyClick(dialog.Edit(field), Qt::Key_Return);
        // Comparing the whole list also catches a Return that submits twice, which would leave six
        // entries.
        EXPECT_EQ(sent, (QStringList{"old", "new1", "new1"})) << field;
    }
}

} // namespace
