/*
 * Carries the program's run in the modal loop of a window that stays off the screen. Run publishes
 * the window, starts the conference-entry handler and then enters the loop; the messages
 * registered in the constructor arrive there and are either turned into calls on the handler and
 * the invitation pop-up or posted on to visible windows. What OnInitDialog publishes, the
 * destructor takes back. The m_bClosed flag links the ways of closing with Run.
 */
#include "app/DlgStartup.h"

#include "app/CoreGlobals.h"
#include "app/JoinConfHander.h"
#include "app/XHandleManager.h"
#include "conference/CoreMessages.h"
#include "controller/XMainFrame.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "login/DlgConfCallIn.h"
#include "login/DlgConfList.h"
#include "web/DlgWebMain.h"
#include "ui/DlgPopMsg.h"
#include "ui/ToolkitMessages.h"


CDlgStartup::CDlgStartup(std::unique_ptr<CJoinConfHander> handler)
    : CWndT<QWidget>(nullptr, Qt::Tool), m_handler(std::move(handler))
{
    if (!m_handler)
        m_handler = std::make_unique<CJoinConfHander>();
    m_handler->SetStartupWindow(GetSafeHwnd());
    setAttribute(Qt::WA_DontShowOnScreen, true);
    OnMessage(WM_CONF_INVITE, &CDlgStartup::OnInviteArrived);
    OnMessage(WM_CONFLIST_CHANGED, &CDlgStartup::OnConfListMsg);
    OnMessage(WM_REPEAT_LOGIN, &CDlgStartup::OnRepeatLogin);
    OnMessage(WM_IM_STATE, &CDlgStartup::OnImState);
    OnMessage(WM_IM_LOGIN_FAILED, &CDlgStartup::OnImLoginFailed);
    OnMessage(WM_CLOSE, [this](const Message &) {
        // The flag outlives this call: when the close comes before the loop has begun, Run sees it
        // and does not enter the loop.
        m_bClosed = true;
        EndModalLoop(IDCANCEL);
        return LRESULT(0);
    });
}

CDlgStartup::~CDlgStartup()
{
    // Each shared pointer is cleared only while it still names this window, so one that another
    // start-up window has set since stays intact.
    if (g_pHandleManager && g_pHandleManager->GetStartupWindow() == GetSafeHwnd())
        g_pHandleManager->SetStartupWindow(nullptr);
    if (g_pDlgStartup == this)
        g_pDlgStartup = nullptr;
    if (g_pDlgCallIn) {
        delete g_pDlgCallIn;
        g_pDlgCallIn = nullptr;
    }
    // Released after the pointers are cleared and the pop-up is deleted, so its destructor cannot
    // reach this half-destroyed window through g_pDlgStartup.
    m_handler.reset();
}

void CDlgStartup::StartJoinHandler(int cmdLogin, const ST_LOGIN_PARAM &param,
                                   const QString &preDigested)
{
    m_handler->SetJoinParams(cmdLogin, param, preDigested);
}

void CDlgStartup::OnInitDialog()
{
    // The pointers and the pop-up come before Start and ShowListDialog, so code run from those two
    // already finds them.
    g_pDlgStartup = this;
    if (g_pHandleManager)
        g_pHandleManager->SetStartupWindow(GetSafeHwnd());
    if (!g_pDlgCallIn) {
        g_pDlgCallIn = new CDlgConfCallIn();
        g_pDlgCallIn->hide();
    }
    m_handler->Start();
    m_handler->ShowListDialog();
}

int CDlgStartup::Run()
{
    OnInitDialog();
    // The front-end windows may have ended the run while OnInitDialog was still working; a loop
    // entered now would have missed its EndModalLoop.
    if (m_bClosed)
        return IDCANCEL;
    return RunModalLoop();
}

IJoinConfEntry *CDlgStartup::GetJoinEntry() const
{
    return m_handler.get();
}

void CDlgStartup::ReShowConfDlg()
{
    m_handler->ReShowConfDlg();
}

