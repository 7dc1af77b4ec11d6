#pragma once

#include "conference/ConfListStore.h"
#include "conference/LoginParam.h"
#include "interfaces/IDsManager.h"
#include "interfaces/ModuleObject.h"
#include "login/IJoinConfEntry.h"
#include "login/ITransSvrOwner.h"
#include "login/SpeedTestLibrary.h"
#include "platform/WinTypes.h"
#include "web/IWebPortalHost.h"
#include "web/WebListRefresher.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class CDlgCommon;
class CDlgConfList;
class CDlgLogin;
class CDlgTransSvr;
class CDlgConfCallOut;
class CDlgWebMain;
class QWidget;

// The conference-entry handler: leads the user from log-in to a conference. It owns the
// data-server object and the front-end dialogs (log-in, conference list, web main window),
// fetches the conference list (one retry after a failure), connects the IM service, runs the
// list or enters a conference at once, shows the list again when a room closes, and hands an
// upgrade to the updater. Every operation runs on the UI thread.
class CJoinConfHander : public IJoinConfEntry, public IWebPortalHost, public ITransSvrOwner
{
public:
    // Shows a message (caption, text) modally; replaced by tests.
    using MessageSink = std::function<void(const QString &caption, const QString &text)>;
    // Asks a yes/no question (caption, text) modally; IDOK or IDCANCEL. Replaced by tests.
    using QuestionSink = std::function<int(const QString &caption, const QString &text)>;
    // Asks for the chair password (or, with the account's password refused, the conference's
    // password); false when the user cancelled. Replaced by tests.
    using ChairPasswordSink = std::function<bool(QString &password)>;

    // Loads the data-server library; the IM and web-manager objects are made once per process.
    CJoinConfHander();
    // Uses the given data-server object; the process-wide IM and web-manager objects are made
    // only when createProcessObjects is set (tests set theirs directly).
    CJoinConfHander(ModuleObject<IDsManager> ds, bool createProcessObjects);
    ~CJoinConfHander() override;

    CJoinConfHander(const CJoinConfHander &) = delete;
    CJoinConfHander &operator=(const CJoinConfHander &) = delete;

    void SetStartupWindow(HWND hwnd) { m_hwndStartup = hwnd; }
    // The front-end window that shows now (portal, list or log-in window), or null; the
    // parent of the prompts and messages of an entry.
    QWidget *FrontWindow() const;
    void SetMessageSink(MessageSink sink) { m_showMessage = std::move(sink); }
    void SetQuestionSink(QuestionSink sink) { m_askQuestion = std::move(sink); }
    void SetChairPasswordSink(ChairPasswordSink sink) { m_askChairPassword = std::move(sink); }
    void SetConfPasswordSink(ChairPasswordSink sink) { m_askConfPassword = std::move(sink); }
    // What an accepted upgrade offer starts (StartUpgrade unless a test replaces it).
    void SetUpgradeStarter(std::function<void()> start) { m_startUpgrade = std::move(start); }

    void SetJoinParams(int cmdLogin, const ST_LOGIN_PARAM &param,
                       const QString &preDigested) override;
    // The joined-by-number mark, set by the log-in form before the data server is contacted:
    // a join by conference number tries neither the web log-in nor the IM service.
    void SetJoinedByNumber(bool byNumber) override { m_bType2 = byNumber; }
    void Start();
    void ShowLoginDialog();
    // Connects the data server from a ";"-separated address list; non-zero on success. A
    // refused list leaves its reason in LastConnectError().
    int ConnectDs(const QString &addressList, int port) override;
    QString LastConnectError() const override { return m_strConnectError; }
    void WebLoginAhead() override;
    BOOL ShowConfListDlg() override;
    BOOL FetchConfList(uint32_t confId, const QByteArray &address, const QByteArray &name,
                       const QByteArray &password, int type);
    int ConnectIm();
    void ShowListDialog();
    void RefreshConfList();
    DsListFetch MakeDsListFetch() override;
    void TakeDsConfList(const ConfListStore &list) override;
    // Makes the data-server objects of the fetches that run beside the UI thread (tests give
    // their own).
    void SetDsFactory(std::function<ModuleObject<IDsManager>()> make) { m_makeDs = std::move(make); }
    void ReShowConfDlg();
    const ST_CONF_ITEM *FindConfById(uint32_t confId) override
    {
        // Both the log-in windows and the portal find conferences here.
        return m_list.FindConfById(confId);
    }
    bool HasConf(uint32_t confId) const { return m_list.HasConf(confId); }
    void CloseFrontDialogs(int mode);
    void Shutdown() override;
    void ShowLoginError(int code, uint16_t detail, int type);
    // Wakes the web list refresh; without a web log-in the list is fetched at once.
    void SignalConfListRefresh();
    // The web list refresh found the portal's list changed: the data server's list is fetched
    // again, unless the refresh has been stopped since (a failed log-in), when nothing is.
    void OnWebConfListChanged();
    void SignalAddrBookRefresh() { m_webLists.SignalAddrBook(); }
    // The web list threads, started after a web log-in and stopped when the portal closes.
    void StartRefreshThreads();
    void StopRefreshThreads() { m_webLists.Stop(); }
    bool IsConfListDone() const { return m_webLists.IsConfListDone(); }
    bool IsAddrBookDone() const { return m_webLists.IsAddrBookDone(); }
    bool IsConfListThreadIdle() { return m_webLists.IsConfListIdle(); }
    bool IsAddrBookThreadIdle() override { return m_webLists.IsAddrBookIdle(); }
    std::vector<ST_WEB_CONTACT> WebAddressBook() const override
    {
        return m_webLists.AddressBook();
    }

