#include "docshare/FileListTree.h"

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

constexpr int kRowHeight = 36;

// Everything one callback carries to the UI thread.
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
    while (n < limit && text[n])
        ++n;
    return QString::fromUtf16(text, n);
}

QString Cut(const QString &text)
{
    return text.left(int(FileStore::kMaxTextUnits));
}

// A language text with its first "%s" replaced by `value`.
QString FormatText(unsigned id, const QString &value)
{
    QString text = GetLangString(id);
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

void FillOpenRecord(const FileItemData &d, FileStore::OpenRecord *r)
{
    *r = {};
    const std::u16string id = d.id.toStdU16String();
    std::copy_n(id.begin(), std::min(id.size(), FileStore::kIdUnits), r->id);
    r->valueA = d.valueA;
    r->convertFlag = d.convertFlag;
    const std::u16string name = Cut(d.name).toStdU16String();
    std::copy(name.begin(), name.end(), r->name);
    const std::u16string path = Cut(d.path).toStdU16String();
    std::copy(path.begin(), path.end(), r->path);
    r->valueE = d.valueE;
    r->valueF = d.valueF;
    r->pageCount = d.pageCount;
}

// The tree item that owns its record.
class CFileListItem : public QTreeWidgetItem
{
public:
    explicit CFileListItem(FileItemData data) : m_data(std::move(data))
    {
        setText(0, m_data.name);
    }
    FileItemData m_data;
};

} // namespace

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
    m_pRoot->setExpanded(true);

    m_strPictureFolder = CConfigManger::Instance().GetDataDir() + QStringLiteral("DocTemp/");

    OnMessage(WM_FILELIST_CALLBACK, &CFileListTree::OnCallback);
    OnMessage(WM_FILELIST_VIEW, &CFileListTree::OnViewMessage);
}

CFileListTree::~CFileListTree() = default;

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
        const std::u16string folder = m_strPictureFolder.toStdU16String();
        m_pSource->SetPictureFolder(folder.c_str());
    }
}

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
    PostMessage(WM_FILELIST_VIEW, 0, LPARAM(viewId), MakeMessageData(Callback{}));
}

LRESULT CFileListTree::OnViewMessage(const Message &message)
{
    const Callback *c = message.Data<Callback>();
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
        if (QTreeWidgetItem *item = FindItem(c->id)) {
            const std::u16string id = c->id.toStdU16String();
            const std::uint32_t view = m_pSource ? m_pSource->FindView(id.c_str()) : 0;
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
    setUpdatesEnabled(false);
    ClearItems();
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
        if (QTreeWidgetItem *folder = u->parentId == m_strRootId ? nullptr : FindItem(u->parentId)) {
            m_pRoot->removeChild(m_pUpload);
            folder->addChild(m_pUpload);
            folder->setExpanded(true);
        }
    }
    if (m_bPendingShare && result.pendingSharePages) {
        m_pendingShare.pageCount = *result.pendingSharePages;
        m_bPendingShare = false;
    }
    setUpdatesEnabled(true);
    QV_LOG_INFO("结束处理网盘文件列表数据");
    m_pRoot->setExpanded(true);
    viewport()->update();
    StartRefreshTimer();
}

QTreeWidgetItem *CFileListTree::AddItem(const FileItemData &data)
{
    QTreeWidgetItem *parent = data.parentId == m_strRootId ? m_pRoot : FindItem(data.parentId);
    if (!parent)
        return nullptr;
    auto *item = new CFileListItem(data);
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
    if (!item || !parent || !item->parent())
        return;
    // A folder never goes into itself or below itself.
    for (QTreeWidgetItem *p = parent; p; p = p->parent())
        if (p == item)
            return;
    const bool open = item->isExpanded();
    item->parent()->removeChild(item);
    Data(item)->parentId = newParentId;
    parent->addChild(item);
    item->setExpanded(open);
    SortChildren(parent);
    parent->setExpanded(true);
    viewport()->update();
}

