// A new user's first hour on the loopback service, through the real start-up window, handler,
// dialogs and controller: every refusal the service gives on the log-in window, the
// conference list (the portal), join by number and the command line shows its text in the
// program's message box, and afterwards a window shows again, the one the user came from.
// The conference with a password is entered with it by every road.
#include "LoopbackService.h"
#include "app/CommandLine.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginInput.h"
#include "login/LoginFormCheck.h"
#include "room/DlgChairPws.h"
#include "room/QVClientDlg.h"
#include "support/StartupOnLoopback.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebConflistChild.h"
#include "web/DlgWebMain.h"
#include "web/WebConfControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// Language texts of the refusals.
constexpr unsigned kTextConfNotFound = 1765;
constexpr unsigned kTextWrongPassword = 1771;
constexpr unsigned kTextWrongConfPassword = 1774;
// Given for conference 10001 when a wrong password is typed; with the field left empty the program
// prompts for the chair's password instead.
constexpr unsigned kTextChairPasswordRequired = 1780;
constexpr unsigned kTextConfLocked = 1783;
constexpr unsigned kTextUnknownAccount = 1804;
// The portal's answer for conference 10003. By number or from the command line the same conference
// is refused with kTextConfLocked.
constexpr unsigned kTextCannotJoin = 1696;

// Finds the first visible top-level window of the asked type, or null. It searches anew on every
// call, because boxes and prompts come and go between two ticks; use the pointer at once or guard
// it, rather than keep it for a later step.
template<typename T>
T *Shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = dynamic_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Both kinds of modal window count, since either would keep the user from the window behind it.
bool NoBoxShown()
{
    return !Shown<CDlgPopMsg>() && !Shown<CDlgChairPws>();
}

// Ends the boxes and prompts that show, so that every modal loop of the chain returns.
void EndBoxes()
{
    // Ending one box can let the code that waited on it show the next, so the search is repeated.
    // The limit of ten passes keeps a box that returns each time from hanging the test.
    for (int i = 0; i < 10 && !NoBoxShown(); ++i) {
        if (CDlgPopMsg *box = Shown<CDlgPopMsg>())
            box->done(IDCANCEL);
        if (CDlgChairPws *prompt = Shown<CDlgChairPws>())
            prompt->done(IDCANCEL);
    }
}

// One step of a user's script: acts or checks, true once it is done.
struct Step
{
    // Names the step in the failure text when the script stops at it.
    QString what;
    // Called again on later ticks until it returns true. A step must therefore not repeat an
    // action while it still answers false; PickInPortal, which acts before it is done, keeps flags
    // for that.
    std::function<bool()> run;
};

