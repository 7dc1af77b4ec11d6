/*
 * Takes the user from a log-in to an open conference room and back again. ShowConfListDlg logs in
 * to the web server, fetches the conference list and connects IM; ShowListDialog then shows the
 * web portal or the list, or goes straight to EnterConfRoom, which passes through EnterWith to
 * LoginCS. The windows are made on first use and run in nested modal loops, so these methods call
 * one another and pass their outcome on in shared members: m_bRoomEntered, m_pReturnTo, m_bUpgrade
 * and m_bShutdown. As a modal loop may return after the user has ended the program, m_bShutdown is
 * tested again before another front window is run.
 */
#include "app/JoinConfHander.h"

#include "app/CoreGlobals.h"
#include "app/JoinChairPassword.h"
#include "app/XHandleManager.h"
#include "conference/DsServerEntries.h"
#include "conference/LoginErrorText.h"
#include "conference/NarrowField.h"
#include "conference/UpgradeInfo.h"
#include "conference/WebLoginQuery.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/Md5Hex.h"
#include "foundation/TextConvert.h"
#include "interfaces/IImManager.h"
#include "interfaces/IWebManager.h"
#include "interfaces/RecordText.h"
#include "login/DlgConfList.h"
#include "login/DlgLogin.h"
#include "login/DlgConfCallIn.h"
#include "login/DlgConfCallOut.h"
#include "login/DlgLoginInput.h"
#include "login/DlgTransSvr.h"
#include "web/DlgWebConfList.h"
#include "web/DlgWebMain.h"
#include "platform/Profile.h"
#include "platform/WndCore.h"
#include "ui/DlgCommon.h"
#include "ui/DlgPopMsg.h"
#include "ui/ToolkitMessages.h"

#include <QProcess>

#include <cstring>

namespace {

// Narrow account texts handed to the libraries fit 64-byte buffers.
constexpr int kAccountTextMax = 63;
// The conference server's answer when the password given is not the conference's.
constexpr int kWrongConfPassword = 0x1008;
constexpr unsigned kTextPromptCaption = 1;
constexpr unsigned kTextNoSuchConference = 1765;

// Makes the process-wide object of a module library; it lives until the process ends.
template<typename T>
T *CreateProcessObject()
{
    ModuleLoader loader(ModuleTraits<T>::kind);
    using Create = T *(*)();
    // The cast is not checked: the library's create function must take no arguments and return a T
    // pointer. A function that cannot be resolved gives a null object, so users of the global
    // managers test them first.
    auto create = reinterpret_cast<Create>(
        loader.Resolve(ModuleExportFor(ModuleTraits<T>::kind).createName));
    return create ? create() : nullptr;
}

// Returns when the user has closed the box. Other events are handled meanwhile, so a caller must
// expect handler state such as m_bShutdown to have changed.
void ShowPopMsg(const QString &caption, const QString &text, QWidget *parent)
{
    CDlgPopMsg box(caption, text, 0, 0, parent, true);
    box.DoModal();
}

int AskPopMsg(const QString &caption, const QString &text)
{
    CDlgPopMsg box(caption, text, 0, 1, g_pdlgMain ? g_pdlgMain->GetRoomWidget() : nullptr, true);
    return box.DoModal();
}


} // namespace

CJoinConfHander::CJoinConfHander()
    : CJoinConfHander(CreateModuleObject<IDsManager>(), true)
{
}

// The message, question, password and upgrade steps are held as callable members, so they can be
// replaced. The two that need a parent look up FrontWindow() when they run, not here, and so
// appear over the window open at that moment.
CJoinConfHander::CJoinConfHander(ModuleObject<IDsManager> ds, bool createProcessObjects)
    : m_ds(std::move(ds))
    , m_showMessage([this](const QString &caption, const QString &text) {
        ShowPopMsg(caption, text, FrontWindow());
    })
    , m_askQuestion(AskPopMsg)
    , m_askChairPassword([this](QString &password) {
        return AskJoinChairPassword(password, FrontWindow());
    })
    , m_askConfPassword([this](QString &password) {
        return AskJoinConfPassword(password, FrontWindow());
    })
    , m_startUpgrade([this] { StartUpgrade(); })
{
    if (createProcessObjects) {
        // The managers are global: an object that is there already is kept, and a second handler
        // shares it.
        if (!g_pImManager)
            g_pImManager = CreateProcessObject<IImManager>();
        if (!g_pWebManager)
            g_pWebManager = CreateProcessObject<IWebManager>();
    }
    // This also runs for a manager made earlier. The handle manager must exist before this
    // constructor runs, or no handler is set here.
    if (g_pImManager && g_pHandleManager)
        g_pImManager->SetHandler(g_pHandleManager);
    if (!m_ds)
        QV_LOG_WARN("no data-server object: conference lists cannot be fetched");
}

CJoinConfHander::~CJoinConfHander()
{
    // The instant-conference window is a child of the web main window's list page.
    m_webCallOut.reset();
    // The windows were given a pointer to this handler, so they are destroyed while the list and
    // the data-server object still exist.
    m_dlgWebMain.reset();
    m_dlgConfList.reset();
    m_dlgLogin.reset();
    m_list.Clear();
    m_ds.Reset();
}

// Never returns null. The handler owns the window and keeps it after it closes, so the next log-in
// runs the same object again.
CDlgLogin *CJoinConfHander::LoginDialog()
{
    if (!m_dlgLogin)
        m_dlgLogin = std::make_unique<CDlgLogin>();
    return m_dlgLogin.get();
}

// The list is handed over here just once, when the window is made. Whoever changes m_list later
// must call SetConfData again, as RefreshConfList and TakeDsConfList do.
CDlgConfList *CJoinConfHander::ConfListDialog()
{
    if (!m_dlgConfList) {
        m_dlgConfList = std::make_unique<CDlgConfList>();
        m_dlgConfList->SetConfType(this);
        m_dlgConfList->SetConfData(m_list.Items(), m_list.Count(), m_param.UserName());
    }
    return m_dlgConfList.get();
}

// The list page is registered here and also in StartRefreshThreads, since either the window or the
// threads may come first. Dropping one of the two would lose the notices in that order of events.
CDlgWebMain *CJoinConfHander::WebMainDialog()
{
    if (!m_dlgWebMain) {
        m_dlgWebMain = std::make_unique<CDlgWebMain>();
        m_dlgWebMain->SetConfSource(this);
        // From now on the web lists' thread tells its list page about changes; a page made
        // later loads the stored list when it shows.
        m_webLists.SetListPage(m_dlgWebMain->ListPage()->GetSafeHwnd());
    }
    return m_dlgWebMain.get();
}

