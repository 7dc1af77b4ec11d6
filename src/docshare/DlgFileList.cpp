/*
 * Runs the file list window: a tree of stored files, a preview of the clicked file's pages and a
 * progress row for transfers. Notices come in as window messages; those that end a transfer and
 * the store's refusals are handled at once, the others wait in a queue that a timer empties one by
 * one. HandleNotify turns them into changes of the progress row, the upload row in the tree and
 * the transfer flags, and passes conversion results to OnServerConvertDone. Page pictures may
 * arrive later than they are asked for, so a second timer looks for them repeatedly.
 */
#include "docshare/DlgFileList.h"

#include "docshare/DlgFileLocalUpInfo.h"
#include "docshare/DlgTreeEditStand.h"
#include "docshare/FileListTree.h"
#include "docshare/FileListing.h"
#include "docshare/IFileStoreHost.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/SkinWndScroll.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"
#include "ui/ZNGdiBtnImage.h"

#include <QFileInfo>
#include <QIntValidator>

namespace {

// Texts of this window's own buttons.
constexpr unsigned kScrollSkin = 96; // the skin of the tree's scroll bar
constexpr unsigned kTextNewFolder = 10750;
constexpr unsigned kTextOpen = 10753;
constexpr unsigned kTextClose = 10756;
constexpr unsigned kTextPreview = 10759;
// The store has no converter for a document that was uploaded to be shared.
constexpr unsigned kTextCannotConvert = 11000;

} // namespace

CDlgFileList::CDlgFileList(QWidget *parent)
    : CRoomPanel(kTemplateId, 922, Kind::Popup, parent),
      m_pTree(new CFileListTree(this, this)),
      m_pEditor(std::make_unique<CDlgTreeEditStand>(this, this)),
      m_pPreview(new CZNGdiBtnImage(this, IdPreview)),
      m_pClose(AddTextButton(QString(), IdClose)),
      m_pUpload(AddTextButton(QString(), IdUpload)),
      m_pNewFolder(AddTextButton(QString(), IdNewFolder)),
      m_pOpen(AddTextButton(QString(), IdOpen)),
      m_pPrev(AddTextButton(QStringLiteral("<"), IdPrevPage)),
      m_pNext(AddTextButton(QStringLiteral(">"), IdNextPage)),
      m_pProgress(new CQvPngButton(this, IdProgress)),
      m_pCancelUpload(AddTextButton(QString(), IdCancelUpload)),
      m_pPageEdit(new CEditXP(this, IdPageEdit)),
      m_pPageCount(new CTransparentStatic(this))
{
    resize(Scaled(580), Scaled(440));
    // Kept in a member because SkinWndScroll is given its address.
    m_scrollSkin = CConfigManger::Instance().LoadBitmap(kScrollSkin);
    SkinWndScroll(m_pTree, &m_scrollSkin);
    m_pEditor->hide();
    m_pPreview->SetBackColor(true, RGB(245, 245, 245));
    m_pPreview->m_bHalfSize = false;
    m_pProgress->SetShowText(true);
    m_pProgress->SetTextColors(0x333333, 0x333333, 0x333333, 0x888888);
    m_pProgress->m_clrBackground = RGB(232, 240, 254);
    m_pProgress->hide();
    m_pCancelUpload->hide();
    // The validator only keeps the entry numeric; whether the page exists is checked in
    // OnPageEdited. With a validator set, Qt does not emit editingFinished for an empty edit.
    m_pPageEdit->setValidator(new QIntValidator(0, 99999, m_pPageEdit));
    m_pPageEdit->setAlignment(Qt::AlignCenter);
    m_pPageCount->SetAlignLeft();

    // Closing only hides the window and drops the preview picture; a running transfer and its
    // flags are left alone.
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] {
        m_pPreview->ReleaseImage();
        hide();
    });
    QObject::connect(m_pUpload, &QAbstractButton::clicked, this, [this] {
        if (m_pHost && m_pTree)
            m_pHost->OpenLocalDocument();
    });
    QObject::connect(m_pNewFolder, &QAbstractButton::clicked, this, [this] {
        if (m_pHost && m_pHost->IsConfOpen()) {
            m_pTree->NewFolderAtRoot();
            m_pNewFolder->update();
        }
    });
    QObject::connect(m_pOpen, &QAbstractButton::clicked, this, [this] {
        // The window goes away only if a file was really opened; otherwise it stays with its
        // preview.
        if (m_pHost && m_pHost->IsConfMode2() && m_pTree->OpenSelectedFile()) {
            hide();
            m_pPreview->ReleaseImage();
        }
    });
    QObject::connect(m_pPrev, &QAbstractButton::clicked, this, [this] { OnPrevPage(); });
    QObject::connect(m_pNext, &QAbstractButton::clicked, this, [this] { OnNextPage(); });
    QObject::connect(m_pCancelUpload, &QAbstractButton::clicked, this,
                     [this] { m_pTree->ConfirmAction(); });
    QObject::connect(m_pPageEdit, &QLineEdit::editingFinished, this, [this] { OnPageEdited(); });

    OnMessage(CDlgTreeEditStand::WM_TREE_EDIT_DONE, [this](const Message &m) -> LRESULT {
        m_pTree->FindByName(m.wParam);
        return 1;
    });
    OnMessage(WM_FILELIST_NOTIFY, [this](const Message &m) -> LRESULT {
        // The notice belongs to the message, so one that has to wait is copied into the queue. A
        // wParam of 1 puts it at the front.
        const FileListNotify *n = m.Data<FileListNotify>();
        if (!n)
            return 0;
        // The end of a transfer takes effect when it comes, ahead of the progress that queued
        // up: a document shared right after must not find the ended upload still running, nor
        // lose its own upload row when the end's turn in the queue would have come. A refusal
        // of the store, which goes before the progress anyway, comes at once too, so that the
        // reason is read before the failure it caused.
        if (EndsTransfer(*n) || n->kind == 7)
            HandleNotify(*n);
        else
            PushNotify(std::make_shared<FileListNotify>(*n), m.wParam == 1);
        return 0;
    });
    OnMessage(WM_FILELIST_ENTRY, [this](const Message &m) -> LRESULT {
        if (const QString *id = m.Data<QString>())
            UpdateEntry(*id);
        return 0;
    });
    UpdateTexts();
    // Runs for as long as the window exists, hidden or not, and takes at most one notice per tick.
    SetTimer(TimerQueue, kQueueMs);
}

