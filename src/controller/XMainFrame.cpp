#include "controller/XMainFrame.h"


#include "conference/ConfParams.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrameRoom.h"
#include "controller/XMainFrameRotation.h"
#include "controller/XMainFrameScreenShare.h"
#include "controller/XMainFrameVideo.h"
#include "docshare/DlgDocPageTab.h"
#include "docshare/XDocManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "interfaces/CsAnonymousId.h"
#include "interfaces/RecordText.h"
#include "login/IStartupWindow.h"
#include "media/MediaBackendAhead.h"
#include "media/MediaCommandHandler.h"
#include "media/MediaManagerOnFirstUse.h"
#include "media/XMediaManager.h"
#include "platform/Profile.h"
#include "room/QVClientDlg.h"
#include "ui/DlgPopMsg.h"

#include <QTimer>

XMainFrame::XMainFrame()
    : XMainFrame(nullptr, nullptr)
{
    m_bScreenShareOnFirstUse = true;
    m_pConfManager = std::make_unique<XConfManager>(this);
    InitRotation();
}

XMainFrame::XMainFrame(std::unique_ptr<XConfManager> confManager,
                       std::unique_ptr<XMainFrameScreenShare> screenShare)
    : m_pConfManager(std::move(confManager)), m_pScreenShare(std::move(screenShare))
{
    if (m_pConfManager)
        m_pConfManager->SetOwner(this);
    Init();
    InitRotation();
}

void XMainFrame::Init()
{
    m_bAutoCycle = uint8_t(Profile::GetPrivateProfileInt(
        QStringLiteral("appinfo"), QStringLiteral("autocycle"), 0,
        CConfigManger::Instance().GetClientIniPath()));
    QV_LOG_DEBUG("XMainFrame created autocycle=%d", m_bAutoCycle);
    ToolkitRoom::Set(this);
    CDlgPopMsg::SetRoom(this);
}

XMainFrame::~XMainFrame()
{
    m_bTearingDown = 1;
    // A screen-sharing object never asked for has logged in nowhere: none is made now.
    m_bScreenShareOnFirstUse = false;
    if (ToolkitRoom::Get() == this)
        ToolkitRoom::Set(nullptr);
    if (CDlgPopMsg::GetRoom() == this)
        CDlgPopMsg::SetRoom(nullptr);
    m_hNetTarget = nullptr;
    if (m_room)
        m_room->DetachController();
    m_pRoom.reset();
    delete m_room.data();
    m_pDocManager.reset();
    m_pConfManager.reset();
    m_pScreenShare.reset();
    // The media channels call back the frame they were made for: a frame going away while
    // they still stand (a room closed without its media exit) takes them down with it.
    // A manager that was never needed is not made now: it would have no channels.
    if (XMediaManager *media = m_pMedia ? m_pMedia : g_pMediaManager; media && media->Channel(0))
        media->Exit();
    QV_LOG_DEBUG("XMainFrame::~XMainFrame 析构");
}

// ---- Room window -------------------------------------------------------------------------

bool XMainFrame::OpenRoom(uint32_t confId, const QString &confName)
{
    if (m_room)
        return false;
    m_bExit = 0;
    m_popMsgCompanions = {};
    // A chair password belongs to the conference it was typed for; each room starts with the
    // view unlocked.
    m_strChairPassword.clear();
    m_bViewLock = false;
    m_heldLayout.clear();
    // The room's start loads the screen board (the full-screen bar), the media and the
    // document-sharing libraries, in this order: they are loaded meanwhile.
    m_librariesAhead = ModuleLoader::LoadAhead(
        {ModuleKind::ScreenBoard, ModuleKind::Media, ModuleKind::DocShare});
    LoadMediaBackendSoon();
    ExpectFileList(true);
    m_room = new CQVClientDlg(confId, confName);
    m_room->setAttribute(Qt::WA_DeleteOnClose, false);
    m_room->SetOnLeave([this] { CloseRoom(!m_bTearingDown); });
    // The video area exists before the room's start-up asks for its layout host; the room
    // then runs InitMedia, CreateDocManager and StartWork through IRoomController.
    m_pRoom = std::make_unique<XMainFrameRoom>(*this, m_room);
    m_hNetTarget = m_room->GetSafeHwnd();
    m_room->SetController(this);
    m_room->SetChairDialogHost(this);
    m_room->InitDialog();
    m_room->SetScreenShareSetHost(ScreenShareSetHost());
    ConnectVideoPages();
    m_room->show();
    m_room->raise();
    m_room->activateWindow();
    QV_LOG_INFO("room window shown for conference %u", confId);
    return true;
}

void XMainFrame::LoadMediaBackendSoon()
{
    if (!m_mediaBackendAhead.IsStarted())
        m_mediaBackendAhead = LoadMediaBackendAhead();
}

