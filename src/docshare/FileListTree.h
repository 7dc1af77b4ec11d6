#pragma once

#include "docshare/DeleteRateLimit.h"
#include "interfaces/IDocShareSub.h"
#include "platform/WndCore.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <mutex>

class CDlgFileList;
class IFileListMsgResult;
class IFileStoreHost;

// What the tree keeps of each folder and file of the store.
struct FileItemData
{
    // The part of the row under the mouse.
    enum RowPart : std::uint8_t { PartNone = 0, PartRow = 1, PartDelete = 2, PartRename = 3 };

    std::uint8_t rowPart = PartNone;
    std::uint8_t pressed = 0;       // 1 while the row's rename editor is open
    std::uint8_t type = 0;          // FileStore::ItemType
    QString id;                     // FileStore::kIdUnits code units
    QString parentId;
    std::uint32_t owner = 0;
    std::uint32_t valueA = 0;
    std::uint8_t convertFlag = 0;
    std::uint16_t valueE = 0;
    std::uint16_t valueF = 0;
    std::uint16_t pageCount = 0;
    std::uint16_t valueG = 0;
    QString name;                   // at most FileStore::kMaxTextUnits characters
    QString path;

    bool IsFolder() const { return type == FileStore::Folder; }
    bool IsFile() const { return type == FileStore::File; }
};

// The tree of the conference's file store. The store reports through IFileListHandle from its
// own threads; every report is posted to the tree's window and applied on the UI thread. The
// user's commands are requests to the store: the tree changes when the store answers.
class CFileListTree : public CWndT<QTreeWidget>, public IFileListHandle
{
public:
    static constexpr UINT WM_FILELIST_CALLBACK = WM_USER + 1003;
    // The views the store opened or closed, handed to the UI thread (wParam 1 added).
    static constexpr UINT WM_FILELIST_VIEW = WM_USER + 1004;
    static constexpr int kControlId = 1286;

    enum Command : UINT {
        IdBrowse = 32843,
        IdNewFolder = 32844,
        IdNewFile = 32845,
        IdCut = 32846,
        IdPaste = 32847,
        IdDelete = 32848,
        IdRename = 32849,
        IdRefresh = 32850,
    };
    enum TimerId : UINT_PTR {
        TimerShowEditor = 101,
        TimerRedrawEditRow = 102,
        TimerTip = 107,
        TimerRefresh = 111,
    };

    explicit CFileListTree(CDlgFileList *owner, QWidget *parent);
    ~CFileListTree() override;

    void SetHost(IFileStoreHost *host) { m_pHost = host; }
    void SetFileSource(IDocShareSub *source, std::uint32_t value);
    IDocShareSub *GetFileSource() const { return m_pSource; }
    void SetListener(IFileListMsgResult *listener) { m_pListener = listener; }
    // Items added by this user id take the place of the upload placeholder.
    void SetUploadMarker(std::uint32_t marker) { m_nUploadMarker = marker; }
    void SetActive(bool active, bool refresh);
    bool IsActive() const { return m_bActive; }
    // Where the pictures of converted documents are (default: DocTemp of the data folder).
    void SetPictureFolder(const QString &folder);
    // The monotonic clock (ms) of the delete rate limit.
    void SetDeleteClock(CDeleteRateLimit::Clock clock) { m_deleteLimit.SetClock(std::move(clock)); }

    // ---- IFileListHandle (any thread)
    void OnFileListItems(const char16_t *id) override;
    void OnFileListResult3(const char16_t *id, const char16_t *name) override;
    void OnFileListResult4(const char16_t *id, const char16_t *oldParentId,
                           const char16_t *newParentId) override;
    void OnFileListResult5(const std::uint8_t *block, std::uint32_t length) override;
    void OnFileListResult1(const char16_t *id, std::uint32_t valueA, std::uint8_t type,
                           const char16_t *parentId, std::uint8_t convertFlag,
                           std::uint16_t pageCount, std::uint32_t valueE, std::uint32_t valueF,
                           const char16_t *name, const char16_t *path,
                           std::uint32_t request) override;
    void OnFileListResult6(const char16_t *id, std::uint16_t value) override;
    void OnAddDocView(const char16_t *name, std::uint32_t viewId) override;
    void OnRemoveDocView(std::uint32_t viewId, std::uint8_t flag) override;

    // ---- Commands (UI thread)
    void OnCommand(UINT id);
    // The root, the clicked folder, or the folder of the clicked file; stored as the target.
    QTreeWidgetItem *ChooseTarget();
    // Opens the clicked file; true when it opened.
    bool OpenSelectedFile();
    void OpenFileItem(const FileItemData &data);
    void NewFolderAtRoot();
    // Starts the upload of a local file into the chosen folder (with the store's conversion
    // when asked; `flag`: share it when it is in the store); false when it did not start.
    bool PrepareUpload(const QString &path, bool serverConversion, bool flag);
    // Copies the file on the clicked row to a local path; false (the user told) without one.
    bool StartDownload(const QString &path);
    // Asks whether to cancel the upload and cancels it on OK.
    void ConfirmAction();
    // The rename editor ended (wParam 1: commit its text).
    void FindByName(WPARAM wParam);
    // The picture of a page of the last clicked document; empty when none is there.
    QString ListLocalPictures(int pageIndex) const;
    void RequestCurrentFile();
    // Empties the tree but for the root and the upload placeholder.
    void ClearItems();

