/*
 * Logs in through the form, by conference number and by account in turn, and counts the log-ins
 * that reach the fake web and IM managers. The form's worker makes the connection, its result goes
 * to the handler, and the handler goes on to ask the fake data server for the conference list. The
 * fakes stand in process-wide pointers during each test, so the handler and its threads must end
 * before the old pointers return.
 */
#include "FakeSecretStore.h"
#include "support/FakeModules.h"

#include "app/CoreGlobals.h"
#include "app/JoinConfHander.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgLoginInput.h"
#include "login/DlgNetSet.h"
#include "ui/EditXP.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The log-in form over a handler with fake modules: what a successful connection leads to.
class JoinByNumberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        // The exchange puts the fake in place and keeps the former pointer for TearDown in one
        // step.
        m_savedWeb = std::exchange(g_pWebManager, &m_web);
        m_savedIm = std::exchange(g_pImManager, &m_im);
        m_savedMain = g_pdlgMain;
        g_pdlgMain = nullptr;
        m_ds.items = {FakeDsManager::Item(10001, "Open")};
        m_handler = std::make_unique<CJoinConfHander>(ModuleObject<IDsManager>(&m_ds, nullptr),
                                                      false);
        // Handler messages and form boxes go into the same list, so one check for an empty list
        // covers both.
        m_handler->SetMessageSink([this](const QString &, const QString &text) {
            m_messages << text;
        });
        m_netSet = std::make_unique<CDlgNetSet>();
        m_form = std::make_unique<CDlgLoginInput>(nullptr, &m_store);
        m_form->SetHandler(m_handler.get());
        m_form->SetNetSet([this] { return m_netSet.get(); });
        m_form->SetMessageBox([this](const QString &text, unsigned, QWidget *) {
            m_messages << text;
            return IDCANCEL;
        });
        // With no server listed the form would refuse the log-in before connecting, and the tests
        // would fail for the wrong reason.
        ASSERT_FALSE(m_netSet->GetServerList().isEmpty());
    }
    void TearDown() override
    {
        // The form holds a plain pointer to the handler and a callback that reads m_netSet, so it
        // goes before both.
        m_form.reset();
        m_netSet.reset();
        // The web lists' late threads end before the fake web manager goes.
        m_handler->StopRefreshThreads();
        EXPECT_TRUE(m_handler->WebLists().WaitThreadsEnded(30000));
        m_handler.reset();
        // Restored only after the handler is gone, as its threads may use the fakes until then.
        g_pWebManager = m_savedWeb;
        g_pImManager = m_savedIm;
        g_pdlgMain = m_savedMain;
    }

    FakeDsManager m_ds;
    FakeWebManager m_web;
    FakeImManager m_im;
    FakeSecretStore m_store;
    std::unique_ptr<CJoinConfHander> m_handler;
    std::unique_ptr<CDlgNetSet> m_netSet;
    std::unique_ptr<CDlgLoginInput> m_form;
    QStringList m_messages;
    IWebManager *m_savedWeb = nullptr;
    IImManager *m_savedIm = nullptr;
    XMainFrame *m_savedMain = nullptr;
};

TEST_F(JoinByNumberTest, JoinByNumberSkipsTheWebLogInAndAnAccountLogInTriesIt)
{
    struct Case
    {
        const char *name;
        bool byNumber;
        int webLogins;
        int imLogins;
    };
    // Each attempt follows one of the other kind, whose mark it must replace.
    const Case cases[] = {
        {"join by number", true, 0, 0},
        {"account", false, 1, 1},
        {"join by number again", true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round, so that the counts belong to one attempt.
        m_web.loginCalls = 0;
        m_im.loginCalls = 0;
        m_messages.clear();
        if (c.byNumber) {
            m_form->ShowJoinMode();
            m_form->NickNameEdit()->setText(QStringLiteral("guest"));
            m_form->ConfNumberEdit()->setText(QStringLiteral("10001"));
            ASSERT_TRUE(m_form->OnJoinByNumber());
        } else {
            m_form->ShowAccountMode();
            m_form->UserNameEdit()->setText(QStringLiteral("user"));
            m_form->PasswordEdit()->setText(QStringLiteral("user123"));
            ASSERT_TRUE(m_form->OnLogin());
        }
        // Read before the wait below runs the event loop: the mark must be set when the attempt
        // starts, not when its result arrives.
        EXPECT_EQ(m_handler->IsType2(), c.byNumber);
        // The worker's result arrives; a success hands over to the handler.
        ASSERT_TRUE(TestSupport::WaitFor([this] { return !m_form->IsBusy(); }));
        // The request for the list shows that the handler has taken over; only then are the log-in
        // counts compared.
        ASSERT_TRUE(TestSupport::WaitFor([this] { return m_ds.listCalls > 0; }));
        // Back to zero, or the next round's wait would pass on this round's request.
        m_ds.listCalls = 0;
        EXPECT_EQ(m_web.loginCalls, c.webLogins);
        EXPECT_EQ(m_im.loginCalls, c.imLogins);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