CDlgFileList::~CDlgFileList() = default;

void CDlgFileList::SetHost(IFileStoreHost *host)
{
    m_pHost = host;
    m_pTree->SetHost(host);
}

void CDlgFileList::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    // The texts are set only once the buttons exist.
    if (!m_pUpload)
        return;
    m_pClose->SetWindowText(GetLangString(kTextClose));
    m_pUpload->SetWindowText(GetLangString(3079));
    m_pNewFolder->SetWindowText(GetLangString(kTextNewFolder));
    m_pOpen->SetWindowText(GetLangString(kTextOpen));
    m_pCancelUpload->SetWindowText(GetLangString(3121));
    m_pPreview->setToolTip(GetLangString(kTextPreview));
    m_pTree->viewport()->update();
}

void CDlgFileList::OnInitDialog()
{
    CRoomPanel::OnInitDialog();
    LayoutControls();
}

void CDlgFileList::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    LayoutControls();
}

void CDlgFileList::LayoutControls()
{
    // Nothing is placed before the controls exist.
    if (!m_pPageCount)
        return;
    const int top = ToolkitTheme::TitleHeight() + Scaled(8);
    const int w = width();
    const int h = height();
    // If Scaled leaves numbers as they are, the 580 by 440 window has its bottom line at 396: the
    // tree ends at 362, the preview at 330, the page row spans 334 to 358, the progress row 366 to
    // 390, and the buttons start at 402.
    const int bottom = h - Scaled(44);
    SkinWndScrollMove(m_pTree, Scaled(10), top, Scaled(330), bottom - Scaled(34) - top);
    const int px = Scaled(350);
    const int pw = w - px - Scaled(10);
    m_pPreview->setGeometry(px, top, pw, bottom - Scaled(34) - top - Scaled(32));
    const int py = bottom - Scaled(34) - Scaled(28);
    m_pPrev->setGeometry(px, py, Scaled(28), Scaled(24));
    m_pPageEdit->setGeometry(px + Scaled(34), py, Scaled(44), Scaled(24));
    m_pPageCount->setGeometry(px + Scaled(82), py, Scaled(60), Scaled(24));
    m_pNext->setGeometry(px + Scaled(146), py, Scaled(28), Scaled(24));
    m_pProgress->setGeometry(Scaled(10), bottom - Scaled(30), w - Scaled(110), Scaled(24));
    m_pCancelUpload->setGeometry(w - Scaled(94), bottom - Scaled(30), Scaled(84), Scaled(24));
    int x = Scaled(10);
    for (CQvPngButton *b : {m_pUpload, m_pNewFolder, m_pOpen}) {
        b->setGeometry(x, h - Scaled(38), Scaled(96), Scaled(28));
        x += Scaled(104);
    }
    m_pClose->setGeometry(w - Scaled(106), h - Scaled(38), Scaled(96), Scaled(28));
}

