/*
 * Writes the room's requests into calls, one line each with the arguments in brackets, and returns
 * the answers a test has set in the fields. A request does not change those answers: after
 * SetServerRecord(1), for example, serverRecording is as before. When room is set, StartWork,
 * StopWork and ResumeWork also switch its real timers. PollCsCommands, PumpRotation and the plain
 * queries leave no line.
 */
#include "support/FakeRoomController.h"

#include "room/QVClientDlg.h"

FakeRoomController::FakeRoomController()
{
    // Outside a test that says otherwise, boxes are confirmed and a log-in again succeeds.
    messageResult = IDOK;
    reLoginResult = 0;
}

void FakeRoomController::InitMedia()
{
    Note("InitMedia");
}

void FakeRoomController::CreateDocManager()
{
    Note("CreateDocManager");
}

void FakeRoomController::StartWork()
{
    Note("StartWork");
    if (room)
        room->SetTimer(CQVClientDlg::TimerDrain, 50);
}

void FakeRoomController::StopWork()
{
    // Stops TimerDrain only; TimerReconnectOk, which ResumeWork arms, is not touched.
    Note("StopWork");
    if (room)
        room->KillTimer(CQVClientDlg::TimerDrain);
}

// Noted only: the drain timer keeps running, unlike after StopWork.
void FakeRoomController::SuspendWork()
{
    Note("SuspendWork");
}

void FakeRoomController::ResumeWork()
{
    Note("ResumeWork");
    if (room) {
        room->SetTimer(CQVClientDlg::TimerDrain, 50);
        room->SetTimer(CQVClientDlg::TimerReconnectOk, 100);
    }
}

void FakeRoomController::LoginDataServer()
{
    Note("LoginDataServer");
}

void FakeRoomController::ContinueDataServerLogin()
{
    Note("ContinueDataServerLogin");
}

int FakeRoomController::PollCsCommands()
{
    // The hook runs before pollResult is read, so it can set the answer to this very poll. As
    // polls are not noted, it is also the place to count them.
    if (onPoll)
        onPoll();
    return pollResult;
}

int FakeRoomController::OnNetMessage(uint32_t code, int32_t status)
{
    Note(QString("OnNetMessage(%1,%2)").arg(code).arg(status));
    return 0;
}

void FakeRoomController::ClearSecondConnectionField()
{
    Note("ClearSecondConnectionField");
}

int FakeRoomController::PumpRotation()
{
    return 0;
}

void FakeRoomController::SetRotationInterval(int ms)
{
    Note(QString("SetRotationInterval(%1)").arg(ms));
}

int64_t FakeRoomController::WriteOwnMicByte(uint8_t value)
{
    Note(QString("WriteOwnMicByte(%1)").arg(value));
    return micSortValue;
}

int FakeRoomController::SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                        uint16_t length)
{
    // The code is written in hex, the rest in decimal: target 3, code 31 and length 4 give
    // "SendConfCommand(3,0x1f,4)".
    Note(QString("SendConfCommand(%1,0x%2,%3)").arg(target).arg(code, 0, 16).arg(length));
    // Copied, so the caller's buffer may go after the call. Null data gives an empty payload,
    // while the line above still shows the length passed in.
    lastPayload = QByteArray(static_cast<const char *>(data), data ? length : 0);
    return sendResult;
}

void FakeRoomController::MarkSelfDisconnected()
{
    Note("MarkSelfDisconnected");
}

void FakeRoomController::ResetDocumentViews()
{
    Note("ResetDocumentViews");
}

bool FakeRoomController::ApplyChairRight(const QString &password)
{
    Note("ApplyChairRight(" + password + ")");
    // Being accepted does not set privileged; a test that wants the right to show afterwards sets
    // it as well.
    return chairAccepted;
}

void FakeRoomController::GiveUpChairRight()
{
    Note("GiveUpChairRight");
}

void FakeRoomController::AwardAllSpeakers()
{
    Note("AwardAllSpeakers");
}

void FakeRoomController::SetServerRecord(uint32_t on)
{
    Note(QString("SetServerRecord(%1)").arg(on));
}

void FakeRoomController::SetOwnTransmission(bool on)
{
    Note(QString("SetOwnTransmission(%1)").arg(on));
}

void FakeRoomController::StartVideoCapture()
{
    Note("StartVideoCapture");
}

