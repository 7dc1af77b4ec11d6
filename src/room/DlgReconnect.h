#pragma once

#include "conference/ConnectServerProgress.h"

#include "ui/DlgCommon.h"

class CQvPngButton;
class CTransparentStatic;
class IConfManagerOwner;

// The reconnect dialog: shown while the room has lost its conference-server connection. Its
// worker logs in to the conference again every 2000 ms on its own thread, so that the windows
// answer while an attempt waits on the network. The log-in that succeeds comes back to the
// dialog as a record, which the controller takes over on this thread before the room is told
// to resume. Cancel closes the room once an attempt under way has returned; the dialog itself
// cannot be closed any other way.
class CDlgReconnect : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 156;
    enum ControlId { IdTitle = 1016, IdMessage = 1332, IdCancel = 1063, IdHidden = 1331 };
    enum TimerId : UINT_PTR { TimerCancelPoll = 1 };
    static constexpr UINT kCancelPollMs = 200;

    explicit CDlgReconnect(IConfManagerOwner *owner, QWidget *parent = nullptr);
    ~CDlgReconnect() override;

    // Shows the dialog centred on the screen and on top.
    void ShowCentered();
    // Starts the worker (again); false, logged, when its thread cannot be created: the dialog
    // stays up and can still be cancelled.
    bool StartReconnect();
    void OnCancel();

    // Between two attempts (tests use a shorter one).
    void SetRetryInterval(int ms) { m_nRetryMs = ms; }
    bool IsCancelling() const { return m_bCancelling; }
    const ConnectServerProgress &Worker() const { return m_worker; }
    CTransparentStatic *TitleLabel() const { return m_pTitle; }
    CTransparentStatic *MessageLabel() const { return m_pMessage; }
    CQvPngButton *CancelButton() const { return m_pCancel; }

protected:
    void OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FinishCancel();
    // The worker's log-in record: taken over, then the room resumes (or the worker tries on).
    LRESULT OnLoggedInAgain(const Message &message);

    IConfManagerOwner *m_pOwner;
    CTransparentStatic *m_pTitle;
    CTransparentStatic *m_pMessage;
    CQvPngButton *m_pCancel;
    ConnectServerProgress m_worker;
    int m_nRetryMs = ConnectServerProgress::kRetryIntervalMs;
    bool m_bCancelling = false;
};