    // Entering a conference: the chosen record, or one given by id. -1 when nothing was
    // entered and the caller's list stays; 1 otherwise (room entered, or the user sent back to
    // the log-in form).
    int EnterConfRoom() override;
    int EnterConfRoomDirect(uint32_t confId) override;

    // The web portal's side (IWebPortalHost).
    CWebListRefresher &WebLists() override { return m_webLists; }
    void SetWebConfKind(uint8_t kind) override;
    uint32_t OwnWebUserId() const override;
    uint8_t OwnAccountType() const override;
    uint8_t BookingFlag() const override;
    uint8_t BookingMode() const override;
    QString WebPageAddress() const override;
    int GetRepeatLogin() const override;
    void SetRepeatLogin(int value) override;
    int GetKillMark() const override;
    void SetKillMark(int value) override;
    int GetImState() const override { return m_nImState; }
    void SetImState(int state) override { m_nImState = state; }
    void LeaveIm() override;
    void DropInvitations() override;
    void ExitProgram() override { Shutdown(); }
    void SetConfByte275(uint8_t value) override;
    void InviteToConf(uint32_t confId, uint32_t contactId) override;
    void ShowInstantConf(CDlgWebConfList *list) override;
    // The instant-conference window of the web conference list (null until first shown).
    CDlgConfCallOut *InstantConfDialog() const { return m_webCallOut.get(); }
    // The conference servers of a conference (IDsManager slot 2); TRUE when the data server
    // answered. The list belongs to the data-server object.
    BOOL QueryConfServers(uint32_t confId, const ST_SERVER_ADDR **servers, int *count);
    // Logs in to the conference server with the servers handed to the controller and opens
    // the room on success.
    void LoginCS();

    // The log-in role for a join mode: 0, 1 or 2 (2 enters with the chair password).
    static uint8_t JoinRole(int joinMode, bool noChairPassword);

    // The upgrade hand-off and the web log-in query.
    void StartUpgrade();
    BOOL WriteUpgradeIni();
    int WebLogin(const QByteArray &name, const QByteArray &password, int type);

    // Conferences this client was removed from, with the time of removal (seconds since
    // 1970); an id already present keeps its first time.
    void NoteRemoval(uint32_t confId, int64_t time) override { m_removals.emplace(confId, time); }
    std::map<uint32_t, int64_t> &Removals() override { return m_removals; }

    const ST_LOGIN_PARAM &GetLoginParam() const { return m_param; }
    const ConfListStore &ConfList() const override { return m_list; }
    QString GetDsServer() const { return m_strSvrDs; }
    int GetDsPort() const { return m_nDsPort; }
    int IsCmdLogin() const { return m_bCmdLogin; }
    bool IsType2() const { return m_bType2; }
    int IsLoginWeb() const override { return m_loginWeb; }
    int GetLoginIm() const override { return m_nLoginIM; }
    bool IsRoomEntered() const override { return m_bRoomEntered != 0; }
    int IsUpgrade() const { return m_bUpgrade; }
    bool IsShutDown() const { return m_bShutdown; }
    IDsManager *GetDsManager() const { return m_ds.Get(); }

