#pragma once

#include "docshare/FileListNotifyQueue.h"
#include "ui/RoomPanel.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>

class CDlgFileLocalUpInfo;
class CDlgTreeEditStand;
class CEditXP;
class CFileListTree;
class CQvPngButton;
class CTransparentStatic;
class CZNGdiBtnImage;
class IDocShareSub;
class IFileListMsgResult;
class IFileStoreHost;

// The conference's file store: the tree of folders and files, the upload progress line, the
// preview of a converted document's pages with its page counter, and the buttons for upload,
// new folder, open and close. The document layer's notices queue here and are worked off one
// per tick of timer 111.
class CDlgFileList : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 175;
    // A notice for the queue, posted from any thread (wParam 1: to the front).
    static constexpr UINT WM_FILELIST_NOTIFY = WM_USER + 1005;
    // A document id that the document layer reported (MessageData QString).
    static constexpr UINT WM_FILELIST_ENTRY = WM_USER + 1006;
    enum ControlId {
        IdPageCount = 1037,
        IdClose = 1036,
        IdOpen = 1238,
        IdTree = 1286,
        IdNewFolder = 1287,
        IdUpload = 1288,
        IdPreview = 1289,
        IdPrevPage = 1290,
        IdNextPage = 1291,
        IdProgress = 1292,
        IdPageEdit = 1312,
        IdCancelUpload = 1390,
    };
    enum TimerId : UINT_PTR {
        TimerPicture = 100,
        TimerQueue = 111,
        TimerShareQuestion = 112,
        TimerRestored = 113,
    };
    static constexpr int kQueueMs = 111;
    static constexpr int kPictureRetries = 20;

    explicit CDlgFileList(QWidget *parent);
    ~CDlgFileList() override;

    void SetHost(IFileStoreHost *host);
    void SetLocalUpInfo(CDlgFileLocalUpInfo *info) { m_pLocalUpInfo = info; }

    // ---- What the controller hands over
    void SetFileSource(IDocShareSub *source, std::uint32_t value);
    void ForwardItem(IFileListMsgResult *listener);
    void SetTreeFlag(std::uint32_t value);
    void SetActive(bool active, bool refresh);
    bool StartDownload(const QString &path, bool flag);
    bool PrepareUpload(const QString &path, bool serverConversion, bool flag);
    // The name (without folder and extension) of the document being shared.
    void SetDocName(const QString &name) { m_strDocName = name; }
    QString DocName() const { return m_strDocName; }
    // Set while a failed upload is retried through the store's conversion; the conversion
    // of the document clears it when it cannot go on.
    bool IsServerConvertRequested() const { return m_bServerConvertRequested; }
    void ClearServerConvertRequested() { m_bServerConvertRequested = false; }
    // An upload or the store's conversion of one is under way.
    bool IsTransferRunning() const;
    // Ends the running transfer without asking (the user agreed to replace it).
    void StopTransfer();
    // The user agreed that the document replaces what is shared.
    void SetReplaceMark(bool on) { m_bReplace = on; }
    bool ReplaceMark() const { return m_bReplace; }
    void OnConfStateChanged();
    void ShowCentered();
    void UpdateUploadButton();
    void UpdateTexts() override;
    // Any thread.
    void PushNotify(FileListNotifyPtr notify, bool toFront);
    // Whether a notice ends the running upload or download (it is applied when it arrives).
    static bool EndsTransfer(const FileListNotify &notify);

    // ---- What the tree asks
    void SetStatusText(const QString &picturePath);
    bool HasEntry(const QString &id) const;
    void UpdateEntry(const QString &id);
    void SetPageCounter(int page, int count, bool force);
    void HideDialog();
    bool IsPendingReset() const { return m_bPendingReset; }
    void SetPendingReset(bool on) { m_bPendingReset = on; }
    CDlgTreeEditStand *Editor() const { return m_pEditor.get(); }
    CFileListTree *Tree() const { return m_pTree; }

    // ---- State the tests read
    bool IsProgressShown() const { return m_bProgressShown; }
    QString ProgressText() const;
    int CurrentPage() const { return m_nPage; }
    int PageCount() const { return m_nPageCount; }
    QString PageCountText() const;
    QString PicturePath() const { return m_strPicture; }
    int PictureRetries() const { return m_nRetry; }
    std::size_t QueuedNotices() const { return m_queue.Size(); }
    bool HasPreview() const;
    CQvPngButton *Button(int id) const;
    CEditXP *PageEdit() const { return m_pPageEdit; }
    void OnPrevPage();
    void OnNextPage();
    void OnPageEdited();

protected:
    void OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void HandleNotify(const FileListNotify &notify);
    void ShowProgress(const QString &text);
    // HideDialog without emptying the queue.
    void HideProgress();
    QString ProgressLine(const QString &text) const;
    void OnServerConvertDone(std::uint32_t status, const QString &text);
    // The controller's local-upload mode ends (when it was on).
    void EndLocalUpload();
    void ShowPagePicture();
    void StepPage(int delta);
    void AskToShare();
    void Tell(const QString &text);
    void LayoutControls();

    IFileStoreHost *m_pHost = nullptr;
    CDlgFileLocalUpInfo *m_pLocalUpInfo = nullptr;
    QImage m_scrollSkin; // before the tree: its skinned bar draws from it
    CFileListTree *m_pTree;
    std::unique_ptr<CDlgTreeEditStand> m_pEditor;
    CZNGdiBtnImage *m_pPreview;
    CQvPngButton *m_pClose;
    CQvPngButton *m_pUpload;
    CQvPngButton *m_pNewFolder;
    CQvPngButton *m_pOpen;
    CQvPngButton *m_pPrev;
    CQvPngButton *m_pNext;
    CQvPngButton *m_pProgress;
    CQvPngButton *m_pCancelUpload;
    CEditXP *m_pPageEdit;
    CTransparentStatic *m_pPageCount;

    CFileListNotifyQueue m_queue;
    bool m_bProgressShown = false;
    // An upload or download of this window runs in the store (until its end notice comes),
    // or the store converts an uploaded document.
    bool m_bTransferRunning = false;
    bool m_bConverting = false;
    // Ends still to come of transfers the user stopped.
    int m_nStaleEnds = 0;
    QString m_strUploadName;
    int m_nPage = 0;
    int m_nPageCount = 0;
    QString m_strPicture;
    int m_nRetry = 0;
    bool m_bServerConvertRequested = false;
    bool m_bReplace = false;
    QString m_strDocName;
    bool m_bConvertDoneShown = false;
    bool m_bCancelAsked = false;
    bool m_bPendingReset = false;
    QString m_strConvertPath;

    mutable std::mutex m_entryLock;
    QStringList m_entries;
};
