/*
 * Plays a user's way through the real windows against the loopback service: log-in, conference
 * list, search and room, and the refusals on the way. Each test hands Run a step function, which a
 * timer calls every 50 ms inside the start-up window's own loop. A step returns false to be called
 * again and true to finish, and keeps its place in m_stage. Texts from the handler and from the
 * form are collected in separate lists, which show who reported a failure.
 */
#include "FakeSecretStore.h"

#include "LoopbackService.h"
#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "app/XHandleManager.h"
#include "common/TestSupport.h"
#include "conference/LoginErrorText.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "login/ConfListRow.h"
#include "login/DlgConfList.h"
#include "login/DlgConfListChild.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/DlgNetSet.h"
#include "login/LoginTexts.h"
#include "room/QVClientDlg.h"
#include "ui/EditXP.h"
#include "support/PictureCheck.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Polls every 50 ms until the step returns true.
void Drive(std::function<bool()> step)
{
    // The timer has no parent and deletes itself once the step returns true. The first call comes
    // from the event loop, so nothing happens before the caller starts one.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (step())
            timer->deleteLater();
    });
    timer->start(50);
}

void TypeInto(CEditXP *edit, const QString &text)
{
    // Real key events with the focus set, so the edit's own key handling and change signals run as
    // they do for a user.
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Each field of the window shows its text (or the password's dots) in the picture.
void ExpectFieldsShow(const QImage &shot, QWidget *window, std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields) {
        ASSERT_TRUE(field->isVisibleTo(window));
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(field, window), 3))
            << field->metaObject()->className();
    }
}

// Every row the conference list shows has its name and join button in the picture.
void ExpectRowsShow(const QImage &shot, CDlgConfList *list)
{
    // A list without rows passes unchecked, so callers compare the number of rows themselves.
    for (ConfListRow *row : list->Panel()->ShownEntries()) {
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(row->NameLabel(), list), 3));
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(row->JoinButton(), list), 3));
    }
}

// The start-up with the loopback service, whose data server names no web server: an account
// log-in then leads to the conference list.
class LoginFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        QFile file(LoopbackService::DefaultScenarioPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray json = file.readAll();
        // The match is on exact bytes, spaces included; if the scenario file spells this entry
        // differently, nothing is replaced and the web server stays named.
        json.replace("\"webAddress\": \"http://127.0.0.1:8878/\"", "\"webAddress\": \"\"");
        ASSERT_TRUE(LoopbackService::Instance().LoadScenarioJson(json));
        // Both globals point to fixture members and are set before the start-up window is built.
        g_pdlgMain = &m_frame;
        g_pHandleManager = &m_bridge;
        m_startup = std::make_unique<CDlgStartup>();
        m_startup->StartJoinHandler(0, ST_LOGIN_PARAM{}, {});
        // Available only after StartJoinHandler. The pointer is borrowed from the start-up window
        // and must not be used once that is reset.
        m_handler = m_startup->GetJoinHandler();
        m_handler->SetMessageSink([this](const QString &, const QString &text) {
            m_handlerMessages << text;
        });
        CDlgLogin *login = m_handler->LoginDialog();
        login->SetSecretStore(std::make_unique<FakeSecretStore>());
    }
    void TearDown() override
    {
        // The start-up window ends while the controller and the bridge can still be reached
        // through the globals.
        m_startup.reset();
        g_pdlgMain = nullptr;
        g_pHandleManager = nullptr;
        LoopbackService::Instance().Reset();
    }

    // Runs the start-up window until the steps end or 20 s pass.
    void Run(std::function<bool()> step)
    {
        bool done = false;
        Drive([&, step] {
            if (!step())
                return false;
            // Tells a finished run from one that the guard ended, since both leave through
            // ExitRun.
            done = true;
            m_startup->ExitRun();
            return true;
        });
        // Owned by this run: a guard left behind would end a later test's start-up window.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { m_startup->ExitRun(); });
        guard.start(20000);
        // Blocks until ExitRun is called, by the finished step or by the guard.
        m_startup->Run();
        EXPECT_TRUE(done) << "stuck at stage " << m_stage;
    }

    // The log-in window once it shows, with its form's message boxes recorded.
    CDlgLogin *ShownLogin()
    {
        CDlgLogin *login = m_handler->LoginDialog();
        // Null means not ready yet; the steps then return false and are called again at the next
        // poll.
        if (!login->isVisible() || !login->Form())
            return nullptr;
        // Installed when a step fetches the window, so it is in place before that step types or
        // clicks. The fixed answer keeps a box from waiting for a user.
        login->Form()->SetMessageBox([this](const QString &text, unsigned kind, QWidget *) {
            m_formMessages << text;
            m_lastKind = kind;
            return IDCANCEL;
        });
        return login;
    }

    // Declared before m_startup, so that both objects outlive it even without TearDown.
    XMainFrame m_frame;
    XHandleManager m_bridge;
    std::unique_ptr<CDlgStartup> m_startup;
    CJoinConfHander *m_handler = nullptr;
    QStringList m_handlerMessages;
    QStringList m_formMessages;
    unsigned m_lastKind = 0;
    // Lives in the fixture because the step function starts from the top at each poll; a new
    // fixture for each test starts it at 0 again.
    int m_stage = 0;
};