// The step functions build a script before the start-up window runs. They do no work themselves
// but return closures that capture their arguments by value and reach the running program through
// m_run, which Run sets. Run then plays the closures in order from a timer, inside the program's
// own event loop.
class FrontEndRefusalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What earlier tests left queued (a room's way back to the list) runs now, while no
        // start-up window takes it.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // Expected texts are looked up by number with GetLangString, so the language is loaded
        // before a step compares one.
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        ASSERT_TRUE(LoopbackService::Instance().LoadScenario(
            LoopbackService::DefaultScenarioPath()));
    }
    void TearDown() override { LoopbackService::Instance().Reset(); }

    // Runs the start-up window through the steps; each has a minute (a log-in's round trips
    // through the loopback service take seconds on a loaded machine).
    void Run(StartupOnLoopback &run, std::vector<Step> steps)
    {
        // GTEST_SKIP returns from Run, not from the test that called it. Keep Run the last
        // statement of a test, as it is here, or the lines after it would still be executed.
        if (!run.Handler()->GetDsManager())
            GTEST_SKIP() << "data-server stand-in not beside the tests";
        m_run = &run;
        // Index of the step being tried. The timer's closure holds this and the other locals by
        // reference, which works because startup.Run() below returns before they go out of scope.
        std::size_t at = 0;
        QString stuck;
        QTimer driver;
        QElapsedTimer stepClock;
        stepClock.start();
        // One tick tries one step. Qt does not fire a timer again while its own timeout is being
        // handled, so a step that stayed inside a modal loop would stop the script. That is why
        // the steps that may open or end a box post the action to the event loop and return.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (at < steps.size() && steps[at].run()) {
                ++at;
                stepClock.restart();
            }
            // The clock restarts after each finished step, so the minute is per step. After the
            // last one the index equals the size and the run ends in the same tick.
            if (at == steps.size() || stepClock.elapsed() > 60000) {
                // The state is written down before EndBoxes closes the windows that explain it.
                if (at < steps.size()) {
                    stuck = steps[at].what;
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        if (w->isVisible())
                            stuck += QStringLiteral(" [%1 %2]").arg(
                                QString::fromLatin1(typeid(*w).name()), w->windowTitle());
                    }
                    if (QWidget *modal = QApplication::activeModalWidget())
                        stuck += QStringLiteral(" modal: %1")
                                     .arg(QString::fromLatin1(typeid(*modal).name()));
                    // A disabled button in this text explains a step that waited in vain on
                    // ReadyLogin, which wants the current mode's button enabled.
                    CDlgLogin *login = run.Handler()->LoginDialog();
                    if (const CDlgLoginInput *form = login ? login->Form() : nullptr) {
                        for (const CQvPngButton *button : {form->LoginButton(), form->JoinButton()})
                            stuck += QStringLiteral(" [%1 '%2'%3]").arg(
                                button->objectName(), button->GetWindowText(),
                                button->isEnabled() ? QString() : QStringLiteral(" disabled"));
                    }
                }
                // Stopped first, so that no tick tries a step or ends the run a second time while
                // the boxes close.
                driver.stop();
                EndBoxes();
                run.startup.ExitRun();
            }
        });
        // Started before Run, which blocks until ExitRun. At 50 ms a step gets up to about 1200
        // tries in its minute.
        driver.start(50);
        run.startup.Run();
        EXPECT_TRUE(stuck.isEmpty()) << "stuck at: " << qPrintable(stuck);
        // Catches a start-up window that ended by itself before the script did: no step timed out
        // then, so the text above is empty.
        EXPECT_EQ(at, steps.size());
        m_run = nullptr;
    }

    // Valid while Run is playing the script; outside it m_run is null. Call it from inside a
    // step's closure, not while building the step.
    CJoinConfHander *Handler() { return m_run->Handler(); }

    // The log-in window, shown with nothing in front and ready for typing.
    CDlgLogin *ReadyLogin()
    {
        // Returns null for a state that may still change, so that the calling step answers false
        // and is tried again at the next tick.
        CDlgLogin *login = Handler()->LoginDialog();
        if (!login->isVisible() || !login->Form() || !NoBoxShown())
            return nullptr;
        CDlgLoginInput *form = login->Form();
        // The button of the mode in use decides; the state of the other mode's button is not
        // looked at.
        const bool idle = form->GetMode() == ModeAccount
                              ? form->LoginButton()->isEnabled()
                              : form->JoinButton()->isEnabled();
        return idle ? login : nullptr;
    }

    static void TypeInto(CEditXP *edit, const QString &text)
    {
        // Text left from an earlier attempt goes first, or "nobody" would be added to the "user"
        // typed before. An empty text then leaves the field empty, which the joins without a
        // password rely on.
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    Step LogIn(const QString &user, const QString &password)
    {
        // Done as soon as the button is clicked; what comes of the log-in is for the next step to
        // wait for.
        return {"log in as " + user, [=, this] {
                    CDlgLogin *login = ReadyLogin();
                    if (!login)
                        return false;
                    // An earlier step may have left the window in the join mode, so the mode is
                    // set before its fields are filled.
                    login->OnAccountModeButton();
                    TypeInto(login->UserNameEdit(), user);
                    TypeInto(login->PasswordEdit(), password);
                    QTest::mouseClick(login->Form()->LoginButton(), Qt::LeftButton);
                    return true;
                }};
    }

    Step JoinByNumber(const QString &number, const QString &password)
    {
        return {"join " + number + " by number", [=, this] {
                    CDlgLogin *login = ReadyLogin();
                    if (!login)
                        return false;
                    login->OnJoinModeButton();
                    CDlgLoginInput *form = login->Form();
                    // The nickname is the same for all joins, since the refusals tested here turn
                    // on the number and the password.
                    TypeInto(form->NickNameEdit(), QStringLiteral("Guest"));
                    TypeInto(form->ConfNumberEdit(), number);
                    TypeInto(form->ConfPasswordEdit(), password);
                    QTest::mouseClick(form->JoinButton(), Qt::LeftButton);
                    return true;
                }};
    }

    // As the user does: the join button of that conference's card. The click comes from the
    // event loop (a refusal's box runs a loop of its own); the step is done once it came, and
    // picks again when the list was built anew before it (the button under the pointer gone).
    Step PickInPortal(uint32_t confId)
    {
        // Steps are copied when a braced list becomes a vector. Through the shared pointers every
        // copy, and the posted click, sees the same two flags.
        auto clicked = std::make_shared<bool>(false);
        // Turns null by itself when the button is destroyed, which is how the step learns that it
        // has to pick again.
        auto pending = std::make_shared<QPointer<QAbstractButton>>();
        return {QStringLiteral("pick %1 in the portal").arg(confId), [=, this] {
                    if (*clicked)
                        return true;
                    // The click is posted but has not come yet; a second one must not be posted.
                    if (*pending)
                        return false;
                    CDlgWebMain *web = Handler()->WebMainDialog();
                    if (!web->isVisible() || !NoBoxShown())
                        return false;
                    CDlgWebConflistChild *cards = web->ListPage()->Child();
                    for (int i = 0; i < cards->CardCount(); ++i) {
                        CWebConfControl *card = cards->Card(i);
                        if (!card || card->ConfId() != confId)
                            continue;
                        QAbstractButton *join = card->Button(CWebConfControl::JoinButton);
                        *pending = join;
                        // The button is the context of the call: if it is destroyed first, Qt
                        // drops the click. The first flag then stays false, the pointer is null,
                        // and the next tick searches the cards anew.
                        QTimer::singleShot(0, join, [join, clicked] {
                            *clicked = true;
                            // The flag is set before the click because click() may not return
                            // until a box it opened is closed, and the step that closes that box
                            // has its turn once this one is done.
                            join->click();
                        });
                        return false;
                    }
                    // The card is not in the list yet, so the step waits for it.
                    return false;
                }};
    }

    // The message box shows the text; the user reads it and presses OK.
    Step ExpectMessage(unsigned textId)
    {
        return {QStringLiteral("message %1").arg(textId), [=] {
                    CDlgPopMsg *box = Shown<CDlgPopMsg>();
                    if (!box)
                        return false;
                    // A wrong text fails the test but not the step: the box is still closed and
                    // the rest of the script runs.
                    EXPECT_EQ(box->MessageLabel()->GetWindowText(), GetLangString(textId));
                    EXPECT_TRUE(box->OkButton()->isVisible());
                    // Posted, so that the step has returned before the box ends. The next step
                    // waits until no box shows.
                    QTimer::singleShot(0, box, [box] { box->OnOK(); });
                    return true;
                }};
    }

    // The password prompt shows with its title; the user types and confirms, or cancels.
    Step AnswerPrompt(unsigned titleId, const QString &typed)
    {
        // An empty text stands for Cancel, so confirming an empty password cannot be written with
        // this step.
        return {QStringLiteral("prompt %1").arg(titleId), [=] {
                    CDlgChairPws *prompt = Shown<CDlgChairPws>();
                    if (!prompt)
                        return false;
                    EXPECT_EQ(prompt->windowTitle(), GetLangString(titleId));
                    if (typed.isEmpty()) {
                        QTimer::singleShot(0, prompt, [prompt] { prompt->EndDialog(IDCANCEL); });
                    } else {
                        prompt->PasswordEdit()->setText(typed);
                        // The text is set at once, but the confirming is posted, because OnOK may
                        // lead straight to a refusal with a modal box of its own.
                        QTimer::singleShot(0, prompt, [prompt] { prompt->OnOK(); });
                    }
                    return true;
                }};
    }

    Step ExpectLogin(int mode)
    {
        return {QStringLiteral("the log-in window in mode %1").arg(mode), [=, this] {
                    CDlgLogin *login = ReadyLogin();
                    if (!login)
                        return false;
                    // Compared once, as soon as the window is ready: a wrong mode fails at once,
                    // while a window that is not ready is waited for.
                    EXPECT_EQ(login->Form()->GetMode(), mode);
                    EXPECT_FALSE(m_run->frame.IsRoomVisible());
                    return true;
                }};
    }

    Step ExpectPortal()
    {
        return {"the portal", [this] {
                    CDlgWebMain *web = Handler()->WebMainDialog();
                    // All three conditions are waited for together, so a room that stays open
                    // shows up as a step that ran out of time.
                    return web->isVisible() && NoBoxShown() && !m_run->frame.IsRoomVisible();
                }};
    }

    // The room of the conference shows; the user leaves it at once.
    Step EnterAndLeave(uint32_t confId)
    {
        return {QStringLiteral("the room of %1").arg(confId), [=, this] {
                    XMainFrame &frame = m_run->frame;
                    if (!frame.IsRoomVisible())
                        return false;
                    EXPECT_EQ(frame.GetRoomWindow()->GetConfId(), confId);
                    // The step does not wait for the room to close; the ExpectLogin or
                    // ExpectPortal that follows checks the way back.
                    frame.GetRoomWindow()->Leave();
                    return true;
                }};
    }

    // Borrowed from the test for the length of Run and null otherwise.
    StartupOnLoopback *m_run = nullptr;
};