CQvPngButton *CDlgFileList::Button(int id) const
{
    switch (id) {
    case IdClose: return m_pClose;
    case IdUpload: return m_pUpload;
    case IdNewFolder: return m_pNewFolder;
    case IdOpen: return m_pOpen;
    case IdPrevPage: return m_pPrev;
    case IdNextPage: return m_pNext;
    case IdProgress: return m_pProgress;
    case IdCancelUpload: return m_pCancelUpload;
    default: return nullptr;
    }
}

// ---- Hand-over from the controller -------------------------------------------------------

void CDlgFileList::SetFileSource(IDocShareSub *source, std::uint32_t value)
{
    // The link goes both ways: the tree learns its source and the source gets the tree to fill. A
    // null source is passed to the tree only.
    m_pTree->SetFileSource(source, value);
    if (source)
        source->SetFileListHandle(m_pTree);
}

void CDlgFileList::ForwardItem(IFileListMsgResult *listener)
{
    // A null listener is ignored, so this call cannot take an existing listener away.
    if (listener)
        m_pTree->SetListener(listener);
}

void CDlgFileList::SetTreeFlag(std::uint32_t value)
{
    m_pTree->SetUploadMarker(value);
}

void CDlgFileList::SetActive(bool active, bool refresh)
{
    m_pTree->SetActive(active, refresh);
}

bool CDlgFileList::StartDownload(const QString &path, bool)
{
    // The transfer counts as running only after the tree has accepted it; a refused download
    // leaves the flag as it was.
    if (!m_pTree->StartDownload(path))
        return false;
    m_bTransferRunning = true;
    return true;
}

bool CDlgFileList::PrepareUpload(const QString &path, bool serverConversion, bool flag)
{
    // Stored before the upload starts, because ProgressLine puts this name in front of every
    // progress text.
    m_strUploadName = QFileInfo(path).fileName();
    // Only a document handed to the store's conversion is retried through it: a failed plain
    // upload must not retry an earlier document.
    m_strConvertPath = serverConversion ? path : QString();
    if (!m_pTree->PrepareUpload(path, serverConversion, flag))
        return false;
    m_bTransferRunning = true;
    return true;
}

bool CDlgFileList::EndsTransfer(const FileListNotify &notify)
{
    // Done, cancelled (status 1 only asks first) or failed.
    return notify.kind == 2 || (notify.kind == 3 && notify.status != 1) || notify.kind == 4;
}

bool CDlgFileList::IsTransferRunning() const
{
    // An upload can have two phases, the transfer and then the store's conversion; either one
    // counts.
    return m_bTransferRunning || m_bConverting;
}

void CDlgFileList::StopTransfer()
{
    m_pTree->RemoveUploadPlaceholder();
    // HideDialog has to come after these calls. If the end of the transfer is delivered during
    // them, the running flag is already cleared and no stale end is counted; otherwise HideDialog
    // counts the one still to come.
    if (m_pHost) {
        m_pHost->StopStoreTransfer();
        m_pHost->StopDocTransfer();
    }
    HideDialog();
}

