// The conference file store: the file list window's host, and the document layer's notices
// and entries handed to it.
#include "controller/XMainFrame.h"

#include "docshare/DlgFileList.h"
#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/XDocManager.h"
#include "foundation/ConfigManger.h"
#include "room/XMainFrameMessages.h"
#include "ui/ToolkitMessages.h"

// Ties the file list window to this controller and the document layer, then delivers the notices
// held back for it. If the room or the window does not exist yet, nothing changes and the queue
// stays, so a later call can finish the job. CreateDocManager also ends with this call.
void XMainFrame::ConnectFileStore()
{
    // The room makes the window after its first frame and then asks again.
    CDlgFileList *files = m_room ? m_room->FileListIfMade() : nullptr;
    if (!files)
        return;
    files->SetHost(this);
    if (CDlgFileLocalUpInfo *info = m_room->GetLocalUpInfo()) {
        info->SetHost(this);
        info->SetFileList(files);
        files->SetLocalUpInfo(info);
    }
    files->ForwardItem(this);
    // Without a document manager the window gets a null source but still the conference id.
    files->SetFileSource(m_pDocManager ? m_pDocManager->GetDocShareSub() : nullptr, m_nConfId);
    files->SetTreeFlag(GetSelfMediaBase());
    files->UpdateUploadButton();
    files->OnConfStateChanged();
    // What came for the window before it was made goes first, in order.
    std::lock_guard lock(m_fileListLock);
    // From here PostToFileList posts straight to the handle. The lock is held until the queue is
    // empty, so a notice arriving meanwhile cannot overtake the older ones.
    m_hFileList = files->GetSafeHwnd();
    m_bFileListToCome = false;
    for (FileListPost &post : m_fileListPosts)
        ::PostMessage(m_hFileList, post.message, post.wParam, 0, std::move(post.data));
    m_fileListPosts.clear();
}

// A notice takes one of three ways: posted when the handle is known, queued when the window is
// still to come, otherwise dropped, its data freed with the unique_ptr.
void XMainFrame::PostToFileList(UINT message, WPARAM wParam, std::unique_ptr<MessageData> data)
{
    std::lock_guard lock(m_fileListLock);
    if (m_hFileList)
        ::PostMessage(m_hFileList, message, wParam, 0, std::move(data));
    else if (m_bFileListToCome)
        m_fileListPosts.push_back({message, wParam, std::move(data)});
}

// Forgets the old handle and discards queued notices in either case. With true, later notices are
// queued until ConnectFileStore hands them over; with false they are dropped.
void XMainFrame::ExpectFileList(bool expected)
{
    std::lock_guard lock(m_fileListLock);
    m_hFileList = nullptr;
    m_bFileListToCome = expected;
    m_fileListPosts.clear();
}

void XMainFrame::RefreshFileStore()
{
    CDlgFileList *files = m_room ? m_room->GetFileList() : nullptr;
    if (!files)
        return;
    files->SetActive(IsConfMode2(), IsConfMode2());
    files->OnConfStateChanged();
    files->UpdateUploadButton();
}

void XMainFrame::PostFileListNotice(uint32_t kind, uint32_t status, const QString &text)
{
    FileListNotify notify;
    notify.kind = kind;
    notify.status = status;
    notify.text = text;
    // A notice meant to be read goes before the progress that queued up.
    PostToFileList(CDlgFileList::WM_FILELIST_NOTIFY, kind == 7 ? 1 : 0,
                   MakeMessageData(std::move(notify)));
}

// ---- IFileStoreHost ----------------------------------------------------------------------

int XMainFrame::FileStoreQuestion(const QString &caption, const QString &text,
                                  const QString &okText, const QString &cancelText)
{
    // With no room there is nobody to ask, so the caller gets the same answer as from a cancelled
    // box.
    if (!m_room)
        return IDCANCEL;
    return m_room->ShowMessageBox(caption, text, 0, 1, m_room->GetFileList(), true,
                                  {okText, cancelText});
}

int XMainFrame::FileStoreMessage(const QString &caption, const QString &text, bool question)
{
    if (!m_room)
        return IDCANCEL;
    return m_room->ShowMessageBox(caption, text, 0, question ? 1 : 0, m_room->GetFileList(),
                                  true);
}

void XMainFrame::OnStoreFileOpening()
{
    // Set before the message is posted, so the state is already in place when the room handles it.
    m_nDocOpenState = 4;
    if (m_room)
        m_room->PostMessage(CQVClientDlg::WM_DOC_LAYOUT, 0, 0);
}

bool XMainFrame::HasDocTab(uint32_t viewId) const
{
    return m_pDocTabs && m_pDocTabs->HasView(viewId);
}

void XMainFrame::ActivateDocTab(uint32_t viewId)
{
    if (m_pDocTabs)
        m_pDocTabs->SendMessage(WM_DOCTAB_NOTIFY, 1, LPARAM(viewId));
}

void XMainFrame::OnStoreDocView(bool added, uint32_t viewId, const QString &name)
{
    if (added) {
        {
            // The caption is stored before the opened event goes out, so its handling can already
            // find the name. The inner block releases the mutex first, so that handling may take
            // it again.
            std::lock_guard lock(m_docCaptionMutex);
            m_docCaptions[viewId] = name;
        }
        OnDocEvent(kDocViewOpened, int32_t(viewId), 0);
    } else {
        OnDocEvent(kDocViewClosed, int32_t(viewId), 0);
    }
}

void XMainFrame::StopDocTransfer()
{
    if (m_pDocManager)
        m_pDocManager->NotifyFileStore();
}

void XMainFrame::StopStoreTransfer()
{
    if (m_pDocManager)
        m_pDocManager->CallSlot16();
}

void XMainFrame::CloseSharedDocument()
{
    if (m_pDocManager && m_pDocManager->IsSharing())
        m_pDocManager->SwitchShare();
}

bool XMainFrame::UploadIntoFolder() const
{
    return m_bUploadIntoFolder != 0;
}

bool XMainFrame::RenameRestricted() const
{
    // Only the value 1 restricts: a 2 would count as unrestricted here, whereas UploadIntoFolder
    // and ServerConversion take any non-zero value as true.
    return m_bRenameRestricted == 1;
}

bool XMainFrame::ServerConversion() const
{
    return m_bServerConversion != 0;
}

uint8_t XMainFrame::UploadMode() const
{
    return m_nUploadMode;
}

// Returns false without starting anything when the document manager or its sharing part is absent.
bool XMainFrame::ConvertOnServer(const QString &path)
{
    if (!m_pDocManager || !m_pDocManager->GetDocShareSub())
        return false;
    return ConvertDocument(path, 0, 0, false);
}

bool XMainFrame::UploadForSharing(const QString &path)
{
    // Set first: the file list's notices of this upload already look at it.
    m_nUploadMode = 1;
    if (ConvertOnServer(path))
        return true;
    // A failed start takes the mode back; after a successful one it stays 1 until EndLocalUpload
    // clears it.
    m_nUploadMode = 0;
    return false;
}

void XMainFrame::EndLocalUpload()
{
    m_nUploadMode = 0;
}

void XMainFrame::OpenLocalDocument()
{
    if (m_room)
        m_room->OpenLocalDocument();
}

bool XMainFrame::IsRoomMinimized() const
{
    return m_bRoomMinimized.load() != 0;
}
