#pragma once

#include "conference/LoginParam.h"
#include "login/IStartupWindow.h"
#include "platform/WndCore.h"

#include <QWidget>

#include <memory>

class CJoinConfHander;

// The start-up window: never shown, it carries the whole run in its own loop. It owns the
// conference-entry handler, starts the chain from the log-in window to the conference list,
// creates the invitation pop-up and receives what other threads post: invitations, list
// refreshes, a repeated log-in, IM state changes and IM log-in errors. The last three it
// passes on to the room window and the list windows that are visible.
class CDlgStartup : public CWndT<QWidget>, public IStartupWindow
{
public:
    static constexpr UINT kTemplateId = 216;

    // Uses the given handler (tests); null makes the real one.
    explicit CDlgStartup(std::unique_ptr<CJoinConfHander> handler = {});
    ~CDlgStartup() override;

    // Hands the start-up values to the handler; called once, before Run.
    void StartJoinHandler(int cmdLogin, const ST_LOGIN_PARAM &param, const QString &preDigested);
    // Starts the chain of front-end windows, then runs the window's loop until WM_CLOSE.
    int Run();
    void ReShowConfDlg() override;
    // Ends the run as the exit from a front-end window does.
    void ExitRun();

    CJoinConfHander *GetJoinHandler() const { return m_handler.get(); }
    IJoinConfEntry *GetJoinEntry() const override;
    HWND GetStartupHwnd() const override { return GetSafeHwnd(); }
    bool IsClosed() const { return m_bClosed; }

    // Message handlers (public for the tests that post to them).
    LRESULT OnInviteArrived(const Message &message);
    LRESULT OnConfListMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnRepeatLogin(WPARAM wParam, LPARAM lParam);
    LRESULT OnImState(WPARAM wParam, LPARAM lParam);
    LRESULT OnImLoginFailed(WPARAM wParam, LPARAM lParam);

private:
    void OnInitDialog();

    std::unique_ptr<CJoinConfHander> m_handler;
    bool m_bClosed = false;
};