    CDlgLogin *LoginDialog();
    CDlgConfList *ConfListDialog() override;
    // The portal window, made when first needed (a start by command line never shows it).
    CDlgWebMain *WebMainDialog();
    // The portal window if made, else null (a window not made is not shown either).
    CDlgWebMain *WebMainDialogIfMade() const { return m_dlgWebMain.get(); }
    // The relay-server choice of the entry under way (null outside one).
    CDlgTransSvr *RelayDialog() const { return m_dlgTransSvr.get(); }
    // The chosen relay server goes to the controller, then its conference server is logged in.
    void UseRelayServer(const ST_SERVER_ADDR &server) override;
    // Where the relay-server dialog gets its speed tests (the library unless a test sets one).
    void SetSpeedTestSource(ISpeedTestSource *source) { m_speedSource = source; }
    QWidget *WebPortalWindow() override;
    int JoinWebConference(uint32_t confId) override;

    // The product's own client name; another configured name is checked against the web
    // account's join mode.
    static constexpr const char *kDefaultClientName = "QVClient";

private:
    struct JoinLogin
    {
        uint8_t role = 0;
        QString userName;
        QString password;
        bool typedChairPassword = false;
    };
    // The role and the account for the join mode; false when the chair password was not given.
    bool ChooseJoinLogin(bool noChairPassword, JoinLogin &login);
    // After an entry that the list did not start failed (a join by number, the command line,
    // the only conference): back to the list of an account log-in, else to the log-in window.
    void ReturnAfterFailedEntry();
    // A join by number comes back to the log-in window's join-by-number form.
    void PrepareLoginMode();
    // Steps 3 and 4 of an entry: servers, log-in, room. -1, 0 (entered) or 1 (back to log-in).
    int EnterWith(uint32_t queryId, uint32_t loginId, const QString &confName,
                  const JoinLogin &login, bool direct);
    bool BackToLoginForm();
    // Runs the relay-server choice for several servers: 0 entered, -1 back to the start, 1
    // otherwise (the program ends, or the dialog was ended from outside).
    int ChooseRelayServer(const ST_SERVER_ADDR *servers, int count);
    // Runs a front-end window (log-in, list or portal) modally. When the relay-server choice
    // closed it and nothing was entered, the window runs again: the user is back where the
    // entry started.
    int RunFrontWindow(CDlgCommon *window);
    QByteArray Narrow(const QString &text) const;
    QByteArray PasswordArgument(const QByteArray &password) const;
    void ShowMessage(unsigned captionId, const QString &text);
    static bool IsOpen(QWidget *dialog);

    ModuleObject<IDsManager> m_ds;
    std::function<ModuleObject<IDsManager>()> m_makeDs = [] {
        return CreateModuleObject<IDsManager>();
    };
    ConfListStore m_list;
    ST_LOGIN_PARAM m_param;
    int m_bCmdLogin = 0;
    bool m_bType2 = false;
    QString m_strSvrDs;
    int m_nDsPort = 8875;
    QByteArray m_preDigested;   // GBK
    uint32_t m_nDsValue = 0;
    int m_loginWeb = 0;
    int m_nLoginIM = -1;
    int m_bRoomEntered = 0;
    int m_bUpgrade = 0;
    bool m_bShutdown = false;
    bool m_bLoginErrorShowing = false; // a log-in failure's box is open
    QString m_strConnectError;
    std::map<uint32_t, int64_t> m_removals;
    HWND m_hwndStartup = nullptr;
    MessageSink m_showMessage;
    QuestionSink m_askQuestion;
    ChairPasswordSink m_askChairPassword;
    ChairPasswordSink m_askConfPassword;
    std::function<void()> m_startUpgrade;
    uint32_t m_nLoginConfId = 0;
    QString m_strEnterName;
    JoinLogin m_enterLogin;     // the account of the entry under way
    // The web log-in the log-in worker made for the attempt under way: written there before it
    // reports, taken on the UI thread by ShowConfListDlg.
    struct WebLoginOutcome
    {
        int result = -1;
        ST_WEB_USER_INFO user{};
    };
    std::optional<WebLoginOutcome> m_webAhead;

    std::unique_ptr<CDlgLogin> m_dlgLogin;
    std::unique_ptr<CDlgConfList> m_dlgConfList;
    int m_nImState = 0;
    std::unique_ptr<CDlgWebMain> m_dlgWebMain;
    // A child of the web main window's list page: released before it.
    std::unique_ptr<CDlgConfCallOut> m_webCallOut;
    CSpeedTestLibrary m_speedLibrary;
    ISpeedTestSource *m_speedSource = &m_speedLibrary;
    std::unique_ptr<CDlgTransSvr> m_dlgTransSvr;
    bool m_bRelayRunning = false;
    // The front-end window that the relay-server choice closed and that shows again when no
    // conference was entered.
    QWidget *m_pReturnTo = nullptr;
    // Declared last: at the end its late threads get their time before the rest goes.
    CWebListRefresher m_webLists;
};