void FakeRoomController::MarkCapturesActive()
{
    Note("MarkCapturesActive");
}

void FakeRoomController::ExitMedia()
{
    Note("ExitMedia");
}

void FakeRoomController::SetChannelRecordHandler(int channel, IRecordHandler *handler)
{
    // The handler is written as 1 or 0 for set or null, since its address would differ from run to
    // run.
    Note(QString("SetChannelRecordHandler(%1,%2)").arg(channel).arg(handler ? 1 : 0));
}

int FakeRoomController::DropRemovedCaptures()
{
    Note("DropRemovedCaptures");
    return 0;
}

void FakeRoomController::SelectCaptureDevice(int index)
{
    Note(QString("SelectCapture(%1)").arg(index));
}

void FakeRoomController::StopCaptureDevice()
{
    Note("StopCapture");
}

void FakeRoomController::SelectPlaybackDevice(int index)
{
    Note(QString("SelectPlayback(%1)").arg(index));
}

void FakeRoomController::StopPlaybackDevice()
{
    Note("StopPlayback");
}

QString FakeRoomController::AudioEndpointId(int flow, int index) const
{
    // Flow 1 and index 0 give "endpoint-1-0". The index is not checked against the device counts.
    return endpointIds ? QString("endpoint-%1-%2").arg(flow).arg(index) : QString();
}

int FakeRoomController::AudioEndpointIndex(int, const QString &) const
{
    // The same answer for every flow and id, so it need not match what AudioEndpointId gave out.
    return endpointIndex;
}

void FakeRoomController::SendSyncWndLayout(bool send)
{
    // A bool is written as 1 or 0, here and in the other lines.
    Note(QString("SendSyncWndLayout(%1)").arg(send));
}

void FakeRoomController::UpdateUserVideoState(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t e,
                                              uint8_t)
{
    // Only the fifth of the six values is written down.
    Note(QString("UpdateUserVideoState(%1)").arg(e));
}

void FakeRoomController::StopMediaShare()
{
    Note("StopMediaShare");
}

void FakeRoomController::BroadcastMyVideo()
{
    Note("BroadcastMyVideo");
}

void FakeRoomController::OnApplyControl(uint32_t remoteUserId, uint32_t kind)
{
    Note(QString("OnApplyControl(%1,%2)").arg(remoteUserId).arg(kind));
}

void FakeRoomController::EnterMonitorMode(bool resetLayout)
{
    Note(QString("EnterMonitorMode(%1)").arg(resetLayout));
}

void FakeRoomController::ShowDocToolBox(bool show)
{
    Note(QString("ShowDocToolBox(%1)").arg(show));
}

void FakeRoomController::SetDocZoomStep(uint16_t step)
{
    Note(QString("SetDocZoomStep(%1)").arg(step));
}

void FakeRoomController::OnDocEvent(uint16_t code, int32_t first, uint32_t second)
{
    Note(QString("OnDocEvent(%1,%2,%3)").arg(code).arg(first).arg(second));
}

bool FakeRoomController::ConvertDocument(const QString &path, uint32_t, uint32_t, bool)
{
    // The two flags and the choice of local conversion are not noted, so a test sees only the
    // path.
    Note("ConvertDocument(" + path + ")");
    return convertResult;
}

bool FakeRoomController::UploadForSharing(const QString &path)
{
    Note("UploadForSharing(" + path + ")");
    return uploadResult;
}

void FakeRoomController::NewWhiteboard()
{
    Note("NewWhiteboard");
}

void FakeRoomController::ShowStatusText(const QString &text)
{
    Note("ShowStatusText(" + text + ")");
}

bool FakeRoomController::StartBroadcast()
{
    Note("StartBroadcast");
    return broadcastResult;
}

void FakeRoomController::SetPresentUsers(const std::vector<ST_USER_ITEM_DEPT> &list)
{
    // Only the number of users is noted. GetPresentUsers goes on answering from present, which the
    // test fills itself.
    Note(QString("SetPresentUsers(%1)").arg(list.size()));
}

HWND FakeRoomController::GetRoomHwnd() const
{
    // Null without a room, so a caller may get no window to use as parent.
    return room ? room->GetSafeHwnd() : nullptr;
}

QWidget *FakeRoomController::GetRoomWidget() const
{
    // The conversion to QWidget needs the full class of the room window, so this body cannot move
    // to the header, which only declares that class.
    return room;
}