void CDlgFileList::OnConfStateChanged()
{
    if (m_pHost && m_pHost->IsConfMode2()) {
        m_pOpen->setEnabled(true);
    } else {
        // Outside this mode no document can be opened from here. If the local upload window
        // exists, the shared document is closed and that window hidden.
        m_pOpen->setEnabled(false);
        if (m_pLocalUpInfo) {
            if (m_pHost)
                m_pHost->CloseSharedDocument();
            m_pLocalUpInfo->hide();
        }
    }
    m_pOpen->update();
}

void CDlgFileList::ShowCentered()
{
    // A reset that was put off until the window is next shown: the old rows go and the source
    // lists its files again, once.
    if (m_bPendingReset) {
        m_pTree->ClearItems();
        if (IDocShareSub *source = m_pTree->GetFileSource())
            source->Relist();
        m_bPendingReset = false;
    }
    CRoomPanel::ShowCentered();
}

void CDlgFileList::UpdateUploadButton()
{
    // Despite the name, this switches the new-folder button, which shows only while the conference
    // is open.
    m_pNewFolder->setVisible(m_pHost && m_pHost->IsConfOpen());
}

void CDlgFileList::PushNotify(FileListNotifyPtr notify, bool toFront)
{
    m_queue.Push(std::move(notify), toFront);
}

// ---- What the tree asks ------------------------------------------------------------------

void CDlgFileList::SetStatusText(const QString &picturePath)
{
    // Shows a picture in the preview, not a text; an empty path leaves the preview blank.
    m_pPreview->ReleaseImage();
    if (!picturePath.isEmpty())
        m_pPreview->LoadImageFiles(picturePath, QString(), true, RGB(245, 245, 245));
    m_pPreview->update();
}

bool CDlgFileList::HasPreview() const
{
    return m_pPreview->GetFirstImage() != nullptr;
}

bool CDlgFileList::HasEntry(const QString &id) const
{
    std::lock_guard lock(m_entryLock);
    return m_entries.contains(id);
}

void CDlgFileList::UpdateEntry(const QString &id)
{
    std::lock_guard lock(m_entryLock);
    // An id that is already there is not added again, so the list holds each one once.
    if (!m_entries.contains(id))
        m_entries << id;
}

QString CDlgFileList::PageCountText() const
{
    return m_pPageCount->GetWindowText();
}

// Sets the count and the page and loads the page's picture if either changed or force is set. A
// count of 0 keeps the old count, and a page out of range keeps the old page. Any search for an
// earlier picture is given up first.
void CDlgFileList::SetPageCounter(int page, int count, bool force)
{
    KillTimer(TimerPicture);
    m_nRetry = 0;
    bool changed = false;
    // The count has to be taken before the page: going from page 1 of 5 to page 8 of 10, page 8
    // would otherwise be refused against the old count.
    if (count != 0 && count != m_nPageCount) {
        m_nPageCount = count;
        m_pPageCount->SetWindowText(
            (count >= 1000 ? QStringLiteral("/%1") : QStringLiteral("/ %1")).arg(count));
        changed = true;
    }
    if (page != m_nPage && page >= 1 && page <= m_nPageCount) {
        m_nPage = page;
        m_pPageEdit->setText(QString::number(page));
        changed = true;
    }
    if (changed || force) {
        // Pages count from 1 here and from 0 in the tree's list, so page 1 asks for index 0.
        const QString path = m_pTree->ListLocalPictures(m_nPage - 1);
        m_strPicture = path;
        if (!path.isEmpty()) {
            ShowPagePicture();
        } else if (m_pTree->LastClickedFile()) {
            // Not fetched yet: the pictures are asked for and looked for again.
            m_strPicture.clear();
            ShowPagePicture();
        }
    }
}

// Shows the page's picture if its file exists, and otherwise starts or continues the wait for it.
// The timer calls back here every 200 ms until the file turns up or kPictureRetries is used up.
void CDlgFileList::ShowPagePicture()
{
    KillTimer(TimerPicture);
    if (m_strPicture.isEmpty())
        m_strPicture = m_pTree->ListLocalPictures(m_nPage - 1);
    if (!m_strPicture.isEmpty() && QFileInfo::exists(m_strPicture)) {
        m_nRetry = 0;
        SetStatusText(m_strPicture);
        return;
    }
    // True only on the first pass for a page, so the file is requested and the preview blanked
    // once, not on every retry.
    if (m_nRetry == 0) {
        m_pTree->RequestCurrentFile();
        SetStatusText(QString());
    }
    SetTimer(TimerPicture, 200);
}