QWidget *CJoinConfHander::WebPortalWindow()
{
    return WebMainDialog();
}

int CJoinConfHander::JoinWebConference(uint32_t confId)
{
    return WebMainDialog()->JoinConference(confId);
}

void CJoinConfHander::StartRefreshThreads()
{
    m_webLists.SetManager(g_pWebManager);
    // The id is read from the main frame's m_webUserInfo, so ShowConfListDlg stores the user
    // record there before it calls this method. All settings are made before Start() sets the
    // threads going.
    m_webLists.SetOwnWebId(OwnWebUserId());
    m_webLists.SetSkippedNames({GetLangString(5120), GetLangString(5123), GetLangString(5378)});
    if (m_dlgWebMain)
        m_webLists.SetListPage(m_dlgWebMain->ListPage()->GetSafeHwnd());
    m_webLists.SetStartupWindow(m_hwndStartup);
    m_webLists.Start();
}

void CJoinConfHander::SetWebConfKind(uint8_t kind)
{
    if (g_pdlgMain)
        g_pdlgMain->SetRoomKind(kind);
}

// Gives 0 when there is no main frame, like the other getters here that read from it.
uint32_t CJoinConfHander::OwnWebUserId() const
{
    return g_pdlgMain ? g_pdlgMain->m_webUserInfo.webUserId : 0;
}

uint8_t CJoinConfHander::OwnAccountType() const
{
    return g_pdlgMain ? g_pdlgMain->m_webUserInfo.accountType : 0;
}

uint8_t CJoinConfHander::BookingFlag() const
{
    return g_pdlgMain ? g_pdlgMain->m_webUserInfo.canBook : 0;
}

uint8_t CJoinConfHander::BookingMode() const
{
    return g_pdlgMain ? g_pdlgMain->m_webUserInfo.bookingMode : 0;
}

QString CJoinConfHander::WebPageAddress() const
{
    // The web manager reports no web page for the account.
    return {};
}

int CJoinConfHander::GetRepeatLogin() const
{
    return g_pdlgMain ? g_pdlgMain->GetRepeatLogin() : 0;
}

void CJoinConfHander::SetRepeatLogin(int value)
{
    if (g_pdlgMain)
        g_pdlgMain->SetRepeatLogin(value);
}

int CJoinConfHander::GetKillMark() const
{
    return g_pdlgMain ? g_pdlgMain->GetKillMark() : 0;
}

void CJoinConfHander::SetKillMark(int value)
{
    if (g_pdlgMain)
        g_pdlgMain->SetKillMark(value);
}

void CJoinConfHander::SetConfByte275(uint8_t value)
{
    if (g_pdlgMain)
        g_pdlgMain->Conference().Panels().SetConfByte275(value);
}

void CJoinConfHander::InviteToConf(uint32_t confId, uint32_t contactId)
{
    if (g_pImManager)
        g_pImManager->InviteToConf(confId, contactId);
}

// Does nothing while the address book is being worked on, because the window reads that book
// through its sources. The window is made once and keeps the list pointer of that first call, so
// that page must outlive it.
void CJoinConfHander::ShowInstantConf(CDlgWebConfList *list)
{
    if (!list || !m_webLists.IsAddrBookIdle())
        return;
    if (!m_webCallOut) {
        m_webCallOut = std::make_unique<CDlgConfCallOut>(list);
        CDlgConfCallOut::Sources sources;
        // Outside a room nobody is present yet.
        sources.presentUsers = [] { return std::vector<ImUserInfoPtr>{}; };
        // Runs each time the window asks, so it sees the address book as it is then and not as it
        // was when the window was made.
        sources.addressBook = [this] {
            std::vector<CallOutModel::Contact> contacts;
            const uint32_t own = OwnWebUserId();
            for (const ST_WEB_CONTACT &contact : m_webLists.AddressBook()) {
                // The own account is always a member; it is not offered for inviting.
                if (contact.contactId != own)
                    contacts.push_back({contact.contactId, RecordText::Wide(contact.displayName)});
            }
            return contacts;
        };
        sources.confId = [] { return 0u; };
        sources.confKind = [] { return uint8_t(3); };
        sources.memberCount = [] { return std::optional<int>{}; };
        // Without its manager this gives -1, as createConf and assignUsers do, so the window sees
        // a failure code instead of a call through a null pointer.
        sources.invite = [](uint32_t confId, const std::vector<uint32_t> &ids) {
            return g_pImManager ? g_pImManager->InviteUsers(confId, ids) : -1;
        };
        sources.message = [this](const QString &caption, const QString &text) {
            m_showMessage(caption, text);
        };
        sources.ownUserId = [this] { return OwnWebUserId(); };
        sources.ownUserName = [this] {
            return RecordText::Wide(m_webLists.OwnEntry().displayName);
        };
        sources.createConf = [](uint32_t *confId, const QByteArray &name) {
            if (!g_pWebManager)
                return -1;
            return g_pWebManager->CreateConf(confId, name.toStdString(),
                                             g_AppInfo.instantConfPwd.toStdString(),
                                             g_AppInfo.instantChairPwd.toStdString(), 9, "2", "3",
                                             "1", nullptr);
        };
        sources.assignUsers = [](uint32_t confId, const std::vector<uint32_t> &ids) {
            return g_pWebManager ? g_pWebManager->AssignConfUsers(confId, ids, 1) : -1;
        };
        sources.openConference = [list](uint32_t confId, int kind) {
            list->OpenConference(confId, uint8_t(kind));
        };
        m_webCallOut->SetSources(std::move(sources));
        m_webCallOut->SetWebMode(1);
        m_webCallOut->SetConfTexts(GetLangString(10487), GetLangString(10490),
                                   GetLangString(10493), GetLangString(10496));
    }
    m_webCallOut->ShowDlg();
}

void CJoinConfHander::LeaveIm()
{
    if (g_pImManager)
        g_pImManager->Logout();
}

void CJoinConfHander::DropInvitations()
{
    if (g_pDlgCallIn) {
        g_pDlgCallIn->StopRing();
        g_pDlgCallIn->ClearAll();
    }
}

// Accepts null, so callers can pass the pointer of a window that has not been made yet.
bool CJoinConfHander::IsOpen(QWidget *dialog)
{
    return dialog && dialog->isVisible();
}

