/*
 * Drives the portal's windows against an in-process loopback service and compares what the windows
 * show with what the service stored or put in its journal. Each test is a small state machine: a
 * timer callback looks at `stage`, returns false to be called again while something is still
 * pending, and returns true to finish. A failed check puts its reason in `failure`, and a complete
 * run ends at stage 4. The service is a single shared instance, so a test loads the default
 * scenario before it builds the startup objects and resets the service after its run. The two
 * flows that enter a room share their last stages.
 */
#include "LoopbackService.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "login/DlgConfCallOut.h"
#include "login/DlgLogin.h"
#include "room/QVClientDlg.h"
#include "support/StartupOnLoopback.h"
#include "support/PortalSteps.h"
#include "ui/EditXP.h"
#include "ui/IconListBox.h"
#include "ui/NoteListBox.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "web/DlgEstablishConf.h"
#include "web/DlgWebAddressBook.h"
#include "web/ListBoxFriends.h"
#include "web/DlgSelectUser.h"
#include "web/DlgWebConfDetail.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebConflistChild.h"
#include "web/DlgWebMain.h"
#include "web/WebConfControl.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using PortalSteps::CardOf;
using PortalSteps::Drive;
using PortalSteps::LogInAsUser;
using PortalSteps::RunUntilDone;

namespace {

// The last stages of the flows that end in a conference of the own account and the chair:
// stage 2 checks that the room is that conference and the chair was invited, then leaves;
// stage 3 waits for the portal to come back and ends the run. The driver's answer.
bool RoomOfBothStages(int &stage, QString &failure, StartupOnLoopback &run, CDlgWebMain *web,
                      const char *notThatRoom)
{
    // The caller hands over its own `stage` and `failure`, so the steps here continue the caller's
    // state machine. It may be called for stages 2 and 3 alone: a value other than 2 is treated as
    // 3.
    XMainFrame &frame = run.frame;
    LoopbackService &service = LoopbackService::Instance();
    if (stage == 2) {
        if (!frame.IsRoomVisible())
            return false;
        const uint32_t confId = frame.GetRoomConfId();
        const auto conference = service.FindConference(confId);
        // The vectors are compared in order: the own account 5001 has to come first, then the
        // chair 5002. A conference with a third member fails as well.
        if (!conference || conference->memberWebIds != std::vector<uint32_t>{5001, 5002})
            failure = notThatRoom;
        // A failed check does not return here. The room is still left and the portal awaited, so
        // the run winds down in the usual way; if both checks fail, this later text replaces the
        // earlier one.
        if (!service.Journal().contains(
                QString("ImInvite from=user conf=%1 to=chair").arg(confId)))
            failure = "the contact was not invited: " + service.Journal().join('|');
        // The stage moves on before the room is left, so a timer tick that arrives while Leave()
        // is at work waits in stage 3 and does not leave a second time.
        stage = 3;
        frame.GetRoomWindow()->Leave();
        return false;
    }
    // Both conditions are needed: between the room closing and the portal showing there can be a
    // moment with neither window visible.
    if (frame.IsRoomVisible() || !web->isVisible())
        return false;
    // Stage 4 is set nowhere else in these two flows, so the callers' final check of it proves
    // that the room was entered and left.
    stage = 4;
    run.startup.ExitRun();
    return true;
}

} // namespace

