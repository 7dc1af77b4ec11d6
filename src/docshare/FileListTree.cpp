/*
 * Mirrors the store's folders and files as tree rows under one fixed root. The store's callbacks
 * copy their arguments into a Callback and post it; OnCallback then picks the change by wParam: 1
 * add, 2 delete, 3 rename, 4 move, 5 full listing, 6 page count. A listing rebuilds the rows from
 * scratch, carrying the upload placeholder over and finding the chosen rows again by id. Several
 * members point straight at rows, so a row is deleted through DeleteItem, which first clears those
 * pointers.
 */
#include "docshare/FileListTree.h"

#include "docshare/FileListTreeItem.h"

#include "docshare/DlgFileList.h"
#include "docshare/DlgTreeEditStand.h"
#include "docshare/FileListing.h"
#include "docshare/FileStoreRules.h"
#include "docshare/IFileStoreHost.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IDocShare.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <string>

namespace {

using namespace FileListTreeDetail;

// Reads exactly kIdUnits code units and looks for no terminator, so a non-null id must point to at
// least that many. Null becomes an empty string.
QString IdOf(const char16_t *id)
{
    return id ? QString::fromUtf16(id, FileStore::kIdUnits) : QString();
}

// A NUL-terminated text of at most `limit` characters (read no further).
QString TextOf(const char16_t *text, int limit)
{
    if (!text)
        return {};
    int n = 0;
    // The limit is tested before the character is read, so text[limit] is never touched.
    while (n < limit && text[n])
        ++n;
    return QString::fromUtf16(text, n);
}

} // namespace

// A report's own copy of its arguments, as the store's pointers need not outlive the callback.
// What the shared fields hold depends on the report: id2 is the parent in report 1 but the old
// parent in report 4, where id3 is the new one, and value is a page count in reports 1 and 6.
struct CFileListTree::Callback
{
    QString id;
    QString id2;
    QString id3;
    QString name;
    QString path;
    QByteArray block;
    std::uint32_t valueA = 0;
    std::uint32_t valueE = 0;
    std::uint32_t valueF = 0;
    std::uint32_t request = 0;
    std::uint8_t type = 0;
    std::uint8_t convertFlag = 0;
    std::uint16_t value = 0;
};

// The label editing of the tree: the edited text goes to the store, never into the item.
class CFileListRenameDelegate : public QStyledItemDelegate
{
public:
    explicit CFileListRenameDelegate(CFileListTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}
    // The base class is not called, so the model keeps the old name. The row's text changes when
    // the store's rename report reaches OnCallback.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (QTreeWidgetItem *item = m_tree->itemFromIndex(index); item && edit)
            m_tree->EndLabelEdit(item, edit->text());
    }

private:
    CFileListTree *m_tree;
};