void CFileListTree::Forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    for (QTreeWidgetItem **member : {&m_pHover, &m_pCut, &m_pClicked, &m_pLastFile, &m_pTipItem,
                                     &m_pEditRow, &m_pUpload})
        if (*member == item)
            *member = nullptr;
    std::lock_guard lock(m_targetLock);
    if (m_pTarget == item)
        m_pTarget = nullptr;
}

void CFileListTree::DeleteItem(QTreeWidgetItem *item)
{
    if (!item || item == m_pRoot)
        return;
    Forget(item);
    delete item;
    StartRefreshTimer();
}

void CFileListTree::ClearItems()
{
    // The upload's row outlives its folder's row: it waits under the root meanwhile.
    if (m_pUpload && m_pUpload->parent() != m_pRoot) {
        m_pUpload->parent()->removeChild(m_pUpload);
        m_pRoot->addChild(m_pUpload);
    }
    for (int i = m_pRoot->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = m_pRoot->child(i);
        if (child != m_pUpload)
            DeleteItem(child);
    }
}

void CFileListTree::RemoveUploadPlaceholder()
{
    if (QTreeWidgetItem *upload = m_pUpload) {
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

int CFileListTree::Level(QTreeWidgetItem *item) const
{
    int level = 1;
    for (QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// ---- Commands ----------------------------------------------------------------------------

bool CFileListTree::MayChange(const FileItemData &data) const
{
    return m_pHost && FileStoreRules::MayChange(m_pHost->GetSelfMediaBase(), data.owner,
                                                m_pHost->IsConfOpen());
}

void CFileListTree::Tell(unsigned captionId, const QString &text)
{
    if (m_pHost)
        m_pHost->FileStoreMessage(GetLangString(captionId), text, false);
}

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
    std::lock_guard lock(m_targetLock);
    m_pTarget = target;
    return target;
}

QTreeWidgetItem *CFileListTree::CurrentTarget()
{
    std::lock_guard lock(m_targetLock);
    return m_pTarget;
}

void CFileListTree::SetCurrentTarget(QTreeWidgetItem *item)
{
    std::lock_guard lock(m_targetLock);
    m_pTarget = item;
}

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

void CFileListTree::OpenFileItem(const FileItemData &data)
{
    if (m_pUpload && currentItem() == m_pUpload) {
        Tell(1, GetLangString(1669));
        return;
    }
    if (m_pSource && m_pHost) {
        const std::u16string id = data.id.toStdU16String();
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
    if (m_pHost)
        m_pHost->OnStoreFileOpening();
    m_pSource->Open(&record, 0);
    if (m_pOwner) {
        m_pOwner->hide();
        m_pOwner->SetStatusText(QString());
    }
}

void CFileListTree::DeleteTarget()
{
    QTreeWidgetItem *target = CurrentTarget();
    if (!target || target == m_pRoot || !Data(target)) {
        Tell(934, GetLangString(931));
        return;
    }
    const FileItemData d = *Data(target);
    if (!MayChange(d)) {
        Tell(1, GetLangString(2533));
        return;
    }
    QString question;
    bool beingShared = false;
    if (d.IsFile()) {
        question = FormatText(925, d.name);
        beingShared = m_pUpload && !m_strUploadId.isEmpty() && d.id == m_strUploadId;
    } else if (target->childCount() > 0) {
        return;
    } else {
        question = FormatText(928, d.name);
    }
    if (m_pHost && m_pHost->FileStoreMessage(GetLangString(934), question, true) == IDOK) {
        if (!m_deleteLimit.Allow()) {
            Tell(1, GetLangString(3271));
            return;
        }
        if (beingShared && m_pHost)
            m_pHost->StopDocTransfer();
        if (m_pSource) {
            const std::u16string id = d.id.toStdU16String();
            m_pSource->Delete(id.c_str());
        }
    }
    viewport()->update();
}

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

void CFileListTree::PasteCut()
{
    const FileItemData *cut = Data(m_pCut);
    if (!cut)
        return;
    QTreeWidgetItem *target = CurrentTarget();
    bool refused = !MayChange(*cut);
    // Nothing goes into itself or below itself.
    for (QTreeWidgetItem *p = target; p && !refused; p = p->parent())
        refused = p == m_pCut;
    if (refused) {
        Tell(1, GetLangString(2548));
        m_pCut = nullptr;
        return;
    }
    const FileItemData *to = Data(target);
    if (to && m_pSource) {
        const std::u16string id = cut->id.toStdU16String();
        const std::u16string parent = cut->parentId.toStdU16String();
        const std::u16string newParent = to->id.toStdU16String();
        m_pSource->Move(id.c_str(), parent.c_str(), newParent.c_str());
    }
    m_pCut = nullptr;
}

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
    ClearItems();
    if (m_pSource)
        m_pSource->Relist();
}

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
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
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
    if (!text.isEmpty() && m_pSource) {
        const std::u16string id = d->id.toStdU16String();
        const std::u16string name = Cut(text).toStdU16String();
        m_pSource->Rename(id.c_str(), name.c_str());
    }
    // The item keeps its text: the new name shows when the store reports it.
}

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
    SetTimer(TimerShowEditor, 100);
}

QRect CFileListTree::EditorRect(QTreeWidgetItem *item) const
{
    const int d = (Level(item) - 1) * indentation();
    const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
    const QRect row = visualItemRect(item);
    return QRect(origin.x() + Scaled(64) + d, origin.y() + row.top() + Scaled(1),
                 Scaled(172) - d, Scaled(34));
}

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
        if (!text.isEmpty() && text.compare(d->name, Qt::CaseInsensitive) != 0 && m_pSource) {
            const std::u16string id = d->id.toStdU16String();
            const std::u16string name = Cut(text).toStdU16String();
            m_pSource->Rename(id.c_str(), name.c_str());
        }
    }
    m_pEditRow = nullptr;
    viewport()->update();
    KillTimer(TimerShowEditor);
}

