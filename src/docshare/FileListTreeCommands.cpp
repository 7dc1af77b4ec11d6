// The user's commands on the file-store tree. Each is a request to the store; the tree changes
// when the store reports back.
#include "docshare/FileListTree.h"

#include "docshare/DlgFileList.h"
#include "docshare/DlgTreeEditStand.h"
#include "docshare/FileListTreeItem.h"
#include "docshare/FileListing.h"
#include "docshare/FileStoreRules.h"
#include "docshare/IFileStoreHost.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"

#include <QFileInfo>

using namespace FileListTreeDetail;

// ---- Commands ----------------------------------------------------------------------------

bool CFileListTree::MayChange(const FileItemData &data) const
{
    // Without a host there is no user id to compare, so the answer is false and the commands that
    // ask here refuse.
    return m_pHost && FileStoreRules::MayChange(m_pHost->GetSelfMediaBase(), data.owner,
                                                m_pHost->IsConfOpen());
}

void CFileListTree::Tell(unsigned captionId, const QString &text)
{
    if (m_pHost)
        m_pHost->FileStoreMessage(GetLangString(captionId), text, false);
}

// The target follows the clicked row: a folder is its own target, a file gives its parent, and no
// click or a row without a record gives the root. With file F inside folder A clicked, the target
// is A. The choice is stored in m_pTarget for the commands that run later.
QTreeWidgetItem *CFileListTree::ChooseTarget()
{
    QTreeWidgetItem *target = m_pRoot;
    if (m_pClicked) {
        const FileItemData *d = Data(m_pClicked);
        if (!d)
            target = m_pRoot;
        else if (d->IsFolder())
            target = m_pClicked;
        else
            target = m_pClicked->parent() ? m_pClicked->parent() : m_pRoot;
    }
    // m_pTarget is read and written under m_targetLock. The lock covers the pointer only, not the
    // item it points to.
    std::lock_guard lock(m_targetLock);
    m_pTarget = target;
    return target;
}

QTreeWidgetItem *CFileListTree::CurrentTarget()
{
    std::lock_guard lock(m_targetLock);
    return m_pTarget;
}

// OnClick sets the target this way just before DeleteTarget, so the delete acts on the row under
// the mouse and not on an earlier choice.
void CFileListTree::SetCurrentTarget(QTreeWidgetItem *item)
{
    std::lock_guard lock(m_targetLock);
    m_pTarget = item;
}

// Cut, paste, delete, rename and new folder act on CurrentTarget(), while browse acts on
// m_pClicked. The target must therefore be set before one of these ids arrives.
void CFileListTree::OnCommand(UINT id)
{
    switch (id) {
    case IdBrowse:
        if (m_pHost && m_pHost->IsConfMode2())
            OpenSelectedFile();
        break;
    case IdNewFolder:
        NewFolder();
        break;
    case IdNewFile:
        break;
    case IdCut:
        CutTarget();
        break;
    case IdPaste:
        PasteCut();
        break;
    case IdDelete:
        DeleteTarget();
        break;
    case IdRename:
        RenameTarget();
        break;
    case IdRefresh:
        Refresh();
        break;
    default:
        break;
    }
}

// True means that a file row was clicked and passed to OpenFileItem, which may still end with a
// message or a switch to an existing tab.
bool CFileListTree::OpenSelectedFile()
{
    if (!m_pClicked || m_pClicked == m_pRoot)
        return false;
    const FileItemData *d = Data(m_pClicked);
    if (!d || !d->IsFile())
        return false;
    OpenFileItem(*d);
    return true;
}

// There are three ways out: a message while the upload placeholder is the current row, a switch to
// a tab that already shows the file, or an open request to the store.
void CFileListTree::OpenFileItem(const FileItemData &data)
{
    if (m_pUpload && currentItem() == m_pUpload) {
        Tell(1, GetLangString(1669));
        return;
    }
    if (m_pSource && m_pHost) {
        const std::u16string id = data.id.toStdU16String();
        // A zero view means the file has no view yet. A view without a tab in the host is not
        // enough either, and the file is then requested from the store as usual.
        const std::uint32_t view = m_pSource->FindView(id.c_str());
        if (view && m_pHost->HasDocTab(view)) {
            if (m_pOwner)
                m_pOwner->SetStatusText(QString());
            m_pHost->ActivateDocTab(view);
            if (m_pOwner)
                m_pOwner->hide();
            return;
        }
    }
    if (!m_pSource)
        return;
    FileStore::OpenRecord record;
    FillOpenRecord(data, &record);
    // The host is told before Open is called, so it can prepare before the store starts to act on
    // the request.
    if (m_pHost)
        m_pHost->OnStoreFileOpening();
    m_pSource->Open(&record, 0);
    if (m_pOwner) {
        m_pOwner->hide();
        m_pOwner->SetStatusText(QString());
    }
}