void CDlgFileList::StepPage(int delta)
{
    if (!m_pTree->LastClickedFile())
        return;
    const int page = m_nPage + delta;
    // Past either end the page stays and the edit is set back to it, or emptied if there is no
    // page yet. The force flag makes the picture load even though the count is unchanged.
    if (page >= 1 && page <= m_nPageCount)
        SetPageCounter(page, m_nPageCount, true);
    else
        m_pPageEdit->setText(m_nPage > 0 ? QString::number(m_nPage) : QString());
}

void CDlgFileList::OnPrevPage()
{
    StepPage(-1);
}

void CDlgFileList::OnNextPage()
{
    StepPage(1);
}

void CDlgFileList::OnPageEdited()
{
    if (!m_pTree->LastClickedFile())
        return;
    // Text that is no number becomes 0, fails the range check and gives way to the current page.
    const int page = m_pPageEdit->text().toInt();
    if (page >= 1 && page <= m_nPageCount)
        SetPageCounter(page, m_nPageCount, true);
    else
        m_pPageEdit->setText(m_nPage > 0 ? QString::number(m_nPage) : QString());
}

// ---- Progress and notices ----------------------------------------------------------------

QString CDlgFileList::ProgressLine(const QString &text) const
{
    // Both values go into one arg call, which fills the places together, so a "%2" inside a file
    // name is not taken for a placeholder.
    return QStringLiteral("%1:  %2").arg(TruncateWithEllipsis(m_strUploadName, 18), text);
}

QString CDlgFileList::ProgressText() const
{
    return m_pProgress->GetWindowText();
}

void CDlgFileList::ShowProgress(const QString &text)
{
    // Lets OnServerConvertDone tell whether the row is already up and only its text needs
    // changing.
    m_bProgressShown = true;
    m_pProgress->show();
    m_pCancelUpload->show();
    m_pProgress->SetWindowText(ProgressLine(text));
}

void CDlgFileList::HideDialog()
{
    // Ends the transfer's display without hiding this window: queued notices, flags and the
    // progress row go.
    m_queue.Clear();
    // A transfer given up before its end came (the user stopped it): that end still comes
    // and is not this window's any more.
    if (m_bTransferRunning)
        ++m_nStaleEnds;
    m_bTransferRunning = false;
    m_bConverting = false;
    HideProgress();
}

void CDlgFileList::HideProgress()
{
    m_bProgressShown = false;
    m_pProgress->hide();
    m_pCancelUpload->hide();
    // Repaints the bottom band, where the progress row stood.
    update(QRect(0, height() - Scaled(64), width(), Scaled(64)));
    // The upload ended one way or another: its row goes too.
    m_pTree->RemoveUploadPlaceholder();
    // The local upload window is hidden only while upload mode 1 still holds, so callers that end
    // that mode must do so after this.
    if (m_pHost && m_pHost->UploadMode() == 1 && m_pLocalUpInfo) {
        QV_LOG_INFO("隐藏对话框");
        m_pLocalUpInfo->ShowProgress(false);
        m_pLocalUpInfo->hide();
    }
}

void CDlgFileList::Tell(const QString &text)
{
    // Without a host there is nothing to show the message, and it is dropped.
    if (m_pHost)
        m_pHost->FileStoreMessage(GetLangString(1), text, false);
}

void CDlgFileList::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerQueue:
        // Take gives null when the queue is empty.
        if (FileListNotifyPtr notify = m_queue.Take())
            HandleNotify(*notify);
        break;
    case TimerPicture:
        // Counted up before the picture is looked for, so a retry does not enter the first-pass
        // branch of ShowPagePicture.
        ++m_nRetry;
        if (m_nRetry <= kPictureRetries)
            ShowPagePicture();
        else
            KillTimer(TimerPicture);
        break;
    case TimerShareQuestion:
        // The timer keeps running until both conditions hold. It is stopped before the question is
        // put, so that a tick while the question is open does not ask again.
        if (m_pHost && m_pHost->IsConfMode2() && !m_pTree->HasPendingShare()) {
            KillTimer(TimerShareQuestion);
            AskToShare();
        }
        break;
    case TimerRestored:
        // Waits for the room window to come back from being minimized, then hides the local upload
        // window once and stops.
        if (m_pHost && !m_pHost->IsRoomMinimized() && m_pLocalUpInfo &&
            m_pLocalUpInfo->isVisible()) {
            m_pLocalUpInfo->hide();
            KillTimer(TimerRestored);
        }
        break;
    default:
        break;
    }
}

