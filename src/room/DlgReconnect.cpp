/*
 * Shows the reconnecting window while a worker tries to log in again. On success the worker's
 * record arrives as WM_CONNECT_STATE; OnLoggedInAgain hands it to the owner, then posts the same
 * message to the room. On a cancel the worker is asked to stop, a timer waits for its end, and
 * FinishCancel tells the room to close. m_bCancelling keeps the two apart: while it is set, a
 * log-in that arrives late is dropped.
 */
#include "room/DlgReconnect.h"

#include "conference/IConfManagerOwner.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"

#include "platform/CenterWindow.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"

#include <QCloseEvent>

namespace {

constexpr unsigned kTextTitle = 3097;
constexpr unsigned kTextMessage = 337;
constexpr unsigned kTextCancel = 3094;
constexpr unsigned kImageCancelNormal = 178;
constexpr unsigned kImageCancelHover = 176;
constexpr COLORREF kWhite = 0xFFFFFF;

QRect ScaledRect(int x, int y, int width, int height)
{
    return QRect(Scaled(x), Scaled(y), Scaled(width), Scaled(height));
}

} // namespace

CDlgReconnect::CDlgReconnect(IConfManagerOwner *owner, QWidget *parent)
    : CDlgCommon(kTemplateId, parent)
    , m_pOwner(owner)
    , m_pTitle(new CTransparentStatic(this, IdTitle))
    , m_pMessage(new CTransparentStatic(this, IdMessage))
    , m_pCancel(new CQvPngButton(this, IdCancel))
{
    m_nKeySwallow = 1;
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    OnMessage(ConnectServerProgress::WM_CONNECT_STATE, &CDlgReconnect::OnLoggedInAgain);
}

CDlgReconnect::~CDlgReconnect()
{
    // The worker was given this dialog's window handle, so it is stopped before the dialog is
    // gone.
    m_worker.RequestStop();
    m_worker.Stop();
}

void CDlgReconnect::OnInitDialog()
{
    setGeometry(0, 0, Scaled(300), Scaled(150));
    m_pCancel->LoadImages(kImageCancelNormal, kImageCancelHover, kImageCancelHover);
    m_pCancel->SetTextColors(kWhite, kWhite, kWhite, kWhite);
    m_pCancel->SetShowText(true);
    m_pCancel->SetWindowText(GetLangString(kTextCancel));
    m_pCancel->MoveWindow(ScaledRect(201, 106, 74, 24));

    m_pTitle->SetTextColor(kWhite);
    m_pTitle->SetAlignLeft();
    m_pTitle->SetWindowText(GetLangString(kTextTitle));
    m_pTitle->setGeometry(ScaledRect(16, 7, 210, 21));

    m_pMessage->SetAlignLeft();
    m_pMessage->SetWindowText(GetLangString(kTextMessage));
    m_pMessage->setGeometry(ScaledRect(25, 32, 250, 73));
}

void CDlgReconnect::ShowCentered()
{
    InitDialog();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    CenterWindow(*this);
    show();
    raise();
    // Paints at once, without waiting for the event loop.
    repaint();
}

bool CDlgReconnect::StartReconnect()
{
    // Undoes an earlier cancel: the flag, the poll timer and the disabled window would otherwise
    // carry over into this attempt.
    m_bCancelling = false;
    KillTimer(TimerCancelPoll);
    setEnabled(true);
    // The worker reports to this dialog: the room hears of it once the log-in is taken over.
    IConfManagerOwner::ReLoginFetch attempt;
    if (m_pOwner)
        attempt = m_pOwner->MakeReLoginFetch();
    if (!m_worker.Begin(GetSafeHwnd(), attempt, m_nRetryMs)) {
        QV_LOG_WARN("重连线程创建失败");
        return false;
    }
    return true;
}

LRESULT CDlgReconnect::OnLoggedInAgain(const Message &message)
{
    ConfLoginRecord *record = message.Data<ConfLoginRecord>();
    // Only state 2 with a record counts as a log-in.
    if (message.wParam != 2 || !record || !m_pOwner || m_bCancelling)
        return 0;
    // The record is moved from here and must not be read after this call.
    const int result = m_pOwner->ApplyReLogin(std::move(*record));
    if (result != 0) {
        QV_LOG_INFO("ReLoginCS ret=0x%x", unsigned(result));
        // The owner could not take the log-in over, so the worker begins again with a newly made
        // fetch and the room is told nothing.
        StartReconnect();
        return 0;
    }
    if (HWND room = m_pOwner->GetRoomHwnd())
        ::PostMessage(room, ConnectServerProgress::WM_CONNECT_STATE, 2, 0);
    return 0;
}

void CDlgReconnect::OnCancel()
{
    if (m_bCancelling)
        return;
    // Set before anything else, so a second press ends at the test above.
    m_bCancelling = true;
    setEnabled(false);
    m_worker.RequestStop();
    // The worker ends promptly once asked; the room closes when it has. A worker that never
    // started has nothing to wait for.
    if (!m_worker.IsHeld() || m_worker.IsFinished()) {
        FinishCancel();
        return;
    }
    // Polling leaves the event loop running while the worker ends; waiting here would freeze the
    // window.
    SetTimer(TimerCancelPoll, kCancelPollMs);
}

void CDlgReconnect::OnTimer(UINT_PTR id)
{
    if (id != TimerCancelPoll)
        return;
    if (!m_worker.IsFinished())
        return;
    KillTimer(TimerCancelPoll);
    FinishCancel();
}

void CDlgReconnect::FinishCancel()
{
    // Both callers come here only once the worker has finished or was never held.
    m_worker.Stop();
    if (!m_pOwner)
        return;
    // Comes before WM_CLOSE is posted, so it is already set when the room handles that message.
    m_pOwner->SetExitWithoutAsking();
    if (HWND room = m_pOwner->GetRoomHwnd())
        ::PostMessage(room, WM_CLOSE);
    m_pOwner->SetConnectionLost(false);
}

void CDlgReconnect::reject()
{
    // Esc does not close it; only the cancel button does.
}

void CDlgReconnect::closeEvent(QCloseEvent *event)
{
    QV_LOG_DEBUG("避免用户手动关闭 CDlgReconnect::OnClose");
    // An accepted close event would hide the window while the worker is still trying.
    event->ignore();
}

void CDlgReconnect::changeEvent(QEvent *event)
{
    CDlgCommon::changeEvent(event);
    // Reacts only when the window becomes active, not when it loses activation, and only while the
    // connection is lost.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_pOwner
        && m_pOwner->IsConnectionLost())
        raise();
}