// The order of the list decides when several windows are open: the web portal comes before the
// conference list, and that before the log-in window. Null means none is open; the password
// prompts are then centred on the screen.
QWidget *CJoinConfHander::FrontWindow() const
{
    for (QWidget *window : std::initializer_list<QWidget *>{
             m_dlgWebMain.get(), m_dlgConfList.get(), m_dlgLogin.get()}) {
        if (IsOpen(window))
            return window;
    }
    return nullptr;
}

QByteArray CJoinConfHander::Narrow(const QString &text) const
{
    return NarrowField::FromWide(text, kAccountTextMax);
}

// A digest from the command line is passed on unchanged, whatever password is given. Otherwise the
// MD5 hex text of the password is made, for an empty password too.
QByteArray CJoinConfHander::PasswordArgument(const QByteArray &password) const
{
    return m_preDigested.isEmpty() ? MD5HexString(password) : m_preDigested;
}

void CJoinConfHander::ShowMessage(unsigned captionId, const QString &text)
{
    if (m_showMessage)
        m_showMessage(GetLangString(captionId), text);
}

void CJoinConfHander::SetJoinParams(int cmdLogin, const ST_LOGIN_PARAM &param,
                                    const QString &preDigested)
{
    m_bCmdLogin = cmdLogin;
    m_preDigested = CTextConvert::WideToGbk(preDigested);
    m_param = param;
    // A new attempt: the last log-in's web lists stop (their threads end on their own) and
    // nothing of an earlier attempt's web log-in is taken.
    m_webLists.Stop();
    m_webAhead.reset();
    // Without a command-line log-in the server and port keep the values that ConnectDs stored when
    // it last succeeded, and m_bType2 is left as it is.
    if (cmdLogin) {
        m_bType2 = param.type == 2;
        m_nDsPort = g_AppInfo.nDsSvrPort;
        m_strSvrDs = param.Server();
    }
}

// Without a command-line log-in this returns when the log-in window closes. With one that succeeds
// it returns with the list fetched and no window shown; ShowListDialog is the step that opens the
// next one.
void CJoinConfHander::Start()
{
    // The list and portal windows are made when first shown: the log-in window comes first.
    LoginDialog()->SetUserData(this);
    if (IsOpen(m_dlgLogin.get()))
        m_dlgLogin->EndDialog(IDOK);
    if (!m_bCmdLogin) {
        RunFrontWindow(m_dlgLogin.get());
        return;
    }
    // The server named on the command line is connected first, so that the data-server
    // object knows it; the list fetch then goes to the same address.
    if (!ConnectDs(m_strSvrDs, g_AppInfo.nDsSvrPort))
        QV_LOG_WARN("data server %s does not answer", qUtf8Printable(m_strSvrDs));
    if (!ShowConfListDlg()) {
        // The command line could not be carried out: the user logs in by hand.
        m_bCmdLogin = 0;
        // The error boxes of the failed attempt ran modally, and the user may have ended the
        // program meanwhile.
        if (!m_bShutdown)
            RunFrontWindow(m_dlgLogin.get());
    }
}

// ShowListDialog calls this again when its window is cancelled, so the two nest on the stack for
// each round. Both test m_bShutdown on entry, which lets the whole chain unwind when the program
// ends.
void CJoinConfHander::ShowLoginDialog()
{
    if (m_bShutdown)
        return;
    LoginDialog()->SetUserData(this);
    if (IsOpen(m_dlgLogin.get()))
        m_dlgLogin->EndDialog(IDOK);
    RunFrontWindow(m_dlgLogin.get());
    ShowListDialog();
}

// Returns 0 on failure and non-zero on success, the reverse of GetConfList and GetImServer, where
// 0 is success. With no library or no usable address the reason is left in m_strConnectError.
int CJoinConfHander::ConnectDs(const QString &addressList, int port)
{
    m_strConnectError.clear();
    if (!m_ds) {
        m_strConnectError = QStringLiteral("The data-server library is not available.");
        return 0;
    }
    const std::vector<ST_DS_SERVER_ENTRY> entries =
        BuildDsServerEntries(addressList, port, &m_strConnectError);
    if (entries.empty())
        return 0;
    int chosen = 0;
    const int result = m_ds->Connect(entries.data(), int(entries.size()), &chosen);
    // The index comes from the library and is checked before it is used. If it is out of range,
    // the old server and port stay although the non-zero result is still returned.
    if (result != 0 && chosen >= 0 && chosen < int(entries.size())) {
        m_nDsPort = port;
        // The address list gives way to the one address that was chosen, so the later list, IM and
        // server queries go to that same server.
        m_strSvrDs = QString::fromLatin1(RecordText::Narrow(entries[std::size_t(chosen)].address));
        // Just the low byte counts: a value of 0x0103 would set mode 3.
        CTextConvert::SetTextModeValue(m_ds->GetTextEncoding() & 0xFF);
    }
    return result;
}

void CJoinConfHander::WebLoginAhead()
{
    // The web manager's log-in state is not touched while list threads read it: a fetch of the
    // last log-in that is still under way ends first.
    if (!m_webLists.WaitThreadsEnded(CWebListRefresher::kEndWaitMs))
        QV_LOG_WARN("a web list fetch of the last log-in is still under way");
    WebLoginOutcome outcome;
    // With m_bType2 set there is no web log-in, and the outcome keeps its default values. The user
    // record is asked for after a successful log-in, when the result is 0.
    if (!m_bType2) {
        outcome.result = WebLogin(Narrow(m_param.UserName()), Narrow(m_param.Password()), 3);
        if (outcome.result == 0 && g_pWebManager)
            g_pWebManager->GetUserInfo(&outcome.user);
    }
    // Stored in every case, even after a failure, because ShowConfListDlg takes a missing value as
    // a sign that the web log-in has still to be done.
    m_webAhead = outcome;
}