// A user books a conference on the portal: the picker adds the chair as participant and
// administrator, the web service stores the booking with its members and it shows as a
// card; edited through its details, the detail window shows the new values; refusals 27
// and 31 show their texts.
TEST(WebBookingLoopback, BookEditAndRefusals)
{
    CConfigManger::Instance().LoadLanguage();
    CConfigManger::Instance().LoadSkinConfig();
    LoopbackService &service = LoopbackService::Instance();
    ASSERT_TRUE(service.LoadScenario(LoopbackService::DefaultScenarioPath()));
    StartupOnLoopback run;
    CJoinConfHander *handler = run.Handler();
    // Without a data-server manager no conference flow can run, so the test is skipped rather than
    // failed.
    if (!handler->GetDsManager())
        GTEST_SKIP() << "data-server stand-in not beside the tests";

    int stage = 0;
    uint32_t booked = 0;
    QStringList messages;
    QString failure;
    QTimer driver;
    // Replaces the page's message and question windows, which would wait for a user, with entries
    // in `messages`. A question is answered with IDOK and lands in the same list, so the count of
    // entries covers both kinds.
    const auto sinks = [&](CDlgEstablishConf *page) {
        page->SetMessage([&](const QString &, const QString &text) { messages << text; });
        page->SetQuestion([&](const QString &, const QString &text) {
            messages << text;
            return IDOK;
        });
    };
    Drive(driver, [&] {
        CDlgWebMain *web = handler->WebMainDialog();
        switch (stage) {
        case 0:
            // The login steps take `stage` by reference and have to move it to 1 themselves, as
            // nothing in this callback does so.
            return LogInAsUser(handler->LoginDialog(), stage);
        case 1: {
            // The booking starts only when the three cards of the scenario are shown and the
            // address book has finished loading, because the picker's candidates are needed within
            // this same tick.
            if (!web->isVisible() || web->ListPage()->Child()->CardCount() != 3
                || !handler->WebLists().IsAddrBookIdle())
                return false;
            CDlgWebConfList *list = web->ListPage();
            list->BookButton()->click();
            CDlgEstablishConf *page = list->BookingPage();
            if (!page || !page->isVisible()) {
                failure = "the book button shows no booking page";
                return true;
            }
            sinks(page);
            // The ampersands and equals signs are deliberate: they separate fields in URL-encoded
            // text. The stored name and description are compared in full later, so a value cut at
            // such a character would fail.
            page->Edit(CDlgEstablishConf::IdName)->setText("Planning & review");
            page->Edit(CDlgEstablishConf::IdChairPwd)->setText("chair99");
            page->Description()->setPlainText("Agenda: a=1&b=2");
            page->OnCommand(CDlgEstablishConf::IdChooseAdmins);
            CDlgSelectUser *picker = page->Picker();
            // The chair's row is found by its text, so the test does not depend on the order of
            // the candidates.
            for (int row = 0; row < picker->Candidates()->count(); ++row) {
                if (picker->Candidates()->item(row)->text() == "Demo Chair")
                    picker->Candidates()->item(row)->setSelected(true);
            }
            picker->OnCommand(CDlgSelectUser::IdChoose);
            // The page and the picker beside it, as the user sees them.
            QImage shot(page->width() + picker->width(), std::max(page->height(), picker->height()),
                        QImage::Format_RGB32);
            shot.fill(Qt::black);
            // The picker is painted to the right of the page, so its own pixel (5, 5) lies at x =
            // page width + 5 in the joined image. The check of the caption strip below relies on
            // that offset.
            QPainter painter(&shot);
            painter.drawImage(0, 0, page->grab().toImage());
            painter.drawImage(page->width(), 0, picker->grab().toImage());
            painter.end();
            shot.save(TestSupport::OutputDir() + "/booking-page-picker.png");
            // One user was selected but two are expected, since the own account is among the
            // chosen ones too. A failure noted here does not stop the booking that follows.
            if (picker->Chosen()->count() != 2 || shot.pixelColor(page->width() + 5, 5) != QColor(0x5A, 0x62, 0x62))
                failure = "the picker does not show its caption strip and both chosen users";
            picker->OnCommand(CDlgSelectUser::IdApply);
            page->OnCommand(CDlgEstablishConf::IdSubmit);
            // Exactly one entry is allowed, so an unexpected question or second message fails here
            // too.
            if (messages.size() != 1 || !messages[0].startsWith(GetLangString(10427))) {
                failure = "no booked message: " + messages.join('|');
                return true;
            }
            // The message is the language text followed by the conference number. With a text of 8
            // characters and a message ending in 20001, mid(8) leaves "20001" and `booked` becomes
            // 20001; a rest that is no number gives 0.
            booked = messages[0].mid(GetLangString(10427).size()).toUInt();
            if (page->isVisible())
                failure = "the page stays after done";
            stage = 2;
            return false;
        }
        case 2: {
            // CardOf is negative until the list has a card for the new booking, so this stage
            // repeats until the list was refreshed.
            if (CardOf(web, booked) < 0)
                return false;
            const auto conference = service.FindConference(booked);
            // Members and administrators both hold the two accounts, own account first. The kind
            // is 1 here and has to become 2 once the weekly button is set below.
            if (!conference || conference->name != "Planning & review"
                || conference->description != "Agenda: a=1&b=2" || conference->webKind != 1
                || conference->memberWebIds != std::vector<uint32_t>{5001, 5002}
                || conference->adminWebIds != std::vector<uint32_t>{5001, 5002}) {
                failure = "the service did not store the booking as given";
                return true;
            }
            CDlgWebConfList *list = web->ListPage();
            // A card's commands are numbered in blocks: card index times kIdsPerCard, plus the
            // offset of the button. For card 2 that is 2 * kIdsPerCard + DetailButton. The index
            // is looked up again because the position of a card is not fixed.
            list->Child()->OnCommand(CardOf(web, booked) * CWebConfControl::kIdsPerCard
                                     + CWebConfControl::DetailButton);
            CDlgWebConfDetail *detail = list->Detail();
            if (!detail || !detail->Model().IsAdmin()) {
                failure = "the booker does not administer the booking";
                return true;
            }
            detail->OnEditButton(0);
            CDlgEstablishConf *edit = list->EditPage();
            if (!edit || !edit->isVisible()
                || edit->Edit(CDlgEstablishConf::IdName)->text() != "Planning & review") {
                failure = "the edit page does not show the booking";
                return true;
            }
            // The edit page is reached through its own accessor, apart from the booking page, and
            // gets its own sinks before it is submitted.
            sinks(edit);
            edit->Edit(CDlgEstablishConf::IdName)->setText("Planning 2");
            edit->Button(CDlgEstablishConf::IdWeekly)->SetCheck(1);
            edit->OnCommand(CDlgEstablishConf::IdSubmit);
            // Checked in the same tick as the submit: the change has to be stored and shown in the
            // details by the time OnCommand returns.
            if (!detail->isVisible() || detail->Model().NameText() != "Planning 2"
                || detail->Model().Kind() != 2) {
                failure = "the details do not show the change";
                return true;
            }
            // The booking is looked up afresh, because the earlier result was taken before the
            // edit. A weekly conference must also carry a plan.
            const auto changed = service.FindConference(booked);
            if (!changed || changed->name != "Planning 2" || changed->webKind != 2
                || changed->plan.isEmpty()) {
                failure = "the service did not store the change";
                return true;
            }
            detail->OnCommand(CDlgWebConfDetail::IdClose);
            stage = 3;
            return false;
        }
        case 3: {
            // Refusals of a new booking, once the list's refresh no longer calls the service.
            if (!handler->WebLists().IsConfListDone())
                return false;
            CDlgWebConfList *list = web->ListPage();
            // Drops the messages of the booking and the edit, so the comparison after the loop
            // sees the refusals alone.
            messages.clear();
            for (int code : {27, 31}) {
                list->OpenBooking();
                // No sinks are set here: the texts reach `messages` through those given to the
                // booking page in stage 1, which therefore has to be the same page, or one that
                // keeps them.
                CDlgEstablishConf *page = list->BookingPage();
                page->Edit(CDlgEstablishConf::IdName)->setText("Refused");
                page->Edit(CDlgEstablishConf::IdChairPwd)->setText("chair99");
                // The refusal is armed directly before the submit, after the list has gone quiet;
                // another web call in between would use it up.
                service.RefuseNextWebCall(code);
                page->OnCommand(CDlgEstablishConf::IdSubmit);
                page->OnCommand(CDlgEstablishConf::IdBack);
            }
            // The order counts: code 27 gives text 5051 first, then code 31 gives text 5054. A
            // missing or additional message fails as well.
            if (messages != QStringList{GetLangString(5051), GetLangString(5054)})
                failure = "refusals: " + messages.join('|');
            stage = 4;
            run.startup.ExitRun();
            return true;
        }
        }
        // Reached only by a stage without a case of its own; it ends the driver instead of letting
        // it tick on.
        return true;
    });
    RunUntilDone(run.startup, driver, stage, failure, 30000);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    // A run that stalls without noting a failure is caught here, and the stage tells how far it
    // came.
    EXPECT_EQ(stage, 4);
    service.Reset();
}

