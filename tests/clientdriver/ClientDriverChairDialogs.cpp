// The client driver's commands for the chair's dialogs: the marquee, the conference settings,
// the microphone they may close, and the H.323 dial.
#include "ClientDriver.h"

#include "app/CoreGlobals.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "room/DlgBullBoardStand.h"
#include "room/DlgCallH323.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgControlBar.h"
#include "room/DlgHouselamp.h"
#include "room/DlgStatusBar.h"
#include "room/QVClientDlg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

// Answers are written only on the paths that return true, so a false return leaves `answer` as the
// caller passed it. False also covers a room, dialog or control that does not exist at the moment,
// not just a bad argument.
bool ClientDriver::ExecuteChairDialogs(const QString &command, const QString &argument,
                                       QString &answer)
{
    XMainFrame *frame = g_pdlgMain.Get();
    CQVClientDlg *room = frame ? frame->GetRoomWindow() : nullptr;
    XConfManager *conf = frame ? frame->GetConfManager() : nullptr;
    if (!room || !conf)
        return false;
    bool ok = true;
    if (command == QLatin1String("bulletin") || command == QLatin1String("bulletin-stop")) {
        // The editor is opened for both commands, because its text field, running state and button
        // are all reached through the dialog.
        room->OnCommand(CQVClientDlg::IdBulletin);
        CDlgHouselamp *lamp = room->GetHouselampDialog();
        if (command == QLatin1String("bulletin")) {
            if (argument.isEmpty())
                return false;
            lamp->TextEdit()->setPlainText(argument);
        } else if (!lamp->IsRunning()) {
            // Opening the editor above has shown it, so it is hidden again before the early
            // return.
            lamp->ShowAndFocus(SW_HIDE);
            answer = QStringLiteral("idle");
            return true;
        }
        // Both commands end in a click on this one button. The idle check above keeps
        // bulletin-stop from clicking it while no notice runs.
        lamp->PublishButton()->click();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("strip")) {
        CDlgBullBoardStand *strip =
            room->GetControlBar() ? room->GetControlBar()->BulletinStrip() : nullptr;
        if (!strip)
            return false;
        // A hidden strip answers "0" whatever text it still holds; a visible one with the notice
        // "Hello" answers "1 Hello".
        answer = strip->isVisible() ? QStringLiteral("1 ") + strip->Notice() : QStringLiteral("0");
    } else if (command == QLatin1String("confset")) {
        const uint id = argument.toUInt(&ok);
        room->OnCommand(CQVClientDlg::IdConferenceSettings);
        CDlgConfSet *dialog = room->GetConfSetDialog();
        // A non-numeric id leaves `ok` false, so the lookup is skipped and the command ends as
        // malformed.
        CQvPngButton *button = ok && dialog ? dialog->Switch(CDlgConfSet::ControlId(id)) : nullptr;
        if (!button)
            return false;
        // The click changes the switch in the dialog first, then OnApply runs on the changed
        // state.
        button->click();
        dialog->OnApply();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("confbyte")) {
        const uint offset = argument.toUInt(&ok);
        // The last readable offset is sizeof - 1. A negative or non-numeric argument already fails
        // the conversion to unsigned.
        if (!ok || offset >= sizeof(ST_CONF_ROOM_DATA))
            return false;
        const auto *bytes = reinterpret_cast<const uint8_t *>(&conf->GetRoomData());
        // The byte is printed in decimal, so 0x0A answers "10".
        answer = QString::number(bytes[offset]);
    } else if (command == QLatin1String("lock")) {
        answer = QString::number(conf->GetLoginInfo().byte70);
    } else if (command == QLatin1String("rollcall")) {
        room->OnCommand(CQVClientDlg::IdRollCall);
        CDlgConfRollcall *dialog = room->GetRollcallDialog();
        if (!dialog)
            return false;
        // Only the counts are wanted, so the window is taken off the screen; 3 present, 1 absent
        // and 4 records answer "3 1 4".
        dialog->hide();
        answer = QStringLiteral("%1 %2 %3")
                     .arg(dialog->Attendance())
                     .arg(dialog->Absence())
                     .arg(dialog->Records().size());
    } else if (command == QLatin1String("mic-open") || command == QLatin1String("mic")) {
        if (!room->GetStatusBar())
            return false;
        if (command == QLatin1String("mic-open"))
            room->OnOpenMic();
        // For mic-open this is the state right after OnOpenMic returns; a later change is seen by
        // asking "mic".
        answer = QString::number(room->GetStatusBar()->GetMicState());
    } else if (command == QLatin1String("h323")) {
        if (argument.isEmpty())
            return false;
        room->OnCommand(CQVClientDlg::IdH323Call);
        CDlgCallH323 *dialog = room->GetH323Dialog();
        if (!dialog)
            return false;
        dialog->AddressEdit()->setText(argument);
        dialog->OnDial();
        // The flag is read as soon as OnDial returns, so it tells whether a call is under way
        // then, not whether it was answered.
        answer = QStringLiteral("calling=%1").arg(dialog->IsCalling() ? 1 : 0);
    } else {
        return false;
    }
    return true;
}