// The checks run from cheap to final: a usable target, the right to change it, the user's answer,
// then the limit on deletes. The row stays in place here, because only the request goes out.
void CFileListTree::DeleteTarget()
{
    QTreeWidgetItem *target = CurrentTarget();
    if (!target || target == m_pRoot || !Data(target)) {
        Tell(934, GetLangString(931));
        return;
    }
    // The record is copied because the question below waits for the user. The id and name used
    // afterwards then do not depend on the tree item still being there.
    const FileItemData d = *Data(target);
    if (!MayChange(d)) {
        Tell(1, GetLangString(2533));
        return;
    }
    QString question;
    bool beingShared = false;
    if (d.IsFile()) {
        question = FormatText(925, d.name);
        // The placeholder row carries an empty id, so the test for a non-empty m_strUploadId keeps
        // two empty ids from counting as a match.
        beingShared = m_pUpload && !m_strUploadId.isEmpty() && d.id == m_strUploadId;
    } else if (target->childCount() > 0) {
        // A folder that still has children is left alone without a question or a message; drawRow
        // shows its delete label in grey for the same condition.
        return;
    } else {
        question = FormatText(928, d.name);
    }
    if (m_pHost && m_pHost->FileStoreMessage(GetLangString(934), question, true) == IDOK) {
        // The limit is consulted only after the user has confirmed, so cancelled questions do not
        // reach it.
        if (!m_deleteLimit.Allow()) {
            Tell(1, GetLangString(3271));
            return;
        }
        // The transfer of a file that is being shared is stopped before the store is asked to
        // delete that file.
        if (beingShared && m_pHost)
            m_pHost->StopDocTransfer();
        if (m_pSource) {
            const std::u16string id = d.id.toStdU16String();
            m_pSource->Delete(id.c_str());
        }
    }
    viewport()->update();
}

// Cutting only remembers the row in m_pCut. Nothing is sent to the store until PasteCut, and the
// root is silently left out.
void CFileListTree::CutTarget()
{
    QTreeWidgetItem *target = CurrentTarget();
    const FileItemData *d = Data(target);
    if (!d)
        return;
    if (!MayChange(*d)) {
        Tell(1, GetLangString(2545));
        return;
    }
    if (target != m_pRoot)
        m_pCut = target;
}

// The loop climbs from the target to the top looking for the cut row. With A cut and C chosen in
// A/B/C, it visits C, B and A and refuses at A. Choosing A itself is refused in the first step.
void CFileListTree::PasteCut()
{
    const FileItemData *cut = Data(m_pCut);
    if (!cut)
        return;
    QTreeWidgetItem *target = CurrentTarget();
    // The right is checked again because the conference state may have changed since the cut.
    bool refused = !MayChange(*cut);
    // Nothing goes into itself or below itself.
    for (QTreeWidgetItem *p = target; p && !refused; p = p->parent())
        refused = p == m_pCut;
    if (refused) {
        Tell(1, GetLangString(2548));
        m_pCut = nullptr;
        return;
    }
    // The named strings in this block must outlive the call, since Move receives pointers into
    // them. It gets both the old and the new parent id.
    const FileItemData *to = Data(target);
    if (to && m_pSource) {
        const std::u16string id = cut->id.toStdU16String();
        const std::u16string parent = cut->parentId.toStdU16String();
        const std::u16string newParent = to->id.toStdU16String();
        m_pSource->Move(id.c_str(), parent.c_str(), newParent.c_str());
    }
    // A cut serves one paste: the mark is dropped after a refusal, after a request, and also when
    // there was no target record or no store.
    m_pCut = nullptr;
}

// The counter is passed by address, so numbers skipped as taken in one call are not tried again in
// the next.
QString CFileListTree::FolderName()
{
    return FileStoreRules::NextFolderName(GetLangString(1357), &m_nFolderCounter, m_folderNames);
}

void CFileListTree::NewFolder()
{
    const FileItemData *to = Data(CurrentTarget());
    if (!to || !m_pSource)
        return;
    const std::u16string parent = to->id.toStdU16String();
    const std::u16string name = FolderName().toStdU16String();
    m_pSource->NewFolder(parent.c_str(), name.c_str());
}

// Unlike NewFolder, this looks at the clicked row and not at the target. It goes ahead when
// nothing is clicked, when the root is clicked, or when the clicked file lies directly under the
// root; with another folder or a deeper file it does nothing.
void CFileListTree::NewFolderAtRoot()
{
    if (!m_pSource)
        return;
    if (m_pClicked) {
        const FileItemData *d = Data(m_pClicked);
        const bool atRoot = m_pClicked == m_pRoot ||
                            (d && d->IsFile() && m_pClicked->parent() == m_pRoot);
        if (!atRoot)
            return;
    }
    const std::u16string parent = m_strRootId.toStdU16String();
    const std::u16string name = FolderName().toStdU16String();
    m_pSource->NewFolder(parent.c_str(), name.c_str());
}