void CFileListTree::FindByName(WPARAM wParam)
{
    if (wParam == 1) {
        if (m_pClicked && Data(m_pClicked) && Data(m_pClicked)->pressed)
            CommitEditor(m_pClicked);
        return;
    }
    SetTimer(TimerRedrawEditRow, 100);
}

void CFileListTree::PrepareUpload(const QString &path, bool serverConversion, bool flag)
{
    if (!m_pSource || path.isEmpty())
        return;
    ChooseTarget();
    m_bUploadConverts = serverConversion;
    const std::uint32_t mode = serverConversion ? FileStore::UploadConvert : FileStore::UploadPlain;
    QV_LOG_INFO("准备上传文件");
    QTreeWidgetItem *folder = m_pRoot;
    {
        std::lock_guard lock(m_targetLock);
        if (m_pTarget && m_pHost && m_pHost->UploadIntoFolder())
            folder = m_pTarget;
        m_pTarget = nullptr;
    }
    const FileItemData *f = Data(folder);
    const QString folderId = f ? f->id : m_strRootId;
    const std::u16string folder16 = folderId.toStdU16String();
    const std::u16string path16 = path.toStdU16String();
    if (m_pSource->Upload(folder16.c_str(), path16.c_str(), mode, flag ? 1 : 0, 0) != 0)
        return;
    // The row that stands for the upload until the store reports the file.
    RemoveUploadPlaceholder();
    FileItemData d;
    d.type = FileStore::File;
    d.parentId = folderId;
    d.owner = m_pHost ? m_pHost->GetSelfMediaBase() : 0;
    d.name = Cut(QFileInfo(path).fileName());
    auto *item = new CFileListItem(d);
    item->setSizeHint(0, QSize(Scaled(322), Scaled(kRowHeight)));
    (folder ? folder : m_pRoot)->addChild(item);
    (folder ? folder : m_pRoot)->setExpanded(true);
    m_pUpload = item;
    m_nUploadState = 0;
    StartRefreshTimer();
}