// Runs the web log-in, the list fetch and the IM connection in that order. A failed web log-in
// does not stop it, but a failed list fetch or a refused IM log-in does. On TRUE the front windows
// are closed and m_list is filled, ready for ShowListDialog.
BOOL CJoinConfHander::ShowConfListDlg()
{
    const QByteArray address = CTextConvert::ToMultiByte(m_strSvrDs);
    const QByteArray name = Narrow(m_param.UserName());
    const QByteArray password = Narrow(m_param.Password());
    if (!m_preDigested.isEmpty() && m_ds)
        m_ds->Slot12(address.constData(), 0, 0, g_AppInfo.nDsSvrPort);

    m_loginWeb = 0;
    // The log-in form's worker logged in to the web server; the command line's log-in does it
    // here (its program has just started: no list fetch of an earlier log-in is under way).
    if (!m_webAhead) {
        // Stop() comes first because it tells the threads to end; WebLoginAhead then waits for
        // them before it touches the web manager.
        m_webLists.Stop();
        WebLoginAhead();
    }
    const WebLoginOutcome web = m_webAhead.value_or(WebLoginOutcome{});
    // The outcome serves one attempt. Left in place, it would make the next log-in skip its own
    // web log-in and take over this user's data.
    m_webAhead.reset();
    const int webResult = web.result;
    QV_LOG_INFO("web log-in result %d", webResult);
    // A result other than 0 is logged but not shown to the user. m_loginWeb then stays 0, and
    // ShowListDialog uses the plain conference list in place of the web portal.
    if (webResult == 0) {
        if (g_pdlgMain)
            g_pdlgMain->m_webUserInfo = web.user;
        const QString clientName = g_AppInfo.strClientName;
        // A client with a name of its own refuses accounts whose joinMode is 1. This comes before
        // m_loginWeb is set and the refresh threads start, so the plain return has nothing to
        // undo.
        if (!clientName.isEmpty() && clientName != QLatin1String(kDefaultClientName)) {
            const int joinMode = g_pdlgMain ? g_pdlgMain->m_webUserInfo.joinMode : 0;
            if (joinMode == 1) {
                ShowLoginError(0x8005, 0, -1);
                return FALSE;
            }
            QV_LOG_DEBUG("szClientName=%s joinMode=%d", qUtf8Printable(clientName), joinMode);
        }
        m_loginWeb = 1;
        StartRefreshThreads();
    }
    // The own-user card shows the account only after a web log-in.
    if (g_pdlgMain)
        g_pdlgMain->m_nLoginKind = m_loginWeb ? 2 : 1;

    QV_LOG_INFO("CJoinConfHander::ShowConfListDlg confid=%d m_strSvrDs=%s szName=%s type=%d",
                m_param.conferenceId, address.constData(), name.constData(), m_param.type);
    // A log-in that fails after the web log-in ends the list refresh that one started: it
    // would fail the same way and tell the user a second time.
    const auto failed = [this] {
        if (m_loginWeb)
            m_webLists.Stop();
        m_loginWeb = 0;
        return FALSE;
    };
    // FetchConfList has already told the user about the error, so failed() just cleans up.
    if (!FetchConfList(uint32_t(m_param.conferenceId), address, name, password, m_param.type))
        return failed();
    if (!m_bType2) {
        m_nLoginIM = ConnectIm();
        QV_LOG_INFO("IM connection %d", m_nLoginIM);
        // Of ConnectIm's results only 1, a refused log-in, ends the attempt. With 0 (no IM server
        // address) or -1 (no IM manager) the user goes on without IM.
        if (m_nLoginIM == 1) {
            QV_LOG_WARN("连接IM失败 ret:%d", m_nLoginIM);
            return failed();
        }
    } else {
        m_nLoginIM = 0;
    }
    // Mode 2 closes the log-in, list and portal windows, which makes their modal loops return, and
    // leaves a relay window alone.
    CloseFrontDialogs(2);
    return TRUE;
}

BOOL CJoinConfHander::FetchConfList(uint32_t confId, const QByteArray &address,
                                    const QByteArray &name, const QByteArray &password, int type)
{
    if (!m_ds) {
        ShowLoginError(-1, 0, type);
        return FALSE;
    }
    const QByteArray secret = PasswordArgument(password);
    int count = 0;
    const ST_CONF_ITEM *items = nullptr;
    const uint8_t *shortItems = nullptr;
    auto fetch = [&] {
        return m_ds->GetConfList(address.constData(), m_nDsPort, confId, name.constData(),
                                 secret.constData(), type, &count, &m_nDsValue, &items,
                                 &shortItems, 0);
    };
    int result = fetch();
    // One repeat after any failure. If it fails too, the user is told the second result, not the
    // first.
    if (result != 0) {
        QV_LOG_DEBUG("获取DS会议列表失败，发起第二次请求 ret:%d", result);
        result = fetch();
    }
    if (result != 0) {
        QV_LOG_WARN("从DS获取会议列表失败 ret:%d", result);
        ShowLoginError(result, 0, type);
        return FALSE;
    }
    // Reached on success only: after a failed fetch the previous list stays in use.
    m_list.Replace(count, items, shortItems);
    QV_LOG_INFO("conference list: %d conferences", m_list.Count());
    return TRUE;
}

// Gives 0 when there is no data-server object or it names no IM server, -1 without an IM manager,
// 1 when the IM log-in fails and 2 when it succeeds. EnterWith later tests for 2 to know that
// there is a connection to end.
int CJoinConfHander::ConnectIm()
{
    if (!m_ds)
        return 0;
    const QByteArray address = CTextConvert::ToMultiByte(m_strSvrDs);
    const QByteArray name = Narrow(m_param.UserName());
    const QByteArray password = Narrow(m_param.Password());
    char imAddress[IDsManager::kTextBufferSize] = {};
    int imPort = 0;
    if (m_ds->GetImServer(address.constData(), m_nDsPort, name.constData(),
                          PasswordArgument(password).constData(), m_param.type, imAddress,
                          &imPort) != 0) {
        return 0;
    }
    if (!g_pImManager)
        return -1;
    // Ends the text even if the library filled the whole buffer.
    imAddress[sizeof(imAddress) - 1] = 0;
    g_pImManager->SetLoginParams(imAddress, imPort, name.constData(), password.constData(),
                                 m_preDigested.constData());
    return g_pImManager->Login() != 0 ? 2 : 1;
}