// All attempts share one start-up window, so each refusal must leave it fit for the next. A
// password that is typed is judged at once: "nope" for 10001 gives message 1780, while an empty
// field brings prompt 754. For 10003 the right answer to that prompt still ends in the locked
// message.
TEST_F(FrontEndRefusalsTest, LogInWindowAndJoinByNumber)
{
    StartupOnLoopback run;
    const int account = ModeAccount;
    const int byNumber = ModeJoinByNumber;
    Run(run, {
                 LogIn("user", "wrong"),
                 ExpectMessage(kTextWrongPassword),
                 ExpectLogin(account),
                 LogIn("nobody", "user123"),
                 ExpectMessage(kTextUnknownAccount),
                 ExpectLogin(account),
                 JoinByNumber("4242", ""),
                 ExpectMessage(kTextConfNotFound),
                 ExpectLogin(byNumber),
                 JoinByNumber("10002", "nope"),
                 ExpectMessage(kTextWrongConfPassword),
                 ExpectLogin(byNumber),
                 JoinByNumber("10001", "nope"),
                 ExpectMessage(kTextChairPasswordRequired),
                 ExpectLogin(byNumber),
                 JoinByNumber("10003", ""),
                 AnswerPrompt(754, "chair123"),
                 ExpectMessage(kTextConfLocked),
                 ExpectLogin(byNumber),
                 // Without a password the chair's is asked; cancelled, nothing is entered.
                 JoinByNumber("10001", ""),
                 AnswerPrompt(754, QString()),
                 ExpectLogin(byNumber),
                 JoinByNumber("10002", "conf123"),
                 EnterAndLeave(10002),
                 ExpectLogin(byNumber),
             });
}