CFileListTree::CFileListTree(CDlgFileList *owner, QWidget *parent)
    : CWndT<QTreeWidget>(parent), m_pOwner(owner),
      m_strRootId(QString::fromUtf16(FileStore::kRootId, FileStore::kIdUnits))
{
    setObjectName(QStringLiteral("FileListTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIndentation(Scaled(10));
    setExpandsOnDoubleClick(false);
    setDragEnabled(false);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt sends move events only while a button is held, and rows could not react
    // to plain hovering.
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CFileListRenameDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(g_fontDefault);

    FileItemData root;
    root.type = FileStore::Folder;
    root.id = m_strRootId;
    root.name = GetLangString(922);
    m_pRoot = new CFileListItem(root);
    m_pRoot->setSizeHint(0, QSize(Scaled(322), Scaled(kRowHeight)));
    addTopLevelItem(m_pRoot);
    // Expansion belongs to the view, so the root has to be in the tree before it can be expanded.
    m_pRoot->setExpanded(true);

    m_strPictureFolder = CConfigManger::Instance().GetDataDir() + QStringLiteral("DocTemp/");

    // Both kinds of posted report are bound to their handlers here, on the tree itself.
    OnMessage(WM_FILELIST_CALLBACK, &CFileListTree::OnCallback);
    OnMessage(WM_FILELIST_VIEW, &CFileListTree::OnViewMessage);
}

CFileListTree::~CFileListTree() = default;

// Gives null for a null item and for one that is not a CFileListItem, so callers can pass an unset
// row pointer.
FileItemData *CFileListTree::Data(QTreeWidgetItem *item)
{
    auto *own = dynamic_cast<CFileListItem *>(item);
    return own ? &own->m_data : nullptr;
}

void CFileListTree::SetFileSource(IDocShareSub *source, std::uint32_t value)
{
    m_pSource = source;
    m_nSourceValue = value;
    // The page pictures that the store fetches land where the preview looks for them.
    if (m_pSource) {
        // The named string keeps the buffer behind c_str() alive for the length of the call.
        const std::u16string folder = m_strPictureFolder.toStdU16String();
        m_pSource->SetPictureFolder(folder.c_str());
    }
}

// Works in either order with SetFileSource: a source already set is told now, a later one gets the
// stored folder when it is set.
void CFileListTree::SetPictureFolder(const QString &folder)
{
    m_strPictureFolder = folder;
    if (m_pSource) {
        const std::u16string text = folder.toStdU16String();
        m_pSource->SetPictureFolder(text.c_str());
    }
}

void CFileListTree::SetActive(bool active, bool refresh)
{
    m_bActive = active;
    if (active && m_pSource && refresh)
        m_pSource->Relist();
}

// ---- Callbacks of the store (its threads) ------------------------------------------------

void CFileListTree::ReportToListener(std::int32_t code)
{
    if (m_pListener)
        m_pListener->OnFileListResult(code, 0);
}

void CFileListTree::OnFileListItems(const char16_t *id)
{
    // A report without an id names no row, so it goes to the listener as a bare result code and
    // nothing is posted to the tree.
    if (!id) {
        ReportToListener(2);
        return;
    }
    Callback c;
    c.id = IdOf(id);
    PostMessage(WM_FILELIST_CALLBACK, 2, 0, MakeMessageData(std::move(c)));
}

void CFileListTree::OnFileListResult3(const char16_t *id, const char16_t *name)
{
    // Only when both arguments are missing is this a bare result; a null id with a name is still
    // posted, with an empty id.
    if (!id && !name) {
        ReportToListener(3);
        return;
    }
    Callback c;
    c.id = IdOf(id);
    c.name = TextOf(name, 257);
    PostMessage(WM_FILELIST_CALLBACK, 3, 0, MakeMessageData(std::move(c)));
}

void CFileListTree::OnFileListResult4(const char16_t *id, const char16_t *oldParentId,
                                      const char16_t *newParentId)
{
    if (!id && !oldParentId && !newParentId) {
        ReportToListener(4);
        return;
    }
    Callback c;
    c.id = IdOf(id);
    c.id2 = IdOf(oldParentId);
    c.id3 = IdOf(newParentId);
    PostMessage(WM_FILELIST_CALLBACK, 4, 0, MakeMessageData(std::move(c)));
}

void CFileListTree::OnFileListResult5(const std::uint8_t *block, std::uint32_t length)
{
    Callback c;
    // The QByteArray constructor copies the bytes, so the store may reuse its block afterwards. A
    // null or zero-length block is posted as an empty one, which OnListing takes as the order to
    // clear the tree.
    if (block && length)
        c.block = QByteArray(reinterpret_cast<const char *>(block), qsizetype(length));
    PostMessage(WM_FILELIST_CALLBACK, 5, 0, MakeMessageData(std::move(c)));
}

void CFileListTree::OnFileListResult1(const char16_t *id, std::uint32_t valueA,
                                      std::uint8_t type, const char16_t *parentId,
                                      std::uint8_t convertFlag, std::uint16_t pageCount,
                                      std::uint32_t valueE, std::uint32_t valueF,
                                      const char16_t *name, const char16_t *path,
                                      std::uint32_t request)
{
    // A bare result is recognised by these five arguments together; type, name and request are not
    // looked at.
    if (!id && pageCount == 0 && valueA == 0 && !parentId && !path) {
        ReportToListener(1);
        return;
    }
    Callback c;
    c.id = IdOf(id);
    c.valueA = valueA;
    c.type = type;
    c.id2 = IdOf(parentId);
    c.convertFlag = convertFlag;
    c.value = pageCount;
    c.valueE = valueE;
    c.valueF = valueF;
    c.name = TextOf(name, int(FileStore::kMaxTextUnits));
    c.path = TextOf(path, int(FileStore::kMaxTextUnits));
    c.request = request;
    PostMessage(WM_FILELIST_CALLBACK, 1, 0, MakeMessageData(std::move(c)));
}

void CFileListTree::OnFileListResult6(const char16_t *id, std::uint16_t value)
{
    if (!id)
        return;
    Callback c;
    c.id = IdOf(id);
    c.value = value;
    PostMessage(WM_FILELIST_CALLBACK, 6, 0, MakeMessageData(std::move(c)));
}

void CFileListTree::OnAddDocView(const char16_t *name, std::uint32_t viewId)
{
    QV_LOG_INFO("添加文档view");
    // The room's windows are touched on the UI thread only.
    Callback c;
    c.name = TextOf(name, 259);
    PostMessage(WM_FILELIST_VIEW, 1, LPARAM(viewId), MakeMessageData(std::move(c)));
}

void CFileListTree::OnRemoveDocView(std::uint32_t viewId, std::uint8_t flag)
{
    QV_LOG_INFO("移除文档view");
    // The empty Callback is needed because OnViewMessage calls the host only when the message
    // carries data.
    PostMessage(WM_FILELIST_VIEW, 0, LPARAM(viewId), MakeMessageData(Callback{}));
}

LRESULT CFileListTree::OnViewMessage(const Message &message)
{
    const Callback *c = message.Data<Callback>();
    // wParam 1 means the view was added, anything else that it was removed; lParam carries the
    // view id in both cases.
    if (m_pHost && c)
        m_pHost->OnStoreDocView(message.wParam == 1, std::uint32_t(message.lParam), c->name);
    return 0;
}

// ---- Applying the reports (UI thread) -----------------------------------------------------

LRESULT CFileListTree::OnCallback(const Message &message)
{
    const Callback *c = message.Data<Callback>();
    if (!c)
        return 0;
    switch (message.wParam) {
    case 1:
        OnItemAdded(*c);
        break;
    case 2:
        // An unknown id is ignored. FindItem never returns the root, so no report can delete or
        // rename it.
        if (QTreeWidgetItem *item = FindItem(c->id)) {
            const std::u16string id = c->id.toStdU16String();
            const std::uint32_t view = m_pSource ? m_pSource->FindView(id.c_str()) : 0;
            // The document's view is closed only when the host has a tab for it, and before the
            // row goes. FindView's 0 counts as no view.
            if (view && m_pHost && m_pHost->HasDocTab(view))
                m_pSource->CloseView(view);
            DeleteItem(item);
        }
        break;
    case 3:
        if (QTreeWidgetItem *item = FindItem(c->id)) {
            FileItemData *d = Data(item);
            d->name = Cut(c->name);
            item->setText(0, d->name);
            viewport()->update();
        }
        break;
    case 4:
        MoveItem(c->id, c->id3);
        break;
    case 5:
        OnListing(c->block);
        break;
    case 6:
        // Data needs no null check here, since FindItem passes over rows that have none.
        if (QTreeWidgetItem *item = FindItem(c->id))
            Data(item)->pageCount = c->value;
        break;
    default:
        QV_LOG_WARN("未知的处理命令");
        break;
    }
    return 0;
}

void CFileListTree::OnItemAdded(const Callback &c)
{
    // The added item is the user's own upload arriving, so the placeholder goes before the real
    // row is inserted. Without a placeholder the marker has no effect.
    if (c.request == m_nUploadMarker && m_pUpload) {
        RemoveUploadPlaceholder();
        StartRefreshTimer();
    }
    FileItemData d;
    d.type = c.type;
    d.id = c.id;
    d.parentId = c.id2;
    d.valueA = c.valueA;
    d.convertFlag = c.convertFlag;
    d.valueE = std::uint16_t(c.valueE);
    d.valueF = std::uint16_t(c.valueF);
    d.pageCount = c.value;
    d.name = Cut(c.name);
    d.path = Cut(c.path);
    // An item with the convert flag gets no row yet. It is held as the pending share until a
    // listing brings its page count, and a second such item replaces the first.
    if (c.convertFlag) {
        d.owner = c.request;
        m_pendingShare = d;
        m_bPendingShare = true;
    } else {
        d.owner = c.request;
        AddItem(d);
    }
    m_pRoot->setExpanded(true);
    StartRefreshTimer();
}

// Replaces the whole content with the listing. The early returns for a pending reset and a refused
// block come before ClearItems, so in those cases the rows stay untouched.
void CFileListTree::OnListing(const QByteArray &block)
{
    if (block.isEmpty()) {
        ClearItems();
        ReportToListener(5);
        return;
    }
    if (m_pOwner && m_pOwner->IsPendingReset())
        return;
    QV_LOG_INFO("开始处理网盘文件列表数据");
    const FileListing::Result result = FileListing::Parse(
        block, m_pUpload ? m_strUploadId : QString(),
        m_bPendingShare ? m_pendingShare.id : QString());
    if (result.outcome == FileListing::Outcome::Refused) {
        // The parser logged why; the tree keeps what it showed.
        return;
    }
    // The user's clicked row and the file whose preview shows stay chosen when the listing
    // still holds them: a listing that arrives between the click on a file and the click on
    // Open must not take the choice away.
    const auto idOf = [](QTreeWidgetItem *item) {
        const FileItemData *d = Data(item);
        return d ? d->id : QString();
    };
    // Ids are saved instead of pointers because ClearItems deletes the rows and Forget nulls the
    // members. The root is handled apart, as FindItem cannot find it later.
    const QString clickedId = m_pClicked == m_pRoot ? m_strRootId : idOf(m_pClicked);
    const QString lastFileId = idOf(m_pLastFile);
    // Painting stays off until the rebuild is done, so no half-filled tree shows. Any return added
    // before updates are enabled again would leave the view frozen.
    setUpdatesEnabled(false);
    ClearItems();
    // Parents must come before their children: AddItem drops an entry whose folder has no row yet.
    for (const FileListingEntry &e : result.entries) {
        FileItemData d;
        d.type = e.type;
        d.id = e.id;
        d.parentId = e.parentId;
        d.owner = e.owner;
        d.valueA = e.valueA;
        d.convertFlag = e.convertFlag;
        d.valueE = e.valueE;
        d.valueF = e.valueF;
        d.pageCount = e.pageCount;
        d.valueG = e.valueG;
        d.name = e.name;
        d.path = e.path;
        AddItem(d);
    }
    if (m_pUpload) {
        // Back under its folder, when the listing has it.
        const FileItemData *u = Data(m_pUpload);
        // ClearItems parked the placeholder under the root but left its parentId alone, so the
        // folder can be looked up again. If the listing lacks that folder, the row stays under the
        // root.
        if (QTreeWidgetItem *folder = u->parentId == m_strRootId ? nullptr : FindItem(u->parentId)) {
            m_pRoot->removeChild(m_pUpload);
            folder->addChild(m_pUpload);
            folder->setExpanded(true);
        }
    }
    // Page count in hand, the share is no longer pending; its data stays readable in
    // m_pendingShare.
    if (m_bPendingShare && result.pendingSharePages) {
        m_pendingShare.pageCount = *result.pendingSharePages;
        m_bPendingShare = false;
    }
    // A pointer that is still set belongs to a row that survived, the root or the placeholder.
    // Only a cleared one is looked up again, and it stays null when the listing no longer has the
    // id.
    if (!clickedId.isEmpty() && !m_pClicked)
        m_pClicked = clickedId == m_strRootId ? m_pRoot : FindItem(clickedId);
    if (!lastFileId.isEmpty() && !m_pLastFile)
        m_pLastFile = FindItem(lastFileId);
    setUpdatesEnabled(true);
    QV_LOG_INFO("结束处理网盘文件列表数据");
    m_pRoot->setExpanded(true);
    viewport()->update();
    StartRefreshTimer();
}

// Returns null and creates nothing when the parent is unknown. The root id is compared first
// because FindItem searches only below the root.
QTreeWidgetItem *CFileListTree::AddItem(const FileItemData &data)
{
    QTreeWidgetItem *parent = data.parentId == m_strRootId ? m_pRoot : FindItem(data.parentId);
    if (!parent)
        return nullptr;
    auto *item = new CFileListItem(data);
    // Name and path are shortened again here, so rows built from any caller's data keep the same
    // limit.
    item->m_data.name = Cut(data.name);
    item->m_data.path = Cut(data.path);
    item->setText(0, item->m_data.name);
    item->setSizeHint(0, QSize(Scaled(322), Scaled(kRowHeight)));
    item->setForeground(0, QColor(0, 0, 0));
    parent->addChild(item);
    if (data.IsFolder())
        m_folderNames << item->m_data.name;
    SortChildren(parent);
    return item;
}

void CFileListTree::SortChildren(QTreeWidgetItem *parent)
{
    QList<QTreeWidgetItem *> children = parent->takeChildren();
    // Taking the children loses their expansion in the view: keep it across.
    std::vector<std::pair<QTreeWidgetItem *, bool>> expanded;
    for (QTreeWidgetItem *child : children)
        expanded.emplace_back(child, child->isExpanded());
    // Rows that tie in SortsBefore keep their present order, because the sort is stable.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const FileItemData *x = Data(a);
        const FileItemData *y = Data(b);
        if (!x || !y)
            return false;
        return FileStoreRules::SortsBefore(x->IsFolder(), x->name, y->IsFolder(), y->name);
    });
    parent->addChildren(children);
    for (const auto &[child, open] : expanded)
        child->setExpanded(open);
}

