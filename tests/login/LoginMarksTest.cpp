#include "FakeSecretStore.h"

#include "app/CoreGlobals.h"
#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "conference/CoreMessages.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "login/DlgConfList.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/LoginTexts.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/EditXP.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The controller's marks as the log-in window and the conference list read them; the
// controller is a bare one (no libraries), made the process-wide one for the test.
class LoginMarksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        m_frame = std::make_unique<XMainFrame>(nullptr, nullptr);
        g_pdlgMain = m_frame.get();
    }
    void TearDown() override
    {
        m_login.reset();
        m_list.reset();
        g_pdlgMain = nullptr;
        m_frame.reset();
    }

    // A log-in window whose form records its message boxes instead of showing them.
    CDlgLogin &Login()
    {
        m_login = std::make_unique<CDlgLogin>();
        m_login->SetSecretStore(std::make_unique<FakeSecretStore>());
        m_login->InitDialog();
        m_login->Form()->SetMessageBox([this](const QString &text, unsigned kind, QWidget *) {
            m_messages << text;
            m_kinds.push_back(kind);
            return IDOK;
        });
        return *m_login;
    }

    CDlgConfList &List()
    {
        m_list = std::make_unique<CDlgConfList>();
        m_list->InitDialog();
        return *m_list;
    }

    // Lets the windows' timers run for a while (they poll every 100 ms).
    static void Settle() { QTest::qWait(600); }

    std::unique_ptr<XMainFrame> m_frame;
    std::unique_ptr<CDlgLogin> m_login;
    std::unique_ptr<CDlgConfList> m_list;
    QStringList m_messages;
    std::vector<unsigned> m_kinds;
};

TEST_F(LoginMarksTest, RepeatLoginNoticeShowsOnceAndClearsTheMark)
{
    m_frame->m_bRepeatLogin = 1;
    CDlgLogin &login = Login();
    login.show();
    ASSERT_TRUE(TestSupport::WaitFor([this] { return !m_messages.isEmpty(); }));
    Settle();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.front(), GetLangString(kTextRepeatLogin));
    EXPECT_EQ(m_kinds.front(), 10u);
    EXPECT_EQ(m_frame->m_bRepeatLogin, 0);
}

TEST_F(LoginMarksTest, RepeatLoginArrivingWhileTheWindowShowsIsNoticed)
{
    CDlgLogin &login = Login();
    login.show();
    Settle();
    EXPECT_TRUE(m_messages.isEmpty());
    m_frame->m_bRepeatLogin = 1;
    ASSERT_TRUE(TestSupport::WaitFor([this] { return !m_messages.isEmpty(); }));
    EXPECT_EQ(m_frame->m_bRepeatLogin, 0);
}

TEST_F(LoginMarksTest, HiddenLogInWindowLeavesTheMarkForItsNextShowing)
{
    CDlgLogin &login = Login();
    login.show();
    login.hide();
    m_frame->m_bRepeatLogin = 1;
    Settle();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(m_frame->m_bRepeatLogin, 1);
    login.show();
    ASSERT_TRUE(TestSupport::WaitFor([this] { return !m_messages.isEmpty(); }));
    EXPECT_EQ(m_messages.size(), 1);
}

TEST_F(LoginMarksTest, ModeSwitchesAndAccountLogInClearTheRepeatLoginMark)
{
    const std::vector<std::pair<const char *, std::function<void(CDlgLogin &)>>> actions = {
        {"join mode button", [](CDlgLogin &w) { w.OnJoinModeButton(); }},
        {"account mode button", [](CDlgLogin &w) { w.OnAccountModeButton(); }},
        // With empty fields the log-in is refused, but the mark goes first.
        {"account log-in", [](CDlgLogin &w) {
             w.UserNameEdit()->clear();
             w.OnLogin();
         }},
    };
    CDlgLogin &login = Login();
    for (const auto &[name, act] : actions) {
        SCOPED_TRACE(name);
        m_frame->m_bRepeatLogin = 1;
        act(login);
        EXPECT_EQ(m_frame->m_bRepeatLogin, 0);
    }
}

