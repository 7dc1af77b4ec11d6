#pragma once

#include "LoopbackFileStore.h"

#include "interfaces/IDocShareSub.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DocShareStandIn;
class LoopbackLink;

// The conference's file store as the document-sharing stand-in offers it: requests go to the
// store of the loopback server that the documents are logged in to (or of the embedded
// service), what changes there comes back as FsEvent frames (or from the embedded store) and
// is reported through IFileListHandle on the thread it arrives on. Uploads, downloads and the
// pictures of converted documents move in chunks on threads of their own.
class FileStoreStandIn final : public IDocShareSub
{
public:
    explicit FileStoreStandIn(DocShareStandIn &docs);
    ~FileStoreStandIn();

    // The documents' log-in: the conference, the own user id, the text mode of the listing,
    // and the server link (empty: the embedded service).
    void Start(uint32_t confId, uint32_t ownId, std::weak_ptr<LoopbackLink> link);
    void Stop();
    void SetTextMode(uint32_t textMode) { m_textMode = textMode; }
    // A view this object opened was closed (by anyone).
    void ViewClosed(uint32_t viewId);

    void SetFileListHandle(IFileListHandle *handle) override;
    void Slot1() override {}    // no use in this program
    int Download(const char16_t *id, const char16_t *localPath, std::uint32_t flag) override;
    int Upload(const char16_t *folderId, const char16_t *localPath, std::uint32_t mode,
               std::uint8_t flag, std::uint32_t reserved) override;
    void Slot4() override {}    // no use in this program
    void Slot5() override {}    // no use in this program
    int Rename(const char16_t *id, const char16_t *name) override;
    int Delete(const char16_t *id) override;
    int Move(const char16_t *id, const char16_t *parentId,
             const char16_t *newParentId) override;
    int NewFolder(const char16_t *parentId, const char16_t *name) override;
    int Open(const FileStore::OpenRecord *record, std::uint32_t flag) override;
    void Slot11() override {}   // no use in this program
    int Relist() override;
    void Slot13() override {}   // no use in this program
    void Slot14() override {}   // no use in this program
    void CloseView(std::uint32_t viewId) override;
    void StopTransfer() override;
    void Slot17() override {}   // no use in this program
    std::uint32_t FindView(const char16_t *id) override;
    void SetPictureFolder(const char16_t *folder) override;

private:
    void OnEvent(const FileStoreEvent &event);
    void Report(uint32_t notice, uint32_t status, const QString &text);
    int Refuse(int refusal, const QString &what);
    struct Target
    {
        std::shared_ptr<LoopbackLink> link;
        uint32_t confId = 0;
        uint32_t ownId = 0;
    };
    Target CurrentTarget();
    bool Ready() const;
    // The store's requests, to the server or the embedded service.
    int StoreNewFolder(const QString &parentId, const QString &name);
    int StoreRename(const QString &id, const QString &name);
    int StoreMove(const QString &id, const QString &parentId, const QString &newParentId);
    int StoreDelete(const QString &id);
    int StoreBegin(const QString &parentId, const QString &name, uint32_t size, bool convert,
                   QString &id);
    int StoreData(const QString &id, uint32_t offset, const QByteArray &bytes);
    int StoreEnd(const QString &id, bool cancel);
    int StoreRead(const QString &id, uint16_t page, uint32_t offset, QByteArray &bytes,
                  uint32_t &total);
    int StoreList(std::vector<FileStoreItem> &items);
    // Reads a stored file (page 0) or page picture whole into `path` (replaced at once at the
    // end); false when stopped or failed.
    bool Fetch(const QString &id, uint16_t page, const QString &path, bool progress);
    void RunTransfer(std::function<void()> work);
    void OpenFetched(const QString &id, const QString &name, const QString &path);

    DocShareStandIn &m_docs;
    std::mutex m_mutex;                 // the handle, the log-in and the views
    IFileListHandle *m_handle = nullptr;
    uint32_t m_confId = 0;
    uint32_t m_ownId = 0;
    bool m_started = false;
    std::weak_ptr<LoopbackLink> m_link;
    std::atomic<uint32_t> m_textMode{1};
    QString m_pictureFolder;
    std::map<QString, uint32_t> m_views;    // file id → open view
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    std::thread m_transfer;             // an upload, a download or an opening's fetch
    std::thread m_pictures;             // the page pictures of a converted document
    std::unique_ptr<QTemporaryDir> m_downloads;
    // Receives what the transfer threads hand to the UI thread.
    std::unique_ptr<QObject> m_context;
};