void CFileListTree::StartDownload(const QString &path)
{
    if (!m_pSource || path.isEmpty())
        return;
    ChooseTarget();
    m_bUploadConverts = false;
    std::lock_guard lock(m_targetLock);
    QTreeWidgetItem *folder = m_pTarget && m_pHost && m_pHost->UploadIntoFolder() ? m_pTarget : m_pRoot;
    const FileItemData *f = Data(folder);
    const std::u16string folder16 = (f ? f->id : m_strRootId).toStdU16String();
    const std::u16string path16 = path.toStdU16String();
    m_pSource->Download(folder16.c_str(), path16.c_str(), 0);
    m_pTarget = nullptr;
}

void CFileListTree::ConfirmAction()
{
    if (!m_pHost || m_pHost->FileStoreMessage(GetLangString(3121), GetLangString(1498), true) != IDOK)
        return;
    RemoveUploadPlaceholder();
    m_pHost->StopStoreTransfer();
    m_pHost->StopDocTransfer();
    if (m_pOwner)
        m_pOwner->HideDialog();
}

QString CFileListTree::ListLocalPictures(int pageIndex) const
{
    const FileItemData *d = Data(m_pLastFile);
    if (!d || !(d->IsFile() || (m_pOwner && m_pOwner->HasEntry(d->id))))
        return {};
    if (!FileListing::IsStoreId(d->id))
        return {};
    return FileStoreRules::FindPagePicture(m_strPictureFolder, d->id, pageIndex);
}

void CFileListTree::RequestCurrentFile()
{
    const FileItemData *d = Data(m_pLastFile);
    if (!d || !d->IsFile() || !m_pSource)
        return;
    FileStore::OpenRecord record;
    FillOpenRecord(*d, &record);
    m_pSource->Open(&record, 1);
}

// ---- Mouse and keys ----------------------------------------------------------------------

std::uint8_t CFileListTree::RowPartAt(QTreeWidgetItem *item, int x) const
{
    const FileItemData *d = Data(item);
    if (!d)
        return FileItemData::PartNone;
    if (item == m_pRoot)
        return x >= Scaled(255) && x <= Scaled(320) ? FileItemData::PartDelete : FileItemData::PartRow;
    if (item == m_pUpload)
        return x >= Scaled(237) && x <= Scaled(297) ? FileItemData::PartDelete : FileItemData::PartRow;
    if (MayChange(*d)) {
        if (x >= Scaled(275) && x <= Scaled(303))
            return FileItemData::PartDelete;
        if (x >= Scaled(237) && x <= Scaled(265))
            return FileItemData::PartRename;
    }
    return FileItemData::PartRow;
}