void CJoinConfHander::ShowListDialog()
{
    if (m_bShutdown)
        return;
    // A list with a single conference needs no choice: for type 0 its number is filled in, and the
    // code below goes straight into the room. With two or more, conferenceId stays as it was.
    if (m_list.Count() == 1 && m_param.type == 0)
        m_param.conferenceId = int32_t(m_list.Items().front().confId);
    if (m_param.conferenceId != 0 && !FindConfById(uint32_t(m_param.conferenceId))) {
        // A number the server does not know (typed on the command line, say): the user learns
        // it and goes on from the window he would have had without one.
        QV_LOG_INFO("conference %u is not in the list", uint32_t(m_param.conferenceId));
        // With the number cleared, the tests below lead to the portal or the list and not to an
        // entry.
        m_param.conferenceId = 0;
        m_bCmdLogin = 0;
        ShowMessage(kTextPromptCaption, GetLangString(kTextNoSuchConference));
        if (m_bShutdown)
            return;
    }
    // A web log-in leads to the portal unless a conference is already named; with one, the portal
    // is skipped and the entry below runs.
    if (m_loginWeb && !m_bType2 && m_param.conferenceId == 0) {
        if (RunFrontWindow(WebMainDialog()) == IDCANCEL)
            ShowLoginDialog();
        return;
    }
    // A list window not made yet gets the list when it is made (straight into a room, none is).
    if (m_dlgConfList)
        m_dlgConfList->SetConfData(m_list.Items(), m_list.Count(), m_param.UserName());
    // The lookup must come right before the entry, because EnterConfRoom takes no number and works
    // on the record that m_list.Chosen() returns.
    if (m_param.conferenceId != 0 && FindConfById(uint32_t(m_param.conferenceId))) {
        // A negative result means that nothing was entered and no other window has taken over, so
        // this method has to bring one back. With 1 there is nothing more to do.
        if (EnterConfRoom() < 0)
            ReturnAfterFailedEntry();
        return;
    }
    if (RunFrontWindow(ConfListDialog()) == IDCANCEL)
        ShowLoginDialog();
}

// Runs the window until it closes for good. ChooseRelayServer may be called from inside this
// DoModal; it notes the window in m_pReturnTo and closes it, so the loop ends although the user is
// not finished with it. If no conference was entered, the window is shown again here.
int CJoinConfHander::RunFrontWindow(CDlgCommon *window)
{
    for (;;) {
        const int result = window->DoModal();
        // The pointer is compared so that, with nested loops, only the loop of the noted window
        // starts again; the loops of other windows return as usual.
        if (m_pReturnTo != window || m_bShutdown || m_bRoomEntered)
            return result;
        // Cleared before the next round, or closing the window by hand would bring it back again.
        m_pReturnTo = nullptr;
        QV_LOG_INFO("nothing was entered: the window the relay choice closed shows again");
    }
}

void CJoinConfHander::ReturnAfterFailedEntry()
{
    if (m_bShutdown || m_bRoomEntered)
        return;
    // The conference is not tried again: the user picks it or types it anew.
    const bool fromCommandLine = m_bCmdLogin != 0;
    m_bCmdLogin = 0;
    m_param.conferenceId = 0;
    QV_LOG_INFO("the entry failed: back to the %s",
                m_param.type == 0 && m_list.Count() > 1 ? "list" : "log-in window");
    // The list is of use only when it has at least two conferences. With one, ShowListDialog would
    // fill in its number again and repeat the entry that has just failed, so the user goes to the
    // log-in window.
    if (m_param.type == 0 && m_list.Count() > 1) {
        ShowListDialog();
        return;
    }
    if (fromCommandLine)
        PrepareLoginMode();
    ShowLoginDialog();
}

void CJoinConfHander::PrepareLoginMode()
{
    CDlgLogin *login = LoginDialog();
    login->SetUserData(this);
    // The dialog is initialised before its form is asked for. Without a form the mode is left
    // alone.
    login->InitDialog();
    if (m_param.type != 0 && login->Form())
        login->Form()->ShowJoinMode();
}

void CJoinConfHander::RefreshConfList()
{
    const QByteArray address = CTextConvert::ToMultiByte(m_strSvrDs);
    const QByteArray name = Narrow(m_param.UserName());
    QV_LOG_DEBUG("CJoinConfHander::RefreshConfList m_strSvrDs=%s szName=%s", address.constData(),
                 name.constData());
    if (!FetchConfList(uint32_t(m_param.conferenceId), address, name,
                       Narrow(m_param.Password()), m_param.type)) {
        return;
    }
    // m_list is up to date by now in any case; this part only redraws. A list window not yet made
    // gets the data when it is made, and after a web log-in the portal is in use instead.
    if (m_list.Changed() && !m_loginWeb && m_dlgConfList) {
        m_dlgConfList->SetConfData(m_list.Items(), m_list.Count(), m_param.UserName());
        m_dlgConfList->FillConfItems();
    }
}

IWebPortalHost::DsListFetch CJoinConfHander::MakeDsListFetch()
{
    const QByteArray address = CTextConvert::ToMultiByte(m_strSvrDs);
    const int port = m_nDsPort;
    const uint32_t confId = uint32_t(m_param.conferenceId);
    const QByteArray name = Narrow(m_param.UserName());
    const QByteArray secret = PasswordArgument(Narrow(m_param.Password()));
    const int type = m_param.type;
    // The returned function may run on another thread, so everything it needs is copied into
    // locals, this maker included. Naming a member inside the lambda would capture this through
    // [=] and read the handler's state from that thread.
    const auto make = m_makeDs;
    // A data-server object of its own: the handler's may be in use on the UI thread meanwhile.
    return [=](ConfListStore &list) {
        // Without a maker there is no data-server object, and the caller gets -1. No message is
        // shown from in here: the result code is all the caller learns.
        ModuleObject<IDsManager> ds = make ? make() : ModuleObject<IDsManager>();
        if (!ds)
            return -1;
        int count = 0;
        uint32_t value = 0;
        const ST_CONF_ITEM *items = nullptr;
        const uint8_t *shortItems = nullptr;
        const auto fetch = [&] {
            return ds->GetConfList(address.constData(), port, confId, name.constData(),
                                   secret.constData(), type, &count, &value, &items, &shortItems, 0);
        };
        int result = fetch();
        if (result != 0)
            result = fetch();
        // The list is filled while ds still exists, because the item pointers came from it and it
        // is gone when the lambda returns.
        if (result == 0)
            list.Replace(count, items, shortItems);
        return result;
    };
}

// Takes over a list that was fetched elsewhere, so no server is asked here. The window is redrawn
// under the same conditions as in RefreshConfList.
void CJoinConfHander::TakeDsConfList(const ConfListStore &list)
{
    m_list.Replace(list.Count(), list.Items().data(), nullptr);
    QV_LOG_INFO("conference list: %d conferences", m_list.Count());
    if (m_list.Changed() && !m_loginWeb && m_dlgConfList) {
        m_dlgConfList->SetConfData(m_list.Items(), m_list.Count(), m_param.UserName());
        m_dlgConfList->FillConfItems();
    }
}

void CJoinConfHander::OnWebConfListChanged()
{
    // A notice may still arrive after Stop(), for instance when it was already waiting in the
    // message queue.
    if (!m_webLists.IsRunning()) {
        QV_LOG_INFO("a web list change after the list refresh stopped: nothing to fetch");
        return;
    }
    // The result is not needed: if the connection fails, the stored server and port stay, and the
    // fetch below reports its own error.
    ConnectDs(m_strSvrDs, g_AppInfo.nDsSvrPort);
    RefreshConfList();
}