void CFileListTree::Refresh()
{
    // The tree is emptied before the request, so the new listing is not mixed with old rows.
    ClearItems();
    if (m_pSource)
        m_pSource->Relist();
}

// Rows are normally not editable. The flag is set just for this edit, because editItem needs it,
// and EndLabelEdit takes it away again.
void CFileListTree::RenameTarget()
{
    QTreeWidgetItem *target = CurrentTarget();
    const FileItemData *d = Data(target);
    if (!d)
        return;
    if (!MayChange(*d)) {
        Tell(1, GetLangString(2551));
        return;
    }
    if (target != m_pRoot) {
        target->setFlags(target->flags() | Qt::ItemIsEditable);
        editItem(target, 0);
    }
}

void CFileListTree::EndLabelEdit(QTreeWidgetItem *item, const QString &text)
{
    // The flag goes first, so that each of the refusals below also leaves the row closed to
    // editing.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The host's restriction counts only while the conference is neither open nor in the state
    // that IsConfMode2 reports; either of them lifts it.
    if (m_pHost && m_pHost->RenameRestricted() && !m_pHost->IsConfOpen() &&
        !m_pHost->IsConfMode2()) {
        Tell(1, GetLangString(2551));
        return;
    }
    const FileItemData *d = Data(item);
    if (!d || !MayChange(*d)) {
        Tell(1, GetLangString(2551));
        return;
    }
    // An empty text sends nothing. Other texts are cut to FileStore::kMaxTextUnits before they go
    // to the store.
    if (!text.isEmpty() && m_pSource) {
        const std::u16string id = d->id.toStdU16String();
        const std::u16string name = Cut(text).toStdU16String();
        m_pSource->Rename(id.c_str(), name.c_str());
    }
    // The item keeps its text: the new name shows when the store reports it.
}

// This is the second way to rename, with a separate editor laid over the row instead of the tree's
// own label edit. Setting pressed marks the row as being edited: its labels change, and a click on
// them commits or cancels through OnClick.
void CFileListTree::OpenEditor(QTreeWidgetItem *item)
{
    CDlgTreeEditStand *editor = m_pOwner ? m_pOwner->Editor() : nullptr;
    FileItemData *d = Data(item);
    if (!editor || !d)
        return;
    d->pressed = 1;
    m_pEditRow = item;
    editor->SetEditFont(font());
    editor->SetText(d->name);
    editor->setGeometry(EditorRect(item));
    viewport()->update();
    // The editor is filled and placed now but shown by the timer. A click within those 100 ms
    // kills the timer in OnClick.
    SetTimer(TimerShowEditor, 100);
}

// The offset d is added to the left edge and taken from the width, so the right edge stays put at
// any depth. At a scale of one, with an indentation of 20 and level 2, the box starts at 84 and is
// 152 wide, ending at 236, just before the labels at 237.
QRect CFileListTree::EditorRect(QTreeWidgetItem *item) const
{
    const int d = (Level(item) - 1) * indentation();
    const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
    const QRect row = visualItemRect(item);
    return QRect(origin.x() + Scaled(64) + d, origin.y() + row.top() + Scaled(1),
                 Scaled(172) - d, Scaled(34));
}

// Ends the edit that OpenEditor began: the mark is cleared, the text is read before the editor
// hides, and a changed name goes to the store. The row keeps the old name until then.
void CFileListTree::CommitEditor(QTreeWidgetItem *item)
{
    FileItemData *d = Data(item);
    if (!d)
        return;
    d->pressed = 0;
    CDlgTreeEditStand *editor = m_pOwner ? m_pOwner->Editor() : nullptr;
    if (editor) {
        const QString text = editor->Text();
        editor->hide();
        // Case is ignored here, so turning "Plan" into "plan" sends no request, nor does an empty
        // text.
        if (!text.isEmpty() && text.compare(d->name, Qt::CaseInsensitive) != 0 && m_pSource) {
            const std::u16string id = d->id.toStdU16String();
            const std::u16string name = Cut(text).toStdU16String();
            m_pSource->Rename(id.c_str(), name.c_str());
        }
    }
    m_pEditRow = nullptr;
    viewport()->update();
    // A timer still pending would bring the hidden editor back.
    KillTimer(TimerShowEditor);
}

// A value of 1 commits the edit on the clicked row, if that row is being edited. Other values only
// schedule a repaint of it.
void CFileListTree::FindByName(WPARAM wParam)
{
    if (wParam == 1) {
        if (m_pClicked && Data(m_pClicked) && Data(m_pClicked)->pressed)
            CommitEditor(m_pClicked);
        return;
    }
    SetTimer(TimerRedrawEditRow, 100);
}