    // ---- Row clicks (viewport coordinates)
    void OnClick(const QPoint &pos);
    void OnDoubleClick(const QPoint &pos);
    void OnHover(const QPoint &pos);
    void OnLeave();
    // The part of the item's row at x.
    std::uint8_t RowPartAt(QTreeWidgetItem *item, int x) const;

    // ---- What the file list window and the tests read
    QTreeWidgetItem *RootItem() const { return m_pRoot; }
    QString RootId() const { return m_strRootId; }
    static FileItemData *Data(QTreeWidgetItem *item);
    QTreeWidgetItem *FindItem(const QString &id, QTreeWidgetItem *under = nullptr) const;
    QTreeWidgetItem *UploadPlaceholder() const { return m_pUpload; }
    void SetUploadState(std::uint8_t state) { m_nUploadState = state; }
    std::uint8_t UploadState() const { return m_nUploadState; }
    void RemoveUploadPlaceholder();
    QTreeWidgetItem *ClickedRow() const { return m_pClicked; }
    QTreeWidgetItem *LastClickedFile() const { return m_pLastFile; }
    QTreeWidgetItem *CutItem() const { return m_pCut; }
    QTreeWidgetItem *CurrentTarget();
    // Makes an item the row the commands work on.
    void SetCurrentTarget(QTreeWidgetItem *item);
    bool HasPendingShare() const { return m_bPendingShare; }
    const FileItemData &PendingShareDoc() const { return m_pendingShare; }
    bool UploadConvertsOnServer() const { return m_bUploadConverts; }
    QString TipText() const { return m_strTip; }
    int Level(QTreeWidgetItem *item) const;
    // The editor's screen rectangle over an item's row.
    QRect EditorRect(QTreeWidgetItem *item) const;

protected:
    void OnTimer(UINT_PTR id) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions) override {}

private:
    friend class CFileListRenameDelegate;
    struct Callback;

    LRESULT OnCallback(const Message &message);
    LRESULT OnViewMessage(const Message &message);
    void OnItemAdded(const Callback &c);
    void OnListing(const QByteArray &block);
    QTreeWidgetItem *AddItem(const FileItemData &data);
    void MoveItem(const QString &id, const QString &newParentId);
    void DeleteItem(QTreeWidgetItem *item);
    void Forget(QTreeWidgetItem *item);
    void SortChildren(QTreeWidgetItem *parent);
    void StartRefreshTimer();
    void ReportToListener(std::int32_t code);

    void DeleteTarget();
    void CutTarget();
    void PasteCut();
    void NewFolder();
    void RenameTarget();
    void Refresh();
    void OpenEditor(QTreeWidgetItem *item);
    void CommitEditor(QTreeWidgetItem *item);
    void EndLabelEdit(QTreeWidgetItem *item, const QString &text);
    bool MayChange(const FileItemData &data) const;
    // A notice (caption text id, text) of the room's message box.
    void Tell(unsigned captionId, const QString &text);
    QString FolderName();

    CDlgFileList *m_pOwner;
    IFileStoreHost *m_pHost = nullptr;
    IDocShareSub *m_pSource = nullptr;
    std::uint32_t m_nSourceValue = 0;
    IFileListMsgResult *m_pListener = nullptr;
    bool m_bActive = false;

    QTreeWidgetItem *m_pRoot = nullptr;
    QString m_strRootId;
    std::mutex m_targetLock;            // guards m_pTarget
    QTreeWidgetItem *m_pTarget = nullptr;
    QTreeWidgetItem *m_pCut = nullptr;
    QTreeWidgetItem *m_pHover = nullptr;
    QTreeWidgetItem *m_pClicked = nullptr;
    QTreeWidgetItem *m_pLastFile = nullptr;
    QTreeWidgetItem *m_pTipItem = nullptr;
    QTreeWidgetItem *m_pEditRow = nullptr;

    QTreeWidgetItem *m_pUpload = nullptr;
    std::uint8_t m_nUploadState = 0;
    QString m_strUploadId;
    std::uint32_t m_nUploadMarker = 0;
    bool m_bUploadConverts = false;

    FileItemData m_pendingShare;
    bool m_bPendingShare = false;

    CDeleteRateLimit m_deleteLimit;
    QStringList m_folderNames;
    int m_nFolderCounter = 1;
    QString m_strTip;
    QString m_strPictureFolder;
};
