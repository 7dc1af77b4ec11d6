// The conference log-in and the room's work: start, server log-ins, stop, suspend, resume.
#include "controller/XMainFrame.h"
#include "video/AutoCycleVideo.h"
#include "video/VideoCycle.h"

#include "conference/ConfText.h"
#include "conference/NarrowField.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrameRoom.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgFileList.h"
#include "docshare/LocalDocConversion.h"
#include "docshare/XDocManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/Md5Hex.h"
#include "foundation/TextConvert.h"
#include "interfaces/CsCommandQueue.h"
#include "interfaces/IDsManager.h"
#include "interfaces/ModuleObject.h"
#include "interfaces/RecordText.h"
#include "media/MediaCommandHandler.h"
#include "media/XMediaManager.h"
#include "room/DlgUserList.h"
#include "room/XMainFrameMessages.h"

#include <cstring>

namespace {

constexpr int kNameField = 64;
constexpr int kPasswordField = 32;

template<std::size_t N>
QString AddressText(const char (&field)[N])
{
    return CTextConvert::GbkToWide(RecordText::Narrow(field));
}

} // namespace

void XMainFrame::SetConfLogin(const QString &userName, const QString &password, uint8_t role)
{
    RecordText::SetWide(m_szUserName, userName);
    RecordText::SetWide(m_szPassword, password);
    m_nRole = role;
}

void XMainFrame::SetServerParams(const ST_SERVER_ADDR *servers)
{
    if (servers)
        std::memcpy(&m_serverAddr, servers, sizeof(m_serverAddr));
}

int XMainFrame::LoginCS(uint32_t confId, uint16_t *detail, uint8_t repeated)
{
    m_nConfId = confId;
    if (detail)
        *detail = 0;
    if (!m_pConfManager)
        return -1;
    const QByteArray name = LoginNameField(GetLoginUserName());
    const QByteArray password = LoginPasswordField(RecordText::Wide(m_szPassword));
    const QByteArray server = RecordText::Narrow(m_serverAddr.csAddress);
    uint16_t scratch = 0;
    return m_pConfManager->LoginConf(server, m_serverAddr.csPort, confId, name, password,
                                     detail ? detail : &scratch, m_nRole, repeated);
}

QByteArray XMainFrame::LoginNameField(const QString &userName)
{
    return NarrowField::FromWide(userName, kNameField - 1);
}

QByteArray XMainFrame::LoginPasswordField(const QString &password)
{
    return NarrowField::FromWide(password, kPasswordField);
}

IConfManagerOwner::ReLoginFetch XMainFrame::MakeReLoginFetch()
{
    // Everything the fetch needs is copied now: the worker reads nothing of the controller.
    const XConfManager *conf = m_pConfManager.get();
    const QByteArray name = LoginNameField(GetLoginUserName());
    const QByteArray password = LoginPasswordField(RecordText::Wide(m_szPassword));
    const QByteArray server = RecordText::Narrow(m_serverAddr.csAddress);
    const uint16_t port = m_serverAddr.csPort;
    const uint32_t confId = m_nConfId;
    const uint8_t role = m_nRole;
    const QByteArray preDigested = conf ? conf->PreDigestedPassword() : QByteArray();
    return [conf, name, password, server, port, confId, role, preDigested] {
        return conf ? conf->FetchConfLogin(server, port, confId, name, password, role, 1,
                                           preDigested)
                    : ConfLoginRecord{};
    };
}

int XMainFrame::ApplyReLogin(ConfLoginRecord record)
{
    return m_pConfManager ? m_pConfManager->ApplyConfLogin(std::move(record)) : -1;
}

int XMainFrame::ReLoginCS()
{
    return ApplyReLogin(MakeReLoginFetch()());
}

int XMainFrame::PollCsCommands()
{
    if (!m_pConfManager)
        return -1;
    // A burst of commands (a crowd joining) is drained in slices of a few milliseconds, so that
    // the room stays responsive; it changes the same panels many times, and they lay out once,
    // after its last command. The room may close during the drain. The room's timer looks 20
    // times a second: when nothing waits, no batch is opened.
    CsCommandQueue *queue = m_pConfManager->GetCommandQueue();
    if (!m_drainBatch && m_room && queue && queue->Size() > 0) {
        m_drainBatch = m_room;
        m_drainBatch->BeginBatch();
    }
    const int result = m_pConfManager->OnCsCommand(kDrainSlice);
    if (m_bRelayoutDue) {
        m_bRelayoutDue = false;
        if (XMainFrameVideo *video = GetVideo())
            video->Layout().Relayout(false);
        // The page strip counts with the layout's capacity as now placed.
        UpdateVideoPages();
    }
    if (result <= 0)
        EndDrainBatch();
    return result;
}