void CDlgFileList::AskToShare()
{
    if (!m_pHost)
        return;
    // The buttons say what they do: share now, or later.
    const int answer = m_pHost->FileStoreQuestion(GetLangString(3079), GetLangString(3367),
                                                  GetLangString(7), GetLangString(3370));
    // Any answer other than cancel shares the document.
    if (answer != IDCANCEL)
        m_pTree->OpenFileItem(m_pTree->PendingShareDoc());
}

// Applies one notice, whether it came straight from the message or from the queue. Ends of stopped
// transfers are sorted out first, so the cases below see only notices of the current one.
void CDlgFileList::HandleNotify(const FileListNotify &n)
{
    const bool localUpload = m_pHost && m_pHost->UploadMode() == 1;
    if (EndsTransfer(n)) {
        // Suppose the user stops upload A and starts B: HideDialog has counted one stale end, so
        // A's end is dropped here and brings the count to 0, and B's end is then handled normally.
        if (m_nStaleEnds > 0) {
            // The end of a transfer the user stopped: what it would hide or retry belongs to
            // the transfer that runs now.
            --m_nStaleEnds;
            QV_LOG_INFO("end of a stopped transfer (kind %u) ignored", unsigned(n.kind));
            return;
        }
        m_bTransferRunning = false;
        // Late progress of the transfer goes; the store's conversion of the file, which may
        // already be queued behind, stays.
        m_queue.ClearProgress();
    }
    switch (n.kind) {
    case 0:
        ShowProgress(n.text);
        break;
    // Changes only the text, unlike kind 0, which also brings the row up.
    case 1:
        m_pProgress->SetWindowText(ProgressLine(n.text));
        break;
    case 2:
        QV_LOG_INFO("文档上传结束");
        HideProgress();
        break;
    case 3:
        QV_LOG_INFO("取消上传文档");
        // Status 1 only asks for the cancel, so the transfer still counts as running. Other
        // statuses mean it has been cancelled, and the progress row then shows the notice's text.
        if (n.status == 1) {
            m_pTree->ConfirmAction();
        } else {
            m_pTree->SetUploadState(1);
            m_pProgress->SetWindowText(ProgressLine(n.text));
            if (localUpload && m_pLocalUpInfo)
                m_pLocalUpInfo->ShowProgress(true);
            // The file is not coming: no row stands for it any more.
            m_pTree->RemoveUploadPlaceholder();
        }
        break;
    case 4:
        // A failed upload is retried once through the store's conversion, and only if it was
        // prepared for conversion, in upload mode 0. m_bServerConvertRequested marks that the
        // retry has been used.
        if (m_pHost && m_pHost->ServerConversion() && m_pHost->UploadMode() == 0 &&
            !m_bServerConvertRequested && !m_strConvertPath.isEmpty()) {
            // The failed transfer is over; the store's conversion starts one of its own.
            HideProgress();
            // Set before the call, so a failure reported while ConvertOnServer runs does not start
            // a second retry.
            m_bServerConvertRequested = true;
            if (!m_pHost->ConvertOnServer(m_strConvertPath)) {
                HideDialog();
                m_pTree->RemoveUploadPlaceholder();
            }
        } else {
            // The retry failed as well: the next upload may be retried again.
            m_bServerConvertRequested = false;
            Tell(QStringLiteral("%1 \r\n%2 ").arg(GetLangString(3310), n.text));
            // Clears the display while the upload mode still holds, because HideProgress needs
            // mode 1 to hide the local upload window.
            HideDialog();
            EndLocalUpload();
        }
        break;
    case 5:
    case 9:
        QV_LOG_INFO("没有处理这个消息");
        break;
    case 6:
        break;
    case 7:
        // A refusal of the store says why in the user's language.
        Tell(n.status ? GetLangString(unsigned(FileListing::RefusalTextId(n.status))) : n.text);
        break;
    case 8:
        OnServerConvertDone(n.status, n.text);
        break;
    case 10:
        if (!m_bCancelAsked) {
            // Set before the question opens, so another such notice arriving meanwhile does not
            // ask twice.
            m_bCancelAsked = true;
            const bool wasVisible = m_pLocalUpInfo && m_pLocalUpInfo->isVisible();
            if (wasVisible)
                m_pLocalUpInfo->hide();
            // Without a host there is no answer, which counts as not confirmed: the local upload
            // window comes back if it was showing.
            if (m_pHost && m_pHost->FileStoreMessage(GetLangString(3079), GetLangString(3295),
                                                     true) == IDOK)
                m_pTree->ConfirmAction();
            else if (wasVisible)
                m_pLocalUpInfo->ShowCentered();
        }
        break;
    default:
        QV_LOG_WARN("未知的通知类型");
        break;
    }
}