// While the refresh threads run, the work is left to them; otherwise the fetch happens here, and
// the caller waits for it.
void CJoinConfHander::SignalConfListRefresh()
{
    if (m_webLists.IsRunning())
        m_webLists.SignalConfList();
    else
        RefreshConfList();
}

void CJoinConfHander::ReShowConfDlg()
{
    // Must come before any window is run: with the flag still set, RunFrontWindow would not show a
    // window again after a relay choice without an entry, and ReturnAfterFailedEntry would return
    // at once.
    m_bRoomEntered = 0;
    QV_LOG_DEBUG("重新显示会议列表对话框 ReShowConfDlg loginWeb=%d", m_loginWeb);
    if (m_bShutdown)
        return;
    if (m_loginWeb && !m_bType2) {
        if (IsOpen(m_dlgWebMain.get())) {
            QV_LOG_DEBUG("重新显示Web会议列表，销毁之前存在的WebMain");
            m_dlgWebMain->EndDialog(IDOK);
        }
        if (RunFrontWindow(WebMainDialog()) == IDCANCEL)
            ShowLoginDialog();
    } else if (!m_bType2) {
        if (IsOpen(m_dlgConfList.get()))
            m_dlgConfList->CancelDlg();
        // ConfListDialog() makes the window if need be, so m_dlgConfList is not null on the next
        // line. The data is set again because m_list may have changed since the window was last
        // shown.
        ConfListDialog()->SetConfData(m_list.Items(), m_list.Count(), m_param.UserName());
        if (RunFrontWindow(m_dlgConfList.get()) == IDCANCEL)
            ShowLoginDialog();
    } else {
        if (IsOpen(m_dlgLogin.get()))
            m_dlgLogin->EndDialog(IDOK);
        // With m_bType2 there is neither portal nor list to return to, so the log-in form is
        // prepared and run, and ShowListDialog carries out what was entered there.
        PrepareLoginMode();
        RunFrontWindow(LoginDialog());
        ShowListDialog();
    }
}

// Mode 1 closes the log-in window alone. Mode 2 adds the list and the portal, and mode 3 the relay
// window as well. Any other value closes the log-in, list and relay windows but leaves the portal
// open.
void CJoinConfHander::CloseFrontDialogs(int mode)
{
    if (IsOpen(m_dlgLogin.get()))
        m_dlgLogin->EndDialog(IDOK);
    if (mode == 1)
        return;
    if (IsOpen(m_dlgConfList.get()))
        m_dlgConfList->CancelDlg();
    if (mode != 2 && m_dlgTransSvr) {
        // Ended and destroyed; while its modal loop runs, it goes when the loop returns.
        if (IsOpen(m_dlgTransSvr.get()))
            m_dlgTransSvr->EndDialog(IDCANCEL);
        if (!m_bRelayRunning)
            m_dlgTransSvr.reset();
    }
    if (mode == 2 || mode == 3) {
        if (IsOpen(m_dlgWebMain.get()))
            m_dlgWebMain->EndDialog(IDOK);
    }
}

void CJoinConfHander::Shutdown()
{
    if (m_bShutdown)
        return;
    // Set before the windows are closed: their modal loops then return into ShowLoginDialog,
    // ShowListDialog or RunFrontWindow, which would otherwise open the next window. It also makes
    // a second call harmless.
    m_bShutdown = true;
    QV_LOG_INFO("the user ends the program");
    CloseFrontDialogs(3);
    m_webLists.Stop();
    if (g_pdlgMain)
        g_pdlgMain->CloseRoom(false);
    m_list.Clear();
    // From here on m_ds is empty, and the methods that use it take their path for a missing data
    // server.
    m_ds.Reset();
    ::SendMessage(m_hwndStartup, WM_CLOSE);
}

void CJoinConfHander::ShowLoginError(int code, uint16_t detail, int type)
{
    // Posted, not sent, so the portal handles it later from a message loop and not inside this
    // call. It happens even if the message itself is held back below.
    if (code == 0x8007 && type != 2 && IsOpen(m_dlgWebMain.get()))
        ::PostMessage(m_dlgWebMain->GetSafeHwnd(), WM_CLOSE);
    const QString text = LoginErrorText(code, detail, type);
    // A list refresh that runs while the box waits for the user fails the same way: the user
    // is told once.
    if (m_bLoginErrorShowing) {
        QV_LOG_INFO("log-in failure already shown: %s", qUtf8Printable(text));
        return;
    }
    // Stays set while the box is open. Calls that arrive through the box's own message loop find
    // it set, log their text and return.
    m_bLoginErrorShowing = true;
    QV_LOG_INFO("log-in failure told: %s", qUtf8Printable(text));
    ShowMessage(1, text);
    m_bLoginErrorShowing = false;
    QV_LOG_INFO("log-in failure box closed");
}

// Only modes 1 and 5 look at the flag: mode 1 gives role 1 for a conference without a chair
// password and role 2 for one with it. Mode 2 gives role 2 either way, and mode 0 gives 0.
uint8_t CJoinConfHander::JoinRole(int joinMode, bool noChairPassword)
{
    switch (joinMode) {
    case 1:
    case 5:
        return noChairPassword ? 1 : 2;
    case 2:
        return 2;
    default:
        return 0;
    }
}

// Returns false when the chair password was not given, and the caller must then give up the entry.
// In that case login is only partly set.
bool CJoinConfHander::ChooseJoinLogin(bool noChairPassword, JoinLogin &login)
{
    login.role = JoinRole(m_param.type, noChairPassword);
    login.userName = m_param.UserName();
    login.password = m_param.Password();
    login.typedChairPassword = false;
    // Role 2 alone is not enough for the prompt: mode 2 also has role 2 but enters with the
    // password from the log-in.
    if (login.role == 2 && (m_param.type == 1 || m_param.type == 5)) {
        QString chair;
        if (!m_askChairPassword || !m_askChairPassword(chair))
            return false;
        login.password = chair.left(kLoginPasswordMax);
        login.typedChairPassword = true;
    }
    return true;
}