// Searches depth first and descends only into folders. The starting item itself is never tested,
// and with duplicate ids the first one met wins.
QTreeWidgetItem *CFileListTree::FindItem(const QString &id, QTreeWidgetItem *under) const
{
    QTreeWidgetItem *parent = under ? under : m_pRoot;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        const FileItemData *d = Data(child);
        if (!d)
            continue;
        if (d->id == id)
            return child;
        if (d->IsFolder())
            if (QTreeWidgetItem *found = FindItem(id, child))
                return found;
    }
    return nullptr;
}

void CFileListTree::MoveItem(const QString &id, const QString &newParentId)
{
    QTreeWidgetItem *item = FindItem(id);
    QTreeWidgetItem *parent = newParentId == m_strRootId ? m_pRoot : FindItem(newParentId);
    // An unknown item or an unknown new parent leaves the tree as it was.
    if (!item || !parent || !item->parent())
        return;
    // A folder never goes into itself or below itself.
    for (QTreeWidgetItem *p = parent; p; p = p->parent())
        if (p == item)
            return;
    const bool open = item->isExpanded();
    // The row is detached and reused, not recreated, so m_pClicked, m_pCut and the other row
    // pointers to it stay valid.
    item->parent()->removeChild(item);
    Data(item)->parentId = newParentId;
    parent->addChild(item);
    item->setExpanded(open);
    SortChildren(parent);
    parent->setExpanded(true);
    viewport()->update();
}