// One log-in serves the whole script, so every refusal has to lead back to the list with the
// account still logged in. Conference 10003 is refused without a prompt; 10002 prompts on each
// pick, and a cancelled prompt leads back without a message.
TEST_F(FrontEndRefusalsTest, ConferenceListAsksForTheConferencePassword)
{
    StartupOnLoopback run;
    Run(run, {
                 LogIn("user", "user123"),
                 PickInPortal(10003),
                 ExpectMessage(kTextCannotJoin),
                 ExpectPortal(),
                 PickInPortal(10002),
                 AnswerPrompt(5171, QString()),
                 ExpectPortal(),
                 PickInPortal(10002),
                 AnswerPrompt(5171, "nope"),
                 ExpectMessage(kTextWrongConfPassword),
                 ExpectPortal(),
                 PickInPortal(10002),
                 AnswerPrompt(5171, "conf123"),
                 EnterAndLeave(10002),
                 ExpectPortal(),
             });
}

struct CommandLineCase
{
    const char *name;
    const char *line;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // The steps are built from the fixture of the running test, since their closures need its
    // m_run.
    std::vector<Step> (*steps)(FrontEndRefusalsTest &);
};

// The step functions are protected in the base. The using declarations make them public here, so
// that the lambdas in the table, which stand outside the class, can call them.
class CommandLineRefusalsTest : public FrontEndRefusalsTest,
                                public ::testing::WithParamInterface<CommandLineCase>
{
public:
    using FrontEndRefusalsTest::AnswerPrompt;
    using FrontEndRefusalsTest::EnterAndLeave;
    using FrontEndRefusalsTest::ExpectLogin;
    using FrontEndRefusalsTest::ExpectMessage;
    using FrontEndRefusalsTest::ExpectPortal;
};