// Drops the waiting invitations and shuts the handler down before the loop ends, two steps that
// the WM_CLOSE handler does not take.
void CDlgStartup::ExitRun()
{
    if (g_pDlgCallIn)
        g_pDlgCallIn->ClearAll();
    m_handler->Shutdown();
    m_bClosed = true;
    EndModalLoop(IDCANCEL);
}

LRESULT CDlgStartup::OnInviteArrived(const Message &message)
{
    const ST_CONF_INVITE_RECEIVED *invite = message.Data<ST_CONF_INVITE_RECEIVED>();
    if (!invite)
        return 1;
    // The ring belongs to the invitation pop-up, which also stops it.
    if (g_pDlgCallIn)
        g_pDlgCallIn->PlayRing();
    // An invitation to a conference the handler does not know means its list is behind; wParam 0
    // asks for a refresh.
    if (!m_handler->HasConf(invite->invite.confId))
        OnConfListMsg(0, 0);
    if (g_pDlgCallIn) {
        // The pop-up gets a copy to own, because the record in the message is only borrowed here.
        g_pDlgCallIn->AddInvite(std::make_unique<ST_CONF_INVITE_RECEIVED>(*invite));
        g_pDlgCallIn->raise();
    }
    return 1;
}

LRESULT CDlgStartup::OnConfListMsg(WPARAM wParam, LPARAM)
{
    if (wParam == 3) {
        m_handler->OnWebConfListChanged();
    } else {
        m_handler->SignalConfListRefresh();
    }
    return 1;
}

LRESULT CDlgStartup::OnRepeatLogin(WPARAM, LPARAM)
{
    // The log-in window tells the user once the way back to it has been taken.
    if (g_pdlgMain)
        g_pdlgMain->m_bRepeatLogin = 1;
    // The three checks are independent, so each visible window gets its own message; m_bExit is
    // set before the room's is posted.
    if (g_pdlgMain && g_pdlgMain->IsRoomVisible()) {
        g_pdlgMain->m_bExit = 1;
        ::PostMessage(g_pdlgMain->GetRoomHwnd(), WM_REPEAT_LOGIN);
    }
    CDlgConfList *list = m_handler->ConfListDialog();
    if (list->isVisible())
        ::PostMessage(list->GetSafeHwnd(), WM_REPEAT_LOGIN);
    // Null until the web window has been made; asking this way does not create it just to notify
    // it.
    CDlgWebMain *web = m_handler->WebMainDialogIfMade();
    if (web && web->isVisible())
        ::PostMessage(web->GetSafeHwnd(), WM_REPEAT_LOGIN);
    return 1;
}

LRESULT CDlgStartup::OnImState(WPARAM wParam, LPARAM)
{
    if (g_pdlgMain && g_pdlgMain->IsRoomVisible())
        ::PostMessage(g_pdlgMain->GetRoomHwnd(), WM_IM_STATE, wParam);
    CDlgConfList *list = m_handler->ConfListDialog();
    if (list->isVisible())
        ::PostMessage(list->GetSafeHwnd(), WM_IM_STATE, wParam);
    CDlgWebMain *web = m_handler->WebMainDialogIfMade();
    if (web && web->isVisible())
        ::PostMessage(web->GetSafeHwnd(), WM_IM_STATE, wParam);
    return 1;
}

LRESULT CDlgStartup::OnImLoginFailed(WPARAM wParam, LPARAM)
{
    // The casts keep the low 32 bits and restore the sign, so an error code that travelled as
    // 4294967295 is looked up as -1.
    const unsigned textId = XHandleManager::LoginFailedTextId(int32_t(uint32_t(wParam)));
    // Over the window the user looks at: the room, else the front-end window.
    QWidget *parent = g_pdlgMain && g_pdlgMain->IsRoomVisible() ? g_pdlgMain->GetRoomWidget()
                                                                : m_handler->FrontWindow();
    CDlgPopMsg box(GetLangString(1), GetLangString(textId), 0, 0, parent, true);
    box.DoModal();
    return 1;
}