// Clears each member that points at the item or at anything below it, because deleting a row also
// deletes its subtree. A new member that holds a row has to be added to this list.
void CFileListTree::Forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    for (QTreeWidgetItem **member : {&m_pHover, &m_pCut, &m_pClicked, &m_pLastFile, &m_pTipItem,
                                     &m_pEditRow, &m_pUpload})
        if (*member == item)
            *member = nullptr;
    // Taken only after the recursion: std::mutex is not recursive, so holding it while calling
    // Forget on a child would deadlock.
    std::lock_guard lock(m_targetLock);
    if (m_pTarget == item)
        m_pTarget = nullptr;
}

void CFileListTree::DeleteItem(QTreeWidgetItem *item)
{
    if (!item || item == m_pRoot)
        return;
    // Must precede the delete, since Forget still walks the item's children.
    Forget(item);
    delete item;
    StartRefreshTimer();
}

void CFileListTree::ClearItems()
{
    // The upload's row outlives its folder's row: it waits under the root meanwhile.
    if (m_pUpload && m_pUpload->parent() != m_pRoot) {
        // Moved out first, or deleting its folder would delete the placeholder with it.
        m_pUpload->parent()->removeChild(m_pUpload);
        m_pRoot->addChild(m_pUpload);
    }
    // Counts down because each deletion shifts the later indexes; going up would skip rows.
    for (int i = m_pRoot->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = m_pRoot->child(i);
        if (child != m_pUpload)
            DeleteItem(child);
    }
}

void CFileListTree::RemoveUploadPlaceholder()
{
    if (QTreeWidgetItem *upload = m_pUpload) {
        // The upload's state is reset before the row goes, and the local pointer keeps the row
        // reachable for DeleteItem.
        m_pUpload = nullptr;
        m_strUploadId.clear();
        m_nUploadState = 0;
        DeleteItem(upload);
    }
}

void CFileListTree::StartRefreshTimer()
{
    SetTimer(TimerRefresh, 100);
}

// The root is level 1, a folder in it 2 and a file in that folder 3. A null item also gives 1.
int CFileListTree::Level(QTreeWidgetItem *item) const
{
    int level = 1;
    for (QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}