int CJoinConfHander::EnterConfRoom()
{
    QV_LOG_DEBUG("进入会议室开始");
    const ST_CONF_ITEM *chosen = m_list.Chosen();
    if (!chosen)
        return -1;
    // A copy, because the password prompt below runs a modal loop in which a refresh can replace
    // m_list and leave the pointer dangling.
    const ST_CONF_ITEM record = *chosen;
    const bool preset = record.presetAccount == 1;
    // The two numbers have different uses. For a record with confId 100 and presetConfId 200, the
    // servers are asked for with 100 and the log-in is made with 200.
    const uint32_t loginId = preset ? record.presetConfId : record.confId;
    QV_LOG_INFO("EnterConfRoom confid=%u login confid=%u type=%d", record.confId, loginId,
                m_param.type);
    JoinLogin login;
    if (preset) {
        // The preset name counts for type 0 and when it is not empty; otherwise the user's own
        // name is kept. The preset password and role 2 are used in both cases, so no chair
        // password is asked for.
        const QString presetName =
            CTextConvert::ToWide(RecordText::Narrow(record.presetUserName));
        login.userName = (m_param.type == 0 && !presetName.isEmpty() ? presetName
                                                                      : m_param.UserName())
                             .left(kLoginUserNameMax);
        login.password =
            CTextConvert::GbkToWide(RecordText::Narrow(record.presetPassword)).left(32);
        login.role = 2;
    } else if (!ChooseJoinLogin(record.noChairPassword != 0, login)) {
        return -1;
    }
    if (EnterWith(record.confId, loginId, ConfItemName(record), login, false) < 0)
        return -1;
    QV_LOG_DEBUG("进入会议室结束");
    return 1;
}

int CJoinConfHander::EnterConfRoomDirect(uint32_t confId)
{
    QV_LOG_INFO("EnterConfRoomDirect confid=%u type=%d", confId, m_param.type);
    // The flag of the record last looked up; without one, modes 1 and 5 enter with role 1.
    const ST_CONF_ITEM *known = m_list.Chosen();
    JoinLogin login;
    if (!ChooseJoinLogin(known ? known->noChairPassword != 0 : true, login))
        return -1;
    // Looked up after the prompt, since the list may have been replaced while that was open. A
    // conference not in the list is entered with its number as its name.
    const ST_CONF_ITEM *named = m_list.FindConfById(confId);
    const QString name = named ? ConfItemName(*named) : QString::number(confId);
    return EnterWith(confId, confId, name, login, true) < 0 ? -1 : 1;
}

// FALSE means the query failed, and nothing is shown to the user here. TRUE with a count of 0
// means the server answered but named no conference server, which EnterWith reports.
BOOL CJoinConfHander::QueryConfServers(uint32_t confId, const ST_SERVER_ADDR **servers,
                                       int *count)
{
    *servers = nullptr;
    *count = 0;
    if (!m_ds)
        return FALSE;
    const QByteArray address = CTextConvert::ToMultiByte(m_strSvrDs);
    const QByteArray name = Narrow(m_param.UserName());
    const QByteArray password = Narrow(m_param.Password());
    const int result = m_ds->GetServerList(address.constData(), servers, count, confId,
                                           name.constData(), password.constData(), 2);
    if (result != 0) {
        QV_LOG_WARN("conference servers of %u not available ret:%d", confId, result);
        *servers = nullptr;
        *count = 0;
        return FALSE;
    }
    // A negative count, or a count without an array, is treated as no servers. EnterWith relies on
    // this when it reads servers[0].
    if (*count < 0 || (*count > 0 && !*servers))
        *count = 0;
    return TRUE;
}

// Returns 0 when a conference was entered, 1 when the flow went on in some other way and the
// caller has nothing left to do, and -1 when the caller must find the way back.
int CJoinConfHander::EnterWith(uint32_t queryId, uint32_t loginId, const QString &confName,
                               const JoinLogin &login, bool direct)
{
    if (!g_pdlgMain)
        return -1;
    // Kept as a member because LoginCS needs the role and name again if the conference asks for
    // its own password.
    m_enterLogin = login;
    g_pdlgMain->SetConfLogin(login.userName, login.password, login.role);
    // A digest from the command line stands for the log-in password only.
    g_pdlgMain->SetPreDigestedPassword(login.typedChairPassword ? QByteArray() : m_preDigested);
    const ST_SERVER_ADDR *servers = nullptr;
    int count = 0;
    if (!QueryConfServers(queryId, &servers, &count))
        return -1;
    if (count == 0) {
        ShowMessage(1, GetLangString(43));
        return BackToLoginForm() ? 1 : -1;
    }
    // Both must be set before the relay choice: LoginCS reads them, and with several servers it is
    // reached through UseRelayServer while the relay window is open.
    m_nLoginConfId = loginId;
    m_strEnterName = confName;
    if (count > 1)
        return ChooseRelayServer(servers, count);
    g_pdlgMain->SetServerParams(&servers[0]);
    LoginCS();
    if (m_bRoomEntered) {
        CloseFrontDialogs(3);
        return 0;
    }
    if (!direct) {
        QV_LOG_DEBUG("m_nLoginIM=%d g_pdlgMain->m_bKill=%d m_nConfCount=%d m_bCmdLogin=%d "
                     "m_bUpgrade=%d",
                     m_nLoginIM, g_pdlgMain->m_bkill, m_list.Count(), m_bCmdLogin, m_bUpgrade);
        // An entry from the list that failed also ends the IM connection, unless m_bkill is set.
        // m_nLoginIM is cleared first, so a further failure does not log out again.
        if (m_nLoginIM == 2 && g_pdlgMain->m_bkill == 0) {
            m_nLoginIM = 0;
            if (g_pImManager)
                g_pImManager->Logout();
        }
    }
    return BackToLoginForm() ? 1 : -1;
}

int CJoinConfHander::ChooseRelayServer(const ST_SERVER_ADDR *servers, int count)
{
    QV_LOG_INFO("%d conference servers: the user chooses the relay server", count);
    // The window the entry started from shows again unless a conference is entered.
    m_pReturnTo = FrontWindow();
    CloseFrontDialogs(3);
    // A window of its own (its own button on the task bar) between the list and the room.
    m_dlgTransSvr = std::make_unique<CDlgTransSvr>(this, m_speedSource);
    m_dlgTransSvr->SetResult(servers, count);
    // While this is set, CloseFrontDialogs ends the relay window but does not destroy it, as its
    // DoModal is still on the stack.
    m_bRelayRunning = true;
    m_dlgTransSvr->DoModal();
    m_bRelayRunning = false;
    // Read before the window is destroyed on the next line.
    const CDlgTransSvr::CloseMode mode = m_dlgTransSvr->Mode();
    m_dlgTransSvr.reset();
    switch (mode) {
    case CDlgTransSvr::CloseMode::Entered:
        m_pReturnTo = nullptr;
        CloseFrontDialogs(3);
        return 0;
    case CDlgTransSvr::CloseMode::NotEntered:
        // Back to the start, unless the updater takes over.
        if (m_bUpgrade) {
            m_pReturnTo = nullptr;
            return 1;
        }
        // m_pReturnTo stays set on purpose, here and for Back: RunFrontWindow sees it and shows
        // the window from which the entry started.
        return -1;
    case CDlgTransSvr::CloseMode::Back:
        return -1;
    case CDlgTransSvr::CloseMode::Closed:
        m_pReturnTo = nullptr;
        Shutdown();
        return 1;
    case CDlgTransSvr::CloseMode::Running:
        break;
    }
    m_pReturnTo = nullptr;
    // Ended from outside (the program closes its front dialogs).
    return 1;
}