TEST_P(CommandLineRefusalsTest, ShowsTheReasonAndAWindow)
{
    const CommandLineCase &c = GetParam();
    ST_LOGIN_PARAM param;
    QString preDigested;
    // The line itself must be well formed, so that a refusal seen later comes from the service and
    // not from the parser.
    ASSERT_TRUE(ParseCommandLine({QStringLiteral("QVClient"), QString::fromLatin1(c.line)},
                                 &param, &preDigested));
    StartupOnLoopback run;
    // Handed over before Run, so the join starts from the parsed record and the script begins with
    // its outcome instead of with typing.
    run.startup.StartJoinHandler(1, param, preDigested);
    Run(run, c.steps(*this));
}

// The type in the line decides where the user ends up. With type=0 the name and password are an
// account's, and the way back is the account log-in, or the portal once the account is accepted;
// with type=2 the password is the conference's, and the way back is the join-by-number form.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRefusalsTest,
    ::testing::Values(
        CommandLineCase{"WrongPassword", "ip=127.0.0.1&name=user&pwd=wrong&confid=10001&type=0",
                        [](FrontEndRefusalsTest &t) {
                            // The cast holds because the parameterised test passes itself; it is
                            // needed to reach the names made public in the derived class.
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            return std::vector<Step>{c.ExpectMessage(kTextWrongPassword),
                                                     c.ExpectLogin(ModeAccount)};
                        }},
        CommandLineCase{"UnknownAccount",
                        "ip=127.0.0.1&name=nobody&pwd=user123&confid=10001&type=0",
                        [](FrontEndRefusalsTest &t) {
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            return std::vector<Step>{c.ExpectMessage(kTextUnknownAccount),
                                                     c.ExpectLogin(ModeAccount)};
                        }},
        CommandLineCase{"WrongConferencePassword",
                        "ip=127.0.0.1&name=Guest&pwd=nope&confid=10002&type=2",
                        [](FrontEndRefusalsTest &t) {
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            return std::vector<Step>{
                                c.ExpectMessage(kTextWrongConfPassword),
                                c.ExpectLogin(ModeJoinByNumber)};
                        }},
        CommandLineCase{"ChairPasswordRequired",
                        "ip=127.0.0.1&name=Guest&pwd=nope&confid=10001&type=2",
                        [](FrontEndRefusalsTest &t) {
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            return std::vector<Step>{
                                c.ExpectMessage(kTextChairPasswordRequired),
                                c.ExpectLogin(ModeJoinByNumber)};
                        }},
        CommandLineCase{"NotJoinableBackToThePortal",
                        "ip=127.0.0.1&name=user&pwd=user123&confid=10003&type=0",
                        [](FrontEndRefusalsTest &t) {
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            // The account is accepted here and the conference refused, so the
                            // portal shows and not the log-in window.
                            return std::vector<Step>{c.ExpectMessage(kTextConfLocked),
                                                     c.ExpectPortal()};
                        }},
        CommandLineCase{"ConferencePasswordByNumber",
                        "ip=127.0.0.1&name=Guest&pwd=conf123&confid=10002&type=2",
                        [](FrontEndRefusalsTest &t) {
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            return std::vector<Step>{
                                c.EnterAndLeave(10002),
                                c.ExpectLogin(ModeJoinByNumber)};
                        }},
        CommandLineCase{"ConferencePasswordAskedOfAnAccount",
                        "ip=127.0.0.1&name=user&pwd=user123&confid=10002&type=0",
                        [](FrontEndRefusalsTest &t) {
                            auto &c = static_cast<CommandLineRefusalsTest &>(t);
                            // The line's password was used up for the account, so the conference's
                            // is prompted for; the type=2 line for the same conference enters
                            // without a prompt.
                            return std::vector<Step>{c.AnswerPrompt(5171, "conf123"),
                                                     c.EnterAndLeave(10002), c.ExpectPortal()};
                        }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
