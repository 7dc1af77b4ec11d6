// The callbacks of the media, document, file-store and screen-sharing libraries. They run on
// the libraries' threads and do no work there: each posts one message to the room object,
// which hands it to the controller on the UI thread. A post that finds no room (none open, or
// closed meanwhile) is dropped.
#include "controller/XMainFrame.h"

#include "docshare/DlgFileList.h"
#include "docshare/FileListing.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IVideoCapture.h"
#include "media/XMediaManager.h"
#include "platform/WndCore.h"
#include "room/XMainFrameMessages.h"

#include <QString>

void XMainFrame::PostNetMessage(uint32_t code, int32_t status)
{
    ::PostMessage(m_hNetTarget.load(), WM_NETMSG, WPARAM(code), LPARAM(status));
}

// ---- IMediaHandler -----------------------------------------------------------------------

void XMainFrame::OnConnectedMediaServer(int32_t status)
{
    PostNetMessage(NETMSG_CONNECTED_MEDIASERVER, status);
}

void XMainFrame::OnConnectedStreamServer(int32_t status)
{
    PostNetMessage(NETMSG_CONNECTED_STREAMSERVER, status);
}

void XMainFrame::OnMediaMsg3010(uint32_t, int32_t status)
{
    PostNetMessage(NETMSG_MEDIA_STATUS_10, status);
}

void XMainFrame::OnMediaSlot3(uint16_t mediaId, uint8_t value)
{
    // The capture objects are the library's and safe on its threads.
    XMediaManager *media = GetMediaManager();
    if (IVideoCapture *capture = media ? media->GetVideoSlot(mediaId & 7) : nullptr)
        capture->Slot1(value);
}

void XMainFrame::OnMediaMsg3013(uint32_t, int32_t status)
{
    PostNetMessage(NETMSG_MEDIA_STATUS_13, status);
}

void XMainFrame::OnMediaMsg300F(int32_t status)
{
    PostNetMessage(NETMSG_MEDIA_STATUS_F, status);
}

void XMainFrame::OnMediaMsg3012(int32_t status)
{
    PostNetMessage(NETMSG_MEDIA_STATUS_12, status);
}

void XMainFrame::OnMediaMsg3018(uint16_t value)
{
    PostNetMessage(NETMSG_MEDIA_EVENT_18, value);
}

// ---- IZNDataHandleMsg, IFileListMsgResult ------------------------------------------------

void XMainFrame::OnDocMsgResult(int32_t status, uint32_t)
{
    PostNetMessage(NETMSG_WB_MSGRESULt, status);
}

int XMainFrame::GetMainShowState()
{
    // Read without touching the window: the room is minimised (2) or shown normally (1).
    return m_bRoomMinimized.load() ? 2 : 1;
}

void XMainFrame::OnDocData1(uint8_t flag)
{
    ::PostMessage(m_hNetTarget.load(), WM_DOCNOTICE, 1, flag);
}

void XMainFrame::OnDocData2(uint16_t value)
{
    ::PostMessage(m_hNetTarget.load(), WM_DOCNOTICE, 2, value);
}

void XMainFrame::OnDocData3(uint16_t code, int32_t value, uint32_t value2)
{
    ::PostMessage(m_hNetTarget.load(), WM_DOCNOTICE, 3, 0,
                  MakeMessageData(DocNotice3{code, value, value2}));
}

void XMainFrame::OnFileEntry(const void *entry)
{
    // An entry starts with its file id; the file list keeps the ids of the documents it was
    // told of. Anything that is no store id is dropped here.
    if (!entry)
        return;
    const QString id =
        QString::fromUtf16(static_cast<const char16_t *>(entry), FileStore::kIdUnits);
    if (FileListing::IsStoreId(id))
        PostToFileList(CDlgFileList::WM_FILELIST_ENTRY, 0, MakeMessageData(id));
}

void XMainFrame::OnDocLayerMessage(uint32_t code, const char16_t *message, uint32_t status)
{
    // The log line is cut to its 4095 characters; the file list gets the message whole.
    const QString text = message ? QString::fromUtf16(message) : QString();
    const QString line =
        QStringLiteral("文档底层消息=%1 msg=<%2> msgStat=%3").arg(code).arg(text).arg(status);
    QV_LOG_DEBUG("%s", CTextConvert::ToMultiByte(line.left(4095)).constData());
    PostFileListNotice(code, status, text);
}

void XMainFrame::OnDocViewOpened(uint32_t viewId, const char16_t *caption)
{
    QString text;
    if (caption) {
        int n = 0;
        while (caption[n] && n < 259)
            ++n;
        text = QString::fromUtf16(caption, n);
    }
    {
        std::lock_guard lock(m_docCaptionMutex);
        m_docCaptions[viewId] = text;
    }
    ::PostMessage(m_hNetTarget.load(), WM_DOCNOTICE, 3, 0,
                  MakeMessageData(DocNotice3{kDocViewOpened, int32_t(viewId), 0}));
}

void XMainFrame::OnDocViewClosed(uint32_t viewId)
{
    ::PostMessage(m_hNetTarget.load(), WM_DOCNOTICE, 3, 0,
                  MakeMessageData(DocNotice3{kDocViewClosed, int32_t(viewId), 0}));
}

void XMainFrame::OnDocViewActivated(uint32_t viewId)
{
    ::PostMessage(m_hNetTarget.load(), WM_DOCNOTICE, 3, 0,
                  MakeMessageData(DocNotice3{kDocViewActivated, int32_t(viewId), 0}));
}

QString XMainFrame::TakeDocCaption(uint32_t viewId)
{
    std::lock_guard lock(m_docCaptionMutex);
    const auto it = m_docCaptions.find(viewId);
    if (it == m_docCaptions.end())
        return {};
    QString caption = it->second;
    m_docCaptions.erase(it);
    return caption;
}

void XMainFrame::OnFileListResult(int32_t status, uint32_t)
{
    PostNetMessage(NETMSG_WB_FILELIST, status);
}

// ---- IRemoteControlHandler ---------------------------------------------------------------

void XMainFrame::OnScreenLogin(int32_t status)
{
    PostNetMessage(NETMSG_SCREEN_LOGIN, status);
}

void XMainFrame::OnScreenShare(int32_t status)
{
    QV_LOG_DEBUG("处理开始屏幕共享的消息 0 开始共享 1停止共享 2共享失败 nStatus:%d", status);
    PostNetMessage(NETMSG_SCREEN_SHARE, status);
}

void XMainFrame::OnScreenSendRequest(int32_t status)
{
    QV_LOG_DEBUG("收到请求开始发送屏幕数据的消息 0 请求发送 其它 停止发送 nStatus:%d", status);
    PostNetMessage(NETMSG_SCREEN_SEND_REQ, status);
}

int XMainFrame::OnScreenReceiverReconnect(int32_t wParam, uint32_t)
{
    QV_LOG_DEBUG("处理屏幕接收者的消息,wParam = 1,lParam=0 , "
                 "表示断线重连上了,通知上层,重新调用接收屏幕数据 wParam:%d",
                 wParam);
    PostNetMessage(NETMSG_SCREEN_MSGOFRECEVIER, wParam);
    return 0;
}

int XMainFrame::OnScreenSenderReconnect(int32_t wParam, uint32_t)
{
    QV_LOG_DEBUG("处理屏幕发送者的消息,wParam = 1,lParam=0 , "
                 "表示断线重连上了,通知上层,请上层通知其它用户重新接收屏幕 wParam:%d",
                 wParam);
    PostNetMessage(NETMSG_SCREEN_MSGOFSENDER, wParam);
    return 0;
}