// The address book on the loopback service: a contact request accepted is recorded by the
// web service and the row shows its outcome; a point-to-point conference with a contact
// enters the room and invites the contact.
TEST(WebBookingLoopback, ContactRequestAndPointToPoint)
{
    CConfigManger::Instance().LoadLanguage();
    CConfigManger::Instance().LoadSkinConfig();
    LoopbackService &service = LoopbackService::Instance();
    ASSERT_TRUE(service.LoadScenario(LoopbackService::DefaultScenarioPath()));
    // Added after the scenario is loaded and before the startup objects exist, so the request is
    // already there when the user logs in.
    service.AddContactRequest(5001, 5002, 1);
    StartupOnLoopback run;
    CJoinConfHander *handler = run.Handler();
    if (!handler->GetDsManager())
        GTEST_SKIP() << "data-server stand-in not beside the tests";

    int stage = 0;
    QString failure;
    QTimer driver;
    Drive(driver, [&] {
        CDlgWebMain *web = handler->WebMainDialog();
        switch (stage) {
        case 0:
            return LogInAsUser(handler->LoginDialog(), stage);
        case 1: {
            if (!web->isVisible() || !handler->WebLists().IsAddrBookIdle())
                return false;
            web->OnCommand(CDlgWebMain::IdTabContacts);
            CDlgWebAddressBook *book = web->AddressBookPage();
            if (!book || !book->isVisible() || book->ContactList()->count() != 4) {
                failure = "the address book does not list the four accounts";
                return true;
            }
            book->EnterRequestMode();
            CListBoxFriends *requests = book->RequestList();
            // The request list must hold this one request, and its row must have buttons; the
            // first of the pair is the one that accepts.
            if (requests->count() != 1 || !requests->RowButtons(0).first) {
                failure = "the contact request has no row with buttons";
                return true;
            }
            requests->RowButtons(0).first->click();
            // Three effects of the click are checked at once: the journal entry with answer 2, the
            // row's state 2, and the button no longer visible. They have to be in place when
            // click() returns.
            if (!service.Journal().contains("WebContactAction contact=5002 answer=2 direction=1")
                || requests->RowItem(0)->state != 2 || requests->RowButtons(0).first->isVisible()) {
                failure = "the acceptance was not recorded or not shown";
                return true;
            }
            const QImage shot = book->grab().toImage();
            shot.save(TestSupport::OutputDir() + "/address-book-accepted.png");
            book->BackToContacts();
            for (int row = 0; row < book->ContactList()->count(); ++row) {
                if (book->ContactList()->item(row)->text() == "Demo Chair")
                    book->ContactList()->setCurrentRow(row);
            }
            stage = 2;
            // Started from the event loop after this tick has returned, since a call that runs a
            // conference may not return soon. `book` is captured by value because the local
            // variable is gone by then.
            QTimer::singleShot(0, [book] { book->StartPointToPoint(); });
            return false;
        }
        case 2:
        case 3:
            return RoomOfBothStages(stage, failure, run, web, "the room is not the point-to-point conference");
        }
        return true;
    });
    RunUntilDone(run.startup, driver, stage, failure, 30000);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    EXPECT_EQ(stage, 4);
    service.Reset();
}