// Does for the picked server what EnterWith does for a single one. There is no result to return:
// whether the room was entered is seen in m_bRoomEntered.
void CJoinConfHander::UseRelayServer(const ST_SERVER_ADDR &server)
{
    if (!g_pdlgMain)
        return;
    g_pdlgMain->SetServerParams(&server);
    LoginCS();
}

// With a single conference there is no list to go back to, so the log-in window is run again. On
// true, a whole further round has already run its course before this returns, and callers must not
// open another window. With three conferences, say, it returns false and the caller goes back to
// the list.
bool CJoinConfHander::BackToLoginForm()
{
    if (m_list.Count() != 1 || m_bCmdLogin || m_bUpgrade || m_bShutdown)
        return false;
    CloseFrontDialogs(3);
    RunFrontWindow(LoginDialog());
    ShowListDialog();
    return true;
}

void CJoinConfHander::LoginCS()
{
    if (!g_pdlgMain)
        return;
    QV_LOG_DEBUG("登陆CS服务器 IP=%s, ConfID=%d",
                 RecordText::Narrow(g_pdlgMain->GetServerParams().csAddress).constData(),
                 int(m_nLoginConfId));
    uint16_t detail = 0;
    int result = g_pdlgMain->LoginCS(m_nLoginConfId, &detail, 0);
    // The password is asked for once. A second wrong one falls through to the error message below,
    // and role 2 gets that message straight away.
    if (result == kWrongConfPassword && m_enterLogin.role != 2) {
        // Entered with the account's password: the conference asks for its own.
        QString typed;
        if (!m_askConfPassword || !m_askConfPassword(typed)) {
            QV_LOG_INFO("the conference password was not given");
            return;
        }
        m_enterLogin.password = typed.left(kLoginPasswordMax);
        g_pdlgMain->SetConfLogin(m_enterLogin.userName, m_enterLogin.password,
                                 m_enterLogin.role);
        g_pdlgMain->SetPreDigestedPassword(QByteArray());
        // Cleared so that the second attempt does not report the detail of the first.
        detail = 0;
        result = g_pdlgMain->LoginCS(m_nLoginConfId, &detail, 0);
    }
    if (result == 0) {
        m_bRoomEntered = 1;
    } else if (result == -4) {
        // Without a question handler the answer counts as a refusal, so no upgrade starts unasked.
        const int answer =
            m_askQuestion ? m_askQuestion(GetLangString(1), GetLangString(1945)) : IDCANCEL;
        if (answer == IDOK) {
            m_bUpgrade = 1;
            if (m_startUpgrade)
                m_startUpgrade();
        } else {
            m_bRoomEntered = 0;
        }
    } else {
        QV_LOG_DEBUG("登陆CS失败 ret=0x%x", unsigned(result));
        ShowLoginError(result, detail, -1);
    }
    // The room is opened after the server has accepted the log-in. If it cannot be opened, the
    // flag is taken back, so that EnterWith does not report an entry.
    if (m_bRoomEntered && !g_pdlgMain->OpenRoom(m_nLoginConfId, m_strEnterName)) {
        QV_LOG_WARN("a room is open already");
        m_bRoomEntered = 0;
    }
}

void CJoinConfHander::StartUpgrade()
{
    if (WriteUpgradeIni())
        m_bUpgrade = 1;
    else
        ShowMessage(1, GetLangString(1822));
}

BOOL CJoinConfHander::WriteUpgradeIni()
{
    if (!g_pdlgMain)
        return FALSE;
    CConfigManger &config = CConfigManger::Instance();
    // The folder texts are joined without a separator, so GetDataDir() must end in a slash, and so
    // must GetExeDir() below.
    const QString updateDir = config.GetDataDir() + QStringLiteral("Update/");
    CConfigManger::CreateDirectoryTree(updateDir);
    // The conference manager keeps what the refused connection step reported.
    const XConfManager *conf = g_pdlgMain->GetConfManager();
    // Without a conference manager the file is written from an empty upgrade record.
    const QString iniPath =
        WriteUpgradeIniFile(updateDir, conf ? conf->GetUpgradeInfo() : ST_UPGRADE_INFO{});
    if (iniPath.isEmpty())
        return FALSE;
    const QString updater = config.GetExeDir() + QStringLiteral("VOZod");
    QV_LOG_DEBUG("updater %s", qUtf8Printable(updater));
    // Started detached, so the updater runs on after this program has ended.
    if (!QProcess::startDetached(updater, {iniPath})) {
        QV_LOG_WARN("cannot start the updater %s", qUtf8Printable(updater));
        return FALSE;
    }
    // Written last, so the mark is set only when the updater has really been started.
    Profile::WritePrivateProfileString(QStringLiteral("Guard"), QStringLiteral("bUpdate"),
                                       QStringLiteral("1"), config.GetClientIniPath());
    return TRUE;
}

// Returns -1 when no log-in could be tried, otherwise the web manager's own result, with 0 for
// success. The web address comes from the data-server object, so that object must know its server
// first, as Start sees to with ConnectDs.
int CJoinConfHander::WebLogin(const QByteArray &name, const QByteArray &password, int type)
{
    if (!m_ds || !g_pWebManager)
        return -1;
    char address[IDsManager::kTextBufferSize] = {};
    m_ds->GetWebServer(address);
    address[sizeof(address) - 1] = 0;
    // The buffer starts zeroed, so an address that was not filled in shows up as an empty text
    // here.
    if (address[0] == 0)
        return -1;
    g_pWebManager->SetServer(address);
    const QByteArray query = BuildWebLoginQuery(name, password, m_preDigested, type);
    return g_pWebManager->Login(query.toStdString());
}