void XMainFrame::EndDrainBatch()
{
    const QPointer<CQVClientDlg> room = m_drainBatch;
    m_drainBatch.clear();
    DropLeftPresentUsers();
    if (XMainFrameVideo *video = GetVideo())
        video->Sync().SendToNewcomers();
    if (room)
        room->EndBatch();
}

void XMainFrame::InitMedia()
{
    if (XMediaManager *media = GetMediaManager()) {
        media->SetHost(this);
        if (media->InitModule(this))
            m_bMediaActive = 1;
    }
}

void XMainFrame::CreateDocManager()
{
    CreateDocManager(uint32_t(CConfigManger::Instance().GetUiValue()));
}

void XMainFrame::CreateDocManager(uint32_t uiValue)
{
    XMainFrameVideo *video = GetVideo();
    QWidget *container = video ? video->Layout().GetDocDlg() : nullptr;
    m_pDocManager = std::make_unique<XDocManager>(container, uiValue,
                                                  uint32_t(CTextConvert::TextModeValue()));
    m_pDocManager->SetHandler(this);
    SetDocToolsEnabled(IsConfMode2() ? 1 : 0, 1);
    m_pDocManager->SetFileListHandler(this);
    CreateDocWindows();
    AttachDocWindow();
    ConnectFileStore();
}

void XMainFrame::SetDocToolsEnabled(uint32_t enable, uint32_t alsoReset)
{
    if (!m_pDocManager)
        return;
    if (enable && alsoReset)
        m_pDocManager->ResetDocList();
    m_pDocManager->EnableView(enable != 0);
    m_pDocManager->SetViewRights(enable);
}

void XMainFrame::EnableDocTools()
{
    SetDocToolsEnabled(IsConfMode2() ? 1 : 0, 0);
    RefreshDocWindows();
    RefreshFileStore();
}

void XMainFrame::StartWork()
{
    QV_LOG_DEBUG("start work start");
    m_wPagePosition = 0;
    m_wRoomValue1 = 0;
    m_wRoomValue2 = 0;
    m_nMediaServerState = 0;
    m_nMediaConnectFailures = 0;
    if (XMainFrameVideo *video = GetVideo())
        video->Sync().StartWork();
    m_conference.Reset();
    if (XMediaManager *media = GetMediaManager()) {
        if (!m_pMediaCommands)
            m_pMediaCommands = std::make_unique<CMediaCommandHandler>(*media);
        m_conference.ApplyDeviceRule(*m_pMediaCommands);
    }
    RegisterCsHandlers();
    // Everybody present is listed at once; the server's own list only adds who comes later.
    // Their entries find them listed and count nothing, so they are counted here.
    if (m_room && m_nRoomKind != 3 && m_nRoomKind != 4) {
        m_room->LoadUserList();
        ShowParticipantCount(m_pConfManager ? m_pConfManager->QueryRightsSlot4() : 0);
    }
    m_bWorkStopped = false;
    if (m_room) {
        m_room->SetTimer(CQVClientDlg::TimerDrain, 50);
        m_room->SetTimer(CQVClientDlg::TimerLoginServers, 100);
    }
    QV_LOG_DEBUG("start work over");
}

void XMainFrame::RegisterCsHandlers()
{
    if (!m_pConfManager)
        return;
    // The conference side takes the callbacks and passes their video slots back here.
    m_conference.Events().SetVideoHandler(this);
    m_conference.Register(*m_pConfManager);
    QV_LOG_INFO("room %u %s: %d participants", m_pConfManager->GetConfId(),
                qUtf8Printable(CTextConvert::GbkToWide(QByteArray(m_pConfManager->GetConfName()))),
                m_pConfManager->QueryRightsSlot4());
}

void XMainFrame::LoginDataServer()
{
    QV_LOG_DEBUG("login data server start");
    const QString mediaAddress = AddressText(m_serverAddr.mediaAddress);
    AddNoteText(ConfText::Format(GetLangString(442), mediaAddress));
    if (XMediaManager *media = GetMediaManager()) {
        const QByteArray address = RecordText::Narrow(m_serverAddr.mediaAddress);
        QV_LOG_INFO("media server log-in %s:%u", address.constData(),
                    unsigned(m_serverAddr.mediaPort));
        media->Login(GetSelfUserId(), address.constData(), m_serverAddr.mediaPort,
                     m_serverAddr.mediaValue, int32_t(m_nConfId));
    }
    // The document and screen-sharing servers come next: as soon as the media server has
    // answered (OnNetMessage) or a second after its log-in at the latest (timer 18), whichever
    // is first. The window goes on meanwhile. Without a window no answer can reach the room.
    m_bDataLoginPending = true;
    if (m_room)
        m_room->SetTimer(CQVClientDlg::TimerDataServers, 1000);
    else
        ContinueDataServerLogin();
}