TEST_F(LoginFlowTest, TypeLogInSearchAndJoin)
{
    Run([this] {
        switch (m_stage) {
        case 0: {
            CDlgLogin *login = ShownLogin();
            if (!login)
                return false;
            TypeInto(login->UserNameEdit(), QStringLiteral("user"));
            TypeInto(login->PasswordEdit(), QStringLiteral("user123"));
            ExpectFieldsShow(Picture::Shot(*login, QStringLiteral("login-window.png")), login,
                             {login->UserNameEdit(), login->PasswordEdit(),
                              login->Form()->LoginButton()});
            // The stage moves on before the click, since what the click sets off is for later
            // polls to observe.
            m_stage = 1;
            QTest::mouseClick(login->Form()->LoginButton(), Qt::LeftButton);
            return false;
        }
        case 1: {
            // The list fills after the log-in returns, so this stage repeats until the window
            // shows and all three entries are there.
            CDlgConfList *list = m_handler->ConfListDialog();
            if (!list->isVisible() || list->Panel()->EntryCount() != 3)
                return false;
            EXPECT_EQ(list->Panel()->ShownEntries().size(), 3u);
            ExpectRowsShow(Picture::Shot(*list, QStringLiteral("conference-list.png")), list);
            TypeInto(list->SearchEdit(), QStringLiteral("open"));
            // Read straight after typing, so the filter must work at once. It ignores case: "open"
            // leaves "Open conference".
            const std::vector<ConfListRow *> shown = list->Panel()->ShownEntries();
            EXPECT_EQ(shown.size(), 1u);
            // EXPECT_EQ doesn't stop the step, so this return keeps shown[0] from being read in an
            // empty list. The stage stays at 1, which the check after Run reports.
            if (shown.size() != 1)
                return true;
            EXPECT_EQ(shown[0]->Name(), QStringLiteral("Open conference"));
            {
                // The search text in its box and the one row left.
                const QImage shot =
                    Picture::Shot(*list, QStringLiteral("conference-list-search.png"));
                ExpectFieldsShow(shot, list, {list->SearchEdit()});
                ExpectRowsShow(shot, list);
            }
            m_stage = 2;
            QTest::mouseClick(shown[0]->JoinButton(), Qt::LeftButton);
            return false;
        }
        case 2:
            if (!m_frame.IsRoomVisible())
                return false;
            EXPECT_EQ(m_frame.GetRoomWindow()->GetConfId(), 10001u);
            m_stage = 3;
            return true;
        }
        return true;
    });
    // Stage 3 is reached only after the room has opened.
    EXPECT_EQ(m_stage, 3);
    EXPECT_TRUE(m_handlerMessages.isEmpty()) << qPrintable(m_handlerMessages.join('\n'));
    EXPECT_TRUE(m_formMessages.isEmpty()) << qPrintable(m_formMessages.join('\n'));
}