TEST_F(LoginMarksTest, ShowingTheLogInWindowClearsTheRemovalMarksOnly)
{
    m_frame->m_bkill = 1;
    m_frame->Conference().State().removalFlag1 = true;
    m_frame->Conference().State().removalFlag2 = true;
    m_frame->m_bRepeatLogin = 1;
    CDlgLogin &login = Login();
    login.Form()->SetMessageBox([](const QString &, unsigned, QWidget *) { return IDOK; });
    login.show();
    EXPECT_EQ(m_frame->m_bkill, 0);
    EXPECT_FALSE(m_frame->Conference().State().removalFlag1);
    EXPECT_FALSE(m_frame->Conference().State().removalFlag2);
    // The repeated log-in is the notice's to clear.
    EXPECT_EQ(m_frame->m_bRepeatLogin, 1);
}

TEST_F(LoginMarksTest, RemovedUserTipShowsTheWaitOnceAndTheListStays)
{
    CDlgConfList &list = List();
    list.show();
    m_frame->m_bkill = 1;
    ASSERT_TRUE(TestSupport::WaitFor([this] { return m_frame->m_bkill == 0; }));
    ASSERT_NE(list.RemovedTip(), nullptr);
    EXPECT_EQ(list.RemovedTip()->GetText(), CDlgConfList::RemovedNoticeText(300));
    EXPECT_TRUE(list.isVisible());
    // The text is drawn on the tip's plate, in the layer the screen shows.
    Picture::Shot(*list.RemovedTip(), QStringLiteral("conf-list-removed-tip.png"));
    const QImage &layer = list.RemovedTip()->Surface().Layer();
    const QRect middle(layer.width() / 4, 0, layer.width() / 2, layer.height());
    EXPECT_TRUE(Picture::HasColour(layer, middle, Qt::white, 8));
    EXPECT_TRUE(Picture::ShowsDetail(layer, middle, 8));
    // Once shown, the list no longer watches: a second mark stays for the next showing.
    list.RemovedTip()->SetText(QString());
    m_frame->m_bkill = 1;
    Settle();
    EXPECT_TRUE(list.RemovedTip()->GetText().isEmpty());
    EXPECT_EQ(m_frame->m_bkill, 1);
}

TEST(RemovedNoticeText, ShowsMinutesAndSeconds)
{
    CConfigManger::Instance().LoadLanguage();
    const QByteArray format = GetLangString(kTextRemovedNotice).toUtf8();
    ASSERT_TRUE(format.contains("%d"));
    struct Case
    {
        int seconds, minutes, rest;
    };
    for (const Case &c : {Case{300, 5, 0}, Case{299, 4, 59}, Case{61, 1, 1}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CDlgConfList::RemovedNoticeText(c.seconds),
                  QString::asprintf(format.constData(), c.minutes, c.rest));
    }
}

TEST_F(LoginMarksTest, RepeatLoginLogsTheListOut)
{
    // By the bridge's message to the list, or by the mark the list polls.
    const std::vector<std::pair<const char *, std::function<void(CDlgConfList &)>>> ways = {
        {"message", [](CDlgConfList &l) { ::PostMessage(l.GetSafeHwnd(), WM_REPEAT_LOGIN); }},
        {"mark", [this](CDlgConfList &) { m_frame->m_bRepeatLogin = 1; }},
    };
    for (const auto &[name, way] : ways) {
        SCOPED_TRACE(name);
        m_frame->m_bRepeatLogin = 0;
        CDlgConfList &list = List();
        list.show();
        way(list);
        EXPECT_TRUE(TestSupport::WaitFor([&list] { return !list.isVisible(); }));
        // The log-in window shows its notice after the log-out.
        EXPECT_EQ(m_frame->m_bRepeatLogin, 1);
    }
}

} // namespace