void XMainFrame::ContinueDataServerLogin()
{
    // The answer and the timer both come here: the first of them logs in.
    if (!m_bDataLoginPending)
        return;
    CancelDataServerLogin();
    LoginDocServer();
    LoginScreenServer();
    const ST_CONF_INFO *info = m_pConfManager ? m_pConfManager->GetConfInfo() : nullptr;
    if (info && (info->flags25 & 0x02))
        m_pConfManager->ConfirmAndSend();
    QV_LOG_DEBUG("login data server over");
}

void XMainFrame::CancelDataServerLogin()
{
    m_bDataLoginPending = false;
    if (m_room)
        m_room->KillTimer(CQVClientDlg::TimerDataServers);
}

int XMainFrame::LoginDocServer()
{
    if (!m_pDocManager)
        return 0;
    const QString address = AddressText(m_serverAddr.docAddress);
    const QString second = AddressText(m_serverAddr.doc2Address);
    const uint32_t base = GetSelfMediaBase();
    QV_LOG_INFO("document server log-in %s:%u", qUtf8Printable(address),
                unsigned(m_serverAddr.docPort));
    const int result = m_pDocManager->Login(address, m_serverAddr.docPort, m_nConfId, base,
                                            m_serverAddr.docValue, second, m_serverAddr.doc2Port);
    // An anonymous log-in cannot have its documents converted by the store: its uploads
    // are refused at once instead of failing after the transfer.
    m_bServerConversion = LocalDocConversion::ServerConversionFor(base) ? 1 : 0;
    return result;
}

void XMainFrame::LoginScreenServer()
{
    IScreenShare *screen = GetScreenShare();
    if (!screen)
        return;
    XMainFrameVideo *video = GetVideo();
    CLayoutContentWnd *view = video ? video->Layout().GetScreenPlayDlg() : nullptr;
    const QByteArray address = RecordText::Narrow(m_serverAddr.screenAddress);
    QV_LOG_INFO("screen-sharing server log-in %s:%u", address.constData(),
                unsigned(m_serverAddr.screenPort));
    screen->Login(address.constData(), m_serverAddr.screenPort, GetSelfUserId(),
                  m_serverAddr.screenValue, this, view ? view->GetSafeHwnd() : nullptr);
}

void XMainFrame::StopWork()
{
    // The room's close stops the work and CloseRoom stops it again: once is enough.
    if (m_bWorkStopped)
        return;
    m_bWorkStopped = true;
    EndDrainBatch();
    if (m_room) {
        m_room->KillTimer(CQVClientDlg::TimerDrain);
        m_room->KillTimer(CQVClientDlg::TimerLoginServers);
        m_room->KillTimer(CQVClientDlg::TimerNetQuality);
    }
    CancelDataServerLogin();
    QV_LOG_DEBUG("录制工作停止成功");
    m_conference.Control().EndControl(true);
    QV_LOG_DEBUG("桌面共享远程协助停止成功");
    m_conference.Share().StopOwnScreenShare();
    if (m_room)
        m_room->StopMediaPlay();
    QV_LOG_DEBUG("停止广播视频和媒体视频成功");
    StopRotation();
    QV_LOG_DEBUG("停止轮询成功");
    LogoutCS();
    if (XMainFrameVideo *video = GetVideo())
        video->Layout().CloseAllVideos();
    QV_LOG_DEBUG("退出CS，停止接收所有视频");
    LogoutServers();
    m_shownIds.Clear();
}

void XMainFrame::StopRotation()
{
    if (m_bAutoCycle != 0) {
        if (AutoCycleVideo *rotation = GetAutoCycle())
            rotation->ReleaseAll(true);
    } else if (CVideoCycle *rotation = GetVideoCycle()) {
        rotation->Stop(true);
    }
    XMainFrameVideo *video = GetVideo();
    if (video && video->Layout().IsRotationRunning())
        video->Layout().SetRotationRunning(false);
}

void XMainFrame::LogoutCS()
{
    if (m_pConfManager)
        m_pConfManager->Logout();
}

void XMainFrame::LogoutServers()
{
    QV_LOG_DEBUG("退出媒体服务器");
    if (XMediaManager *media = GetMediaManager())
        media->Logout();
    QV_LOG_DEBUG("退出媒体服务器成功，开始退出文档服务器");
    if (m_pDocManager)
        m_pDocManager->Logout();
    QV_LOG_DEBUG("退出文档服务器成功，开始退出屏幕共享服务器");
    LogoutScreenServer();
}

void XMainFrame::LogoutScreenServer()
{
    if (IScreenShare *screen = GetScreenShare())
        screen->Logout();
}