void XMainFrame::CloseRoom(bool reShowList)
{
    CQVClientDlg *room = m_room;
    if (!room)
        return;
    StopWork();
    SetConnectionLost(false);
    m_strChairPassword.clear();
    // Posts of the libraries that arrive from now on find no window and are dropped; what is
    // still queued for the closed room (posts, timers, window events) no longer reaches the
    // controller or its video area.
    m_hNetTarget = nullptr;
    ExpectFileList(false);
    room->DetachController();
    m_pRoom.reset();
    m_pDocManager.reset();
    m_room.clear();
    room->SetOnLeave({});
    room->hide();
    room->deleteLater();
    // The list runs its own modal loop: start it once the caller has returned.
    if (reShowList) {
        QTimer::singleShot(0, [] {
            if (g_pStartupWindow)
                g_pStartupWindow->ReShowConfDlg();
        });
    }
}

bool XMainFrame::IsRoomVisible() const
{
    return m_room && m_room->isVisible();
}

XMainFrameVideo *XMainFrame::GetVideo() const
{
    return m_pRoom ? &m_pRoom->Video() : nullptr;
}

ILayoutHost *XMainFrame::GetLayoutHost()
{
    return GetVideo();
}

HWND XMainFrame::GetRoomHwnd() const
{
    return m_room ? m_room->GetSafeHwnd() : nullptr;
}

QWidget *XMainFrame::GetRoomWidget() const
{
    return m_room;
}

// ---- Accessors ---------------------------------------------------------------------------

IScreenShare *XMainFrame::GetScreenShare() const
{
    if (m_bScreenShareOnFirstUse) {
        m_bScreenShareOnFirstUse = false;
        m_pScreenShare = XMainFrameScreenShare::Load();
    }
    return m_pScreenShare ? m_pScreenShare->Get() : nullptr;
}

void XMainFrame::SetMediaManager(XMediaManager *media)
{
    m_pMedia = media;
    // The command handler belongs to the media manager it was made for.
    m_pMediaCommands.reset();
}

XMediaManager *XMainFrame::GetMediaManager() const
{
    return m_pMedia ? m_pMedia : TheMediaManager();
}

QString XMainFrame::GetLoginUserName() const
{
    return RecordText::Wide(m_szUserName);
}

bool XMainFrame::IsConfMode2() const
{
    return m_pConfManager && m_pConfManager->IsConfMode2();
}

uint16_t XMainFrame::GetSelfUserId() const
{
    return m_pConfManager ? m_pConfManager->GetSelfUserId() : 0;
}

uint32_t XMainFrame::GetSelfMediaBase() const
{
    if (!m_pConfManager)
        return 0;
    // The document server knows an anonymous participant by the second id the conference
    // server gave him, everybody else by his user id.
    const std::shared_ptr<ST_USER_ITEM_DEPT> self = m_pConfManager->GetUserMap();
    if (self && self->secondId >= kFirstAnonymousId)
        return self->secondId;
    return GetSelfUserId();
}

bool XMainFrame::IsUserPresent(uint16_t userId) const
{
    if (!m_pConfManager || userId == 0)
        return false;
    bool found = false;
    m_pConfManager->GetUserRecordCopy(userId, [&found](ST_USER_ITEM_DEPT *user) {
        found = user != nullptr;
    });
    return found;
}

// ---- IConfManagerOwner -------------------------------------------------------------------

int XMainFrame::ShowConfMessage(const QString &caption, const QString &text, unsigned countdown,
                                unsigned kind)
{
    CDlgPopMsg box(caption, text, countdown, kind, m_room, true);
    return box.DoModal();
}

// ---- IMediaManagerHost -------------------------------------------------------------------

MediaConferenceLimits XMainFrame::ConferenceLimits() const
{
    MediaConferenceLimits limits;
    if (g_ConfParams.maxChannels)
        limits.maxVideoChannels = g_ConfParams.maxChannels;
    if (g_ConfParams.maxFrameWidth)
        limits.maxWidth = g_ConfParams.maxFrameWidth;
    if (g_ConfParams.maxFrameHeight)
        limits.maxHeight = g_ConfParams.maxFrameHeight;
    if (g_ConfParams.maxBitrate)
        limits.maxBitrate = g_ConfParams.maxBitrate;
    return limits;
}

void XMainFrame::ShowVideoStartFailed()
{
    QV_LOG_WARN("the own video could not be started");
}

int XMainFrame::SendConfCommand(uint16_t target, uint16_t code, const void *data,
                                uint16_t length)
{
    return m_pConfManager ? m_pConfManager->SendConfCommand(target, code, data, length) : -1;
}

void XMainFrame::CloseUserVideo(uint16_t mediaId)
{
    if (XMainFrameVideo *video = GetVideo()) {
        video->ClosePreview(mediaId);
        video->Sync().CloseVideoWndByMediaId(mediaId);
    }
}