void CFileListTree::OnHover(const QPoint &pos)
{
    QTreeWidgetItem *item = itemAt(pos);
    if (item != m_pHover) {
        if (FileItemData *old = Data(m_pHover))
            old->rowPart = FileItemData::PartNone;
        m_pHover = item;
    }
    if (FileItemData *d = Data(item)) {
        d->rowPart = RowPartAt(item, pos.x());
        const bool action = d->rowPart == FileItemData::PartDelete || d->rowPart == FileItemData::PartRename;
        viewport()->setCursor(action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    viewport()->update();
}

void CFileListTree::OnLeave()
{
    if (FileItemData *old = Data(m_pHover))
        old->rowPart = FileItemData::PartNone;
    m_pHover = nullptr;
    viewport()->unsetCursor();
    viewport()->update();
}

void CFileListTree::OnClick(const QPoint &pos)
{
    KillTimer(TimerShowEditor);
    KillTimer(TimerRedrawEditRow);
    setFocus();
    QTreeWidgetItem *item = itemAt(pos);
    if (!item) {
        if (FileItemData *c = Data(m_pClicked); c && c->pressed)
            c->pressed = 0;
        viewport()->update();
        return;
    }
    FileItemData *d = Data(item);
    if (!m_pHost || !d || item == m_pUpload)
        return;
    d->rowPart = RowPartAt(item, pos.x());
    if (d->IsFile() && item != m_pClicked) {
        if (!m_pHost->IsConfOpen() && m_pHost->GetSelfMediaBase() != d->owner) {
            m_strTip = GetLangString(3193);
            m_pTipItem = item;
            SetTimer(TimerTip, 100);
        } else {
            m_pLastFile = item;
            if (m_pOwner)
                m_pOwner->SetPageCounter(1, d->pageCount, true);
        }
    }
    if (m_pClicked && m_pClicked != item)
        if (FileItemData *old = Data(m_pClicked))
            old->pressed = 0;
    m_pClicked = item;
    setCurrentItem(item);

    switch (d->rowPart) {
    case FileItemData::PartRename:
        if (d->pressed)
            CommitEditor(item);
        else
            OpenEditor(item);
        break;
    case FileItemData::PartDelete:
        if (item == m_pRoot) {
            if (m_pSource)
                m_pSource->Relist();
        } else if (d->pressed) {
            d->pressed = 0;
            if (m_pOwner && m_pOwner->Editor())
                m_pOwner->Editor()->hide();
            m_pEditRow = nullptr;
        } else {
            SetCurrentTarget(item);
            DeleteTarget();
        }
        break;
    default:
        if (d->IsFolder() && item->childCount() > 0) {
            QRect text = visualItemRect(item);
            text.setLeft(Scaled(64) + (Level(item) - 1) * indentation());
            int left = text.left();
            if (g_fExchangePW < 1.5)
                left = std::max(0, left - 24);
            if (pos.x() > left && pos.x() < left + Scaled(34) && pos.y() > text.top() &&
                pos.y() < text.bottom())
                item->setExpanded(!item->isExpanded());
        }
        break;
    }
    viewport()->update();
}

void CFileListTree::OnDoubleClick(const QPoint &pos)
{
    QTreeWidgetItem *item = itemAt(pos);
    const FileItemData *d = Data(item);
    if (!d || !m_pHost)
        return;
    if (item->childCount() == 0) {
        if (!m_bActive || !d->IsFile())
            return;
        if (m_pHost->IsConfMode2()) {
            OpenFileItem(*d);
        } else {
            m_strTip = GetLangString(3196);
            m_pTipItem = item;
            SetTimer(TimerTip, 100);
        }
    } else {
        SetTimer(TimerRefresh, 160);
    }
}

void CFileListTree::mousePressEvent(QMouseEvent *event)
{
    // Selection and expansion follow the click handler; nothing is dragged.
    event->accept();
}

void CFileListTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnClick(event->position().toPoint());
    event->accept();
}

void CFileListTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnDoubleClick(event->position().toPoint());
    event->accept();
}

void CFileListTree::mouseMoveEvent(QMouseEvent *event)
{
    OnHover(event->position().toPoint());
}

void CFileListTree::leaveEvent(QEvent *event)
{
    OnLeave();
    QTreeWidget::leaveEvent(event);
}

void CFileListTree::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTreeWidgetItem *item = currentItem();
        const FileItemData *d = Data(item);
        if (d && d->IsFile() && item->childCount() == 0 && m_pHost && m_pHost->IsConfMode2())
            OpenFileItem(*d);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CFileListTree::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerShowEditor:
        KillTimer(TimerShowEditor);
        if (CDlgTreeEditStand *editor = m_pOwner ? m_pOwner->Editor() : nullptr) {
            editor->show();
            editor->raise();
            editor->FocusEdit();
        }
        break;
    case TimerRedrawEditRow:
        KillTimer(TimerRedrawEditRow);
        if (const FileItemData *c = Data(m_pClicked); c && c->pressed == 1)
            viewport()->update();
        break;
    case TimerTip:
        KillTimer(TimerTip);
        if (m_pTipItem && !m_strTip.isEmpty())
            QToolTip::showText(QCursor::pos() + QPoint(Scaled(12), Scaled(12)), m_strTip, this);
        break;
    case TimerRefresh:
        KillTimer(TimerRefresh);
        if (m_pOwner)
            m_pOwner->SetStatusText(QString());
        QV_LOG_DEBUG("TIMER_REF");
        break;
    default:
        break;
    }
}