TEST_F(LoginFlowTest, WrongPasswordShowsTheServersAnswer)
{
    Run([this] {
        switch (m_stage) {
        case 0: {
            CDlgLogin *login = ShownLogin();
            if (!login)
                return false;
            TypeInto(login->UserNameEdit(), QStringLiteral("user"));
            TypeInto(login->PasswordEdit(), QStringLiteral("wrong"));
            m_stage = 1;
            // The Return key in the password field must send the form just as the button does.
            QTest::keyClick(login->PasswordEdit(), Qt::Key_Return);
            return false;
        }
        case 1: {
            // A server's refusal comes through the handler's sink, not through a box of the form.
            if (m_handlerMessages.isEmpty())
                return false;
            CDlgLoginInput *form = m_handler->LoginDialog()->Form();
            // The form is usable again.
            return TestSupport::WaitFor([form] { return form->LoginButton()->isEnabled(); }, 2000);
        }
        }
        return true;
    });
    ASSERT_EQ(m_handlerMessages.size(), 1);
    EXPECT_EQ(m_handlerMessages[0], LoginErrorText(Loopback::WrongPassword, 0, 0));
    CDlgLoginInput *form = m_handler->LoginDialog()->Form();
    // The name field must accept typing again, not only copying.
    EXPECT_FALSE(form->UserNameEdit()->IsCopyOnly());
}

TEST_F(LoginFlowTest, SilentDataServerLeavesTheFormUsable)
{
    Run([this] {
        switch (m_stage) {
        case 0: {
            CDlgLogin *login = ShownLogin();
            if (!login)
                return false;
            // An address from the range reserved for documentation, where no host is expected to
            // answer, so the connection attempt has to fail.
            login->NetSet()->ServerEdit(0)->setText(QStringLiteral("192.0.2.1"));
            TypeInto(login->UserNameEdit(), QStringLiteral("user"));
            TypeInto(login->PasswordEdit(), QStringLiteral("user123"));
            m_stage = 1;
            QTest::mouseClick(login->Form()->LoginButton(), Qt::LeftButton);
            // Checked right after the click: the form locks itself while the attempt runs.
            EXPECT_FALSE(login->Form()->LoginButton()->isEnabled());
            return false;
        }
        case 1:
            // Here the form itself reports the failure, and it must do so within the 20 s that Run
            // allows.
            return !m_formMessages.isEmpty();
        }
        return true;
    });
    ASSERT_EQ(m_formMessages.size(), 1);
    EXPECT_EQ(m_formMessages[0], GetLangString(kTextServerUnreachable));
    EXPECT_EQ(m_lastKind, 12u);
    CDlgLoginInput *form = m_handler->LoginDialog()->Form();
    EXPECT_TRUE(form->LoginButton()->isEnabled());
    EXPECT_FALSE(form->UserNameEdit()->IsCopyOnly());
    EXPECT_FALSE(form->IsBusy());
    // The attempt failed before the handler had anything to report.
    EXPECT_TRUE(m_handlerMessages.isEmpty());
}

TEST_F(LoginFlowTest, FieldChecksStopBeforeAnythingIsSent)
{
    // No stages are needed: once the window shows, all checks run in one call.
    Run([this] {
        CDlgLogin *login = ShownLogin();
        if (!login)
            return false;
        login->UserNameEdit()->clear();
        login->PasswordEdit()->clear();
        // Both fields are empty, yet only the user name is reported, because the check stops at
        // the first fault.
        EXPECT_FALSE(login->OnLogin());
        login->OnJoinModeButton();
        EXPECT_EQ(login->GetMode(), 2);
        EXPECT_TRUE(login->AccountModeButton()->isVisibleTo(login));
        EXPECT_FALSE(login->JoinModeButton()->isVisibleTo(login));
        TypeInto(login->Form()->NickNameEdit(), QStringLiteral("Guest"));
        // Eleven nines are all digits but exceed 4294967295, the largest 32-bit number.
        TypeInto(login->Form()->ConfNumberEdit(), QStringLiteral("99999999999"));
        ExpectFieldsShow(Picture::Shot(*login, QStringLiteral("login-window-number.png")), login,
                         {login->Form()->NickNameEdit(), login->Form()->ConfNumberEdit()});
        EXPECT_FALSE(login->Form()->OnJoinByNumber());
        return true;
    });
    // One text for each refused attempt, in the order they were made.
    ASSERT_EQ(m_formMessages.size(), 2);
    EXPECT_EQ(m_formMessages[0], GetLangString(kTextEnterUserName));
    EXPECT_EQ(m_formMessages[1], GetLangString(kTextConfNumberTooLarge));
}

} // namespace