bool CFileListTree::PrepareUpload(const QString &path, bool serverConversion, bool flag)
{
    if (!m_pSource || path.isEmpty())
        return false;
    ChooseTarget();
    m_bUploadConverts = serverConversion;
    const std::uint32_t mode = serverConversion ? FileStore::UploadConvert : FileStore::UploadPlain;
    QV_LOG_INFO("准备上传文件");
    QTreeWidgetItem *folder = m_pRoot;
    {
        std::lock_guard lock(m_targetLock);
        // The chosen folder is used only when the host allows uploads into folders; otherwise the
        // file goes to the root. The target is then cleared, so it does not carry over to a later
        // command.
        if (m_pTarget && m_pHost && m_pHost->UploadIntoFolder())
            folder = m_pTarget;
        m_pTarget = nullptr;
    }
    const FileItemData *f = Data(folder);
    const QString folderId = f ? f->id : m_strRootId;
    const std::u16string folder16 = folderId.toStdU16String();
    const std::u16string path16 = path.toStdU16String();
    // A non-zero result ends here, before the tree is touched, so an earlier placeholder stays as
    // it was.
    if (m_pSource->Upload(folder16.c_str(), path16.c_str(), mode, flag ? 1 : 0, 0) != 0)
        return false;
    // The row that stands for the upload until the store reports the file.
    RemoveUploadPlaceholder();
    // The id stays empty, because the store has not given the file one yet. Code that compares ids
    // must allow for that.
    FileItemData d;
    d.type = FileStore::File;
    d.parentId = folderId;
    d.owner = m_pHost ? m_pHost->GetSelfMediaBase() : 0;
    d.name = Cut(QFileInfo(path).fileName());
    auto *item = new CFileListItem(d);
    item->setSizeHint(0, QSize(Scaled(322), Scaled(kRowHeight)));
    (folder ? folder : m_pRoot)->addChild(item);
    (folder ? folder : m_pRoot)->setExpanded(true);
    // The parent item owns the placeholder; m_pUpload only points to it. Hit testing, clicks and
    // painting compare rows with this pointer to treat the upload differently.
    m_pUpload = item;
    m_nUploadState = 0;
    StartRefreshTimer();
    return true;
}

// Returns true when the store takes the request with a result of 0. A missing path or store fails
// silently, while a click on something other than a file gets a message.
bool CFileListTree::StartDownload(const QString &path)
{
    if (!m_pSource || path.isEmpty())
        return false;
    ChooseTarget();
    m_bUploadConverts = false;
    QString fileId;
    {
        std::lock_guard lock(m_targetLock);
        // The store copies a file: the one on the clicked row, never its folder.
        const FileItemData *clicked = Data(m_pClicked);
        if (clicked && clicked->IsFile())
            fileId = clicked->id;
        m_pTarget = nullptr;
    }
    if (fileId.isEmpty()) {
        Tell(934, GetLangString(931));
        return false;
    }
    const std::u16string id16 = fileId.toStdU16String();
    const std::u16string path16 = path.toStdU16String();
    return m_pSource->Download(id16.c_str(), path16.c_str(), 0) == 0;
}

// Nothing is stopped unless the user confirms. The placeholder goes first, then both transfers
// end, and EndLocalUpload follows only in upload mode 1.
void CFileListTree::ConfirmAction()
{
    if (!m_pHost || m_pHost->FileStoreMessage(GetLangString(3121), GetLangString(1498), true) != IDOK)
        return;
    RemoveUploadPlaceholder();
    m_pHost->StopStoreTransfer();
    m_pHost->StopDocTransfer();
    if (m_pOwner)
        m_pOwner->HideDialog();
    if (m_pHost->UploadMode() == 1)
        m_pHost->EndLocalUpload();
}

// Works on m_pLastFile, the last file row that OnClick accepted for viewing, which can differ from
// the clicked row. An empty text means no usable record, an id that is not a store id, or no
// picture for the page.
QString CFileListTree::ListLocalPictures(int pageIndex) const
{
    const FileItemData *d = Data(m_pLastFile);
    if (!d || !(d->IsFile() || (m_pOwner && m_pOwner->HasEntry(d->id))))
        return {};
    if (!FileListing::IsStoreId(d->id))
        return {};
    return FileStoreRules::FindPagePicture(m_strPictureFolder, d->id, pageIndex);
}

// Asks the store for the last accepted file with 1 as the second argument, where OpenFileItem
// passes 0. It does not look for an existing tab, notify the host or hide the dialog.
void CFileListTree::RequestCurrentFile()
{
    const FileItemData *d = Data(m_pLastFile);
    if (!d || !d->IsFile() || !m_pSource)
        return;
    FileStore::OpenRecord record;
    FillOpenRecord(*d, &record);
    m_pSource->Open(&record, 1);
}