// ---- Painting ----------------------------------------------------------------------------

void CFileListTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QTreeWidgetItem *item = itemFromIndex(index);
    const FileItemData *d = Data(item);
    if (!d)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setFont(g_fontDefault);
    const int top = option.rect.top();
    const int height = option.rect.height();
    const int dx = (Level(item) - 1) * indentation();
    const bool clicked = item == m_pClicked;
    const bool uploading = item == m_pUpload;
    painter->fillRect(QRect(0, top, Scaled(322), height),
                      clicked ? QColor(229, 229, 229) : QColor(255, 255, 255));

    CConfigManger &config = CConfigManger::Instance();
    const auto drawImage = [&](unsigned id, int x, int w, int h) {
        if (const QImage *image = config.LoadPNGForDpi(id))
            painter->drawImage(QRect(x, top + (height - h) / 2, w, h), *image);
    };
    if (d->IsFolder()) {
        drawImage(item->isExpanded() ? 874 : 870, Scaled(20) + dx, Scaled(14), Scaled(16));
        drawImage(418, Scaled(37) + dx, Scaled(20), Scaled(18));
    } else {
        drawImage(420, Scaled(37) + dx, Scaled(20), Scaled(18));
    }

    const auto drawText = [&](const QRect &box, const QString &text, const QColor &color) {
        painter->setPen(color);
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };
    // The labels of the action areas take a smaller size where their text would not fit.
    const auto drawLabel = [&](const QRect &box, const QString &text, const QColor &color) {
        painter->save();
        QFont font = painter->font();
        const bool pixels = font.pixelSize() > 0;
        qreal size = pixels ? font.pixelSize() : font.pointSizeF();
        while (size > 7 && QFontMetrics(font).horizontalAdvance(text) > box.width()) {
            size -= 0.5;
            if (pixels)
                font.setPixelSize(int(size));
            else
                font.setPointSizeF(size);
        }
        painter->setFont(font);
        drawText(box, text, color);
        painter->restore();
    };
    const bool narrow = d->rowPart != FileItemData::PartNone || clicked || uploading;
    const int textWidth = (narrow ? Scaled(172) : Scaled(258)) - dx;
    const QColor nameColor(51, 51, 51);
    const QColor grey(137, 137, 137);
    const QRect textBox(Scaled(64) + dx, top, textWidth, height);
    if (item == m_pRoot) {
        drawText(textBox, GetLangString(922), nameColor);
        drawText(QRect(Scaled(255), top, Scaled(65), height), GetLangString(3229),
                 d->rowPart == FileItemData::PartDelete ? nameColor : grey);
    } else {
        drawText(textBox, FileStoreRules::RowText(d->name), nameColor);
        const bool mine = m_pHost && FileStoreRules::MayChange(m_pHost->GetSelfMediaBase(),
                                                               d->owner, m_pHost->IsConfOpen());
        if (mine && !uploading && (d->rowPart != FileItemData::PartNone || clicked)) {
            drawLabel(QRect(Scaled(237), top + Scaled(5), Scaled(29), Scaled(25)),
                      GetLangString(d->pressed ? 2875 : 2098), QColor(0, 0, 0));
            drawText(QRect(Scaled(267), top, Scaled(4), height), QStringLiteral("|"), grey);
            const bool lockedFolder = d->IsFolder() && item->childCount() > 0;
            drawLabel(QRect(Scaled(273), top, Scaled(48), height),
                      GetLangString(d->pressed ? 961 : 2101),
                      lockedFolder && !d->pressed ? grey : QColor(254, 92, 112));
        }
    }
    painter->restore();
}