// An instant conference from the conference list: the people picked from the address book
// become its members with the own account, the room opens and they are invited.
TEST(WebBookingLoopback, InstantConferenceFromTheList)
{
    CConfigManger::Instance().LoadLanguage();
    CConfigManger::Instance().LoadSkinConfig();
    LoopbackService &service = LoopbackService::Instance();
    ASSERT_TRUE(service.LoadScenario(LoopbackService::DefaultScenarioPath()));
    StartupOnLoopback run;
    CJoinConfHander *handler = run.Handler();
    if (!handler->GetDsManager())
        GTEST_SKIP() << "data-server stand-in not beside the tests";

    int stage = 0;
    QString failure;
    QTimer driver;
    Drive(driver, [&] {
        CDlgWebMain *web = handler->WebMainDialog();
        switch (stage) {
        case 0:
            return LogInAsUser(handler->LoginDialog(), stage);
        case 1: {
            if (!web->isVisible() || !handler->WebLists().IsAddrBookIdle())
                return false;
            web->ListPage()->InstantConfButton()->click();
            CDlgConfCallOut *dialog = handler->InstantConfDialog();
            // The header and the three other accounts; the own one is not offered.
            if (!dialog || !dialog->isVisible() || dialog->MemberList()->count() != 4
                || dialog->CreateButton()->isEnabled()) {
                failure = "the instant-conference window does not offer the other accounts";
                return true;
            }
            // Starts at row 1 to pass over the header. Each row is set to selected or not by
            // comparing its text, so an earlier selection of another account is cleared.
            for (int row = 1; row < dialog->MemberList()->count(); ++row)
                dialog->MemberList()->item(row)->setSelected(
                    dialog->MemberList()->item(row)->text() == "Demo Chair");
            dialog->OnMoveRight();
            // The image is taken after the move, so it shows the enabled button. The pixel check
            // uses the button's geometry as image coordinates, which match while the button is a
            // direct child of the dialog and one widget unit is one pixel.
            const QImage shot = dialog->grab().toImage();
            shot.save(TestSupport::OutputDir() + "/instant-conference.png");
            // Two rows for one chosen contact: row 0 is the header here as well, so the contact is
            // at row 1.
            if (dialog->CallList()->count() != 2
                || dialog->CallList()->item(1)->text() != "Demo Chair"
                || !dialog->CreateButton()->isEnabled()
                || dialog->CreateButton()->text() != GetLangString(10496)
                // The enabled create button is drawn in its colour, not left white.
                || shot.pixelColor(dialog->CreateButton()->geometry().topLeft() + QPoint(4, 4))
                       == QColor(Qt::white)) {
                failure = "the chosen contact or the create button is not shown";
                return true;
            }
            stage = 2;
            // Deferred like the point-to-point start, with the stage already at 2, so the next
            // tick waits for the room and does not open the window again.
            QTimer::singleShot(0, [dialog] { dialog->OnCreateInstantConf(); });
            return false;
        }
        case 2:
        case 3:
            return RoomOfBothStages(stage, failure, run, web, "the room is not the instant conference of both");
        }
        return true;
    });
    RunUntilDone(run.startup, driver, stage, failure, 30000);
    EXPECT_TRUE(failure.isEmpty()) << qPrintable(failure);
    // Leaving the loop early, by a failure or by the time limit, keeps the stage below 4.
    EXPECT_EQ(stage, 4);
    service.Reset();
}