void XMainFrame::SuspendWork()
{
    if (m_room) {
        m_room->StopMediaPlay();
        if (CDlgFileList *files = m_room->GetFileList(); files && files->isVisible())
            files->hide();
    }
    m_shownIds.Clear();
    // The participant list leaves its search and closes its pop-up panels; it is filled
    // afresh after the reconnect.
    if (CDlgUserList *list = RoomUserList()) {
        list->LeaveSearch();
        list->HideChildPanes();
    }
    if (m_conference.State().monitorMode)
        LeaveMonitorMode();
    if (GetScreenShare()) {
        CRoomControlState &state = m_conference.State();
        if (state.screenBroadcast == 1) {
            m_conference.Share().StopOwnScreenShare();
            m_bScreenToResume = 1;
        } else if (state.screenBroadcast == 2) {
            state.screenBroadcast = 0;
            ScreenStopReceive();
            RelayoutPanels();
        }
    }
    // The servers are left: a log-in still waiting for the media server's answer is void.
    CancelDataServerLogin();
    LogoutCS();
    LogoutServers();
    StopRotation();
    // The layout in hand becomes the synchronised copy, applied only when a new one arrives.
    if (XMainFrameVideo *video = GetVideo())
        video->Sync().KeepCurrentAsSynced();
}

void XMainFrame::ResumeWork()
{
    AddNoteText(GetLangString(334));
    m_shownIds.Clear();
    CDlgUserList *list = RoomUserList();
    if (list)
        list->ResetSearch();
    RegisterCsHandlers();
    // Who came or went while the connection was down: the list is filled afresh, and counted.
    if (list && m_nRoomKind != 3 && m_nRoomKind != 4) {
        m_room->LoadUserList();
        ShowParticipantCount(m_pConfManager ? m_pConfManager->QueryRightsSlot4() : 0);
    }
    // The suspend closed every video: those still there are received and shown again.
    if (m_conference.State().receiversAdded && m_pConfManager) {
        const uint16_t self = GetSelfUserId();
        for (const ST_USER_ITEM_DEPT &user : m_pConfManager->GetServerList()) {
            if (user.userId != self)
                AddRecvForUser(user);
        }
    }
    UpdateUserVideoState(m_ownState[0], m_ownState[1], m_ownState[2], m_ownState[3],
                         m_ownState[4], m_ownState[5]);
    LoginDataServer();
    if (m_room) {
        m_room->SetTimer(CQVClientDlg::TimerDrain, 50);
        m_room->SetTimer(CQVClientDlg::TimerReconnectOk, 100);
    }
    if (!m_strChairPassword.isEmpty() && m_pConfManager)
        m_pConfManager->GetUserText(m_strChairPassword);
    m_conference.Control().EndControl(false);
    if (m_conference.State().speaking) {
        m_conference.State().speaking = false;
        if (m_pConfManager)
            m_pConfManager->ConfirmAndSend();
    }
    // A share of the own screen that the suspend ended is over for the others too: tell them,
    // and clear the sharer in the shared conference data, so that nobody keeps a stale sharer.
    if (m_bScreenToResume) {
        m_conference.Share().AnnounceOwnScreen(false);
        m_conference.Share().WriteScreenSharer(false);
    }
    SetConnectionLost(false);
    m_bScreenToResume = 0;
}

void XMainFrame::ResetAVServerIp()
{
    ModuleObject<IDsManager> ds = m_dsFactory ? m_dsFactory() : CreateModuleObject<IDsManager>();
    if (!ds)
        return;
    char name[kNameField] = {};
    char password[kNameField] = {};
    NarrowField::CopyTerminated(name, sizeof name, CTextConvert::WideToGbk(GetLoginUserName()));
    NarrowField::CopyTerminated(password, sizeof password,
                                CTextConvert::WideToGbk(RecordText::Wide(m_szPassword)));
    const QByteArray digest = MD5HexString(password);
    const ST_SERVER_ADDR *servers = nullptr;
    int count = 0;
    const QByteArray csAddress = RecordText::Narrow(m_serverAddr.csAddress);
    if (ds->GetServerList(csAddress.constData(), &servers, &count, m_nConfId, name,
                          digest.constData(), 0) != 0) {
        return;
    }
    XMediaManager *media = GetMediaManager();
    const QByteArray current = RecordText::Narrow(m_serverAddr.mediaAddress);
    for (int i = 0; servers && i < count; ++i) {
        if (RecordText::Narrow(servers[i].mediaAddress) == current)
            return;
    }
    if (!servers || count <= 0)
        return;
    const QByteArray chosen = RecordText::Narrow(servers[0].mediaAddress);
    QV_LOG_INFO("ResetAVServerIp ip=%s", chosen.constData());
    if (media)
        media->SetServerIp(chosen.constData());
    NarrowField::CopyTerminated(m_serverAddr.mediaAddress, sizeof m_serverAddr.mediaAddress,
                                chosen);
}