void CDlgFileList::EndLocalUpload()
{
    // Does nothing outside upload mode 1, so callers need not check the mode first.
    if (m_pHost && m_pHost->UploadMode() == 1)
        m_pHost->EndLocalUpload();
}

void CDlgFileList::OnServerConvertDone(std::uint32_t status, const QString &text)
{
    const bool localUpload = m_pHost && m_pHost->UploadMode() == 1;
    // Remembered because the flag is cleared just below, while case 6 still picks its message by
    // it.
    const bool requested = m_bServerConvertRequested;
    // Every status but progress ends the conversion, and with it a retried upload.
    m_bConverting = status <= 3;
    // Statuses 0 to 3 are progress, 4 is success and all others are failures.
    if (status > 3)
        m_bServerConvertRequested = false;
    switch (status) {
    case 6:
        Tell(GetLangString(requested ? 3310 : 3361));
        // The display is cleared before the mode is ended, since HideProgress hides the local
        // upload window only in mode 1.
        if (localUpload) {
            // The document to share is not coming: its window goes with the upload mode.
            HideDialog();
            EndLocalUpload();
        }
        break;
    case 4:
        QV_LOG_INFO("服务器转化完成");
        HideDialog();
        m_bConvertDoneShown = true;
        // While the room is minimized, the timer polls for its return in order to hide the local
        // upload window.
        if (m_pHost && m_pHost->IsRoomMinimized())
            SetTimer(TimerRestored, 5);
        if (localUpload) {
            QV_LOG_INFO("服务器转化完成，提示是否分享文档");
            // The window is brought up before the question. The question itself waits on the timer
            // until the conference mode allows sharing.
            if (!isVisible())
                ShowCentered();
            SetTimer(TimerShareQuestion, 150);
            EndLocalUpload();
        }
        break;
    case 8:
    case 9:
        QV_LOG_INFO("出现错误或者没有文档");
        HideDialog();
        // A document uploaded to be shared that the store cannot convert: the user is told.
        if (localUpload && status == 9)
            Tell(GetLangString(kTextCannotConvert));
        EndLocalUpload();
        break;
    case 0:
    case 1:
    case 2:
    case 3:
        // Brings the row up if it is not showing or this window is hidden; otherwise only the text
        // changes. A local upload window that the user has hidden is not forced back.
        if (!m_bProgressShown || !isVisible()) {
            ShowProgress(text);
            if (localUpload && m_pLocalUpInfo && !m_pLocalUpInfo->IsHiddenByUser()) {
                m_pLocalUpInfo->ShowProgress(true);
                m_pLocalUpInfo->ShowCentered();
            }
        } else {
            m_pProgress->SetWindowText(ProgressLine(text));
        }
        if (localUpload && m_pLocalUpInfo)
            m_pLocalUpInfo->SetFileName(text);
        break;
    default:
        // Other statuses, such as 5 or 7, are reported as a general failure and end a local upload
        // just as status 6 does.
        Tell(GetLangString(3310));
        if (localUpload) {
            HideDialog();
            EndLocalUpload();
        }
        break;
    }
}
