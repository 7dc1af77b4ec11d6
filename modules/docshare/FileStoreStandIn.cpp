/*
 * Connects the client's shared-file list to a file store, either in this process or behind a
 * loopback server link. Requests check the login and the ids, then go through the Store helpers,
 * which pick the store for each call. Uploads, downloads and openings share one transfer thread,
 * page pictures have a second, and fetched files are opened back on the UI thread. What the store
 * reports enters through OnEvent and goes on to the list handle or the room's handler. m_mutex
 * guards the login data, handle, picture folder and open views; m_stop tells both workers to end.
 */
#include "FileStoreStandIn.h"

#include "DocPages.h"
#include "DocPictures.h"
#include "DocShareStandIn.h"
#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Bytes per step of a transfer. The workers look at m_stop between steps, so this also sets how
// soon a stop takes effect.
constexpr uint32_t kChunk = 256 * 1024;

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// Ids become parts of file and folder names in Open, so only ASCII letters and digits pass. A null
// id argument arrives here as an empty string and fails on its length.
bool IsId(const QString &id)
{
    return id.size() == qsizetype(FileStore::kIdUnits)
           && std::all_of(id.begin(), id.end(),
                          [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// An id argument: exactly its 16 units, whatever follows them.
QString Id(const char16_t *id)
{
    return id ? QString::fromUtf16(id, qsizetype(FileStore::kIdUnits)) : QString();
}

QString Text(const char16_t *text, std::size_t max = 4096)
{
    if (!text)
        return {};
    std::size_t n = 0;
    while (n < max && text[n])
        ++n;
    return QString::fromUtf16(text, qsizetype(n));
}

} // namespace

// m_context belongs to the constructing thread, so work that other threads post to it runs there.
FileStoreStandIn::FileStoreStandIn(DocShareStandIn &docs)
    : m_docs(docs), m_context(std::make_unique<QObject>())
{
}

FileStoreStandIn::~FileStoreStandIn()
{
    Stop();
    // Stop returns early when nothing was started, so the flag is set here again; otherwise the
    // joins below could wait for a whole transfer.
    m_stop = true;
    if (m_transfer.joinable())
        m_transfer.join();
    if (m_pictures.joinable())
        m_pictures.join();
}

// Chooses where events come from. With a live link they arrive as encoded payloads, and a
// malformed one is journalled and dropped. Without one, the store in this process gets the
// listener and the page converter. The link is held weakly, so this object does not keep the
// connection open.
void FileStoreStandIn::Start(uint32_t confId, uint32_t ownId, std::weak_ptr<LoopbackLink> link)
{
    {
        std::lock_guard lock(m_mutex);
        m_confId = confId;
        m_ownId = ownId;
        m_link = link;
        m_started = true;
    }
    const auto sink = [this](const FileStoreEvent &event) { OnEvent(event); };
    if (link.lock()) {
        Service().Media().ListenFiles([sink](const QByteArray &payload) {
            if (std::optional<FileStoreEvent> event = FileStoreEvent::Decode(payload))
                sink(*event);
            else
                Service().Record(QStringLiteral("FsEvent malformed, dropped"));
        });
    } else {
        Service().Files().SetConverter(&DocPictures::Convert);
        Service().Files().SetListener(sink);
    }
    Relist();
}

void FileStoreStandIn::Stop()
{
    bool embedded = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return;
        m_started = false;
        embedded = !m_link.lock();
        m_link.reset();
    }
    // Raised but not waited for: the workers end at their next check, and joining is left to the
    // next start or the destructor.
    m_stop = true;
    Service().Media().ListenFiles({});
    if (embedded)
        Service().Files().SetListener({});
}

bool FileStoreStandIn::Ready() const
{
    return m_started;
}

void FileStoreStandIn::SetFileListHandle(IFileListHandle *handle)
{
    {
        std::lock_guard lock(m_mutex);
        m_handle = handle;
    }
    // Outside the lock, as Relist takes the mutex itself. A handle set after the login gets the
    // current listing at once.
    if (handle && Ready())
        Relist();
}

// Open puts the id straight after this text, so the folder must end with a separator.
void FileStoreStandIn::SetPictureFolder(const char16_t *folder)
{
    std::lock_guard lock(m_mutex);
    m_pictureFolder = Text(folder);
}

void FileStoreStandIn::Report(uint32_t notice, uint32_t status, const QString &text)
{
    if (IZNDataHandleMsg *handler = m_docs.Handler()) {
        const std::u16string wide = text.toStdU16String();
        handler->OnDocLayerMessage(notice, wide.c_str(), status);
    }
}

// Journals the refusal, tells the room and returns the same code, so that a request can refuse in
// one return statement.
int FileStoreStandIn::Refuse(int refusal, const QString &what)
{
    Service().Record(QStringLiteral("FileStore refused %1: %2").arg(refusal).arg(what));
    Report(FileStore::NoticeMessage, uint32_t(refusal), what);
    return refusal;
}

// ---- what the store reports -----------------------------------------------------------------

void FileStoreStandIn::OnEvent(const FileStoreEvent &event)
{
    // Held while the list handle is called, so the handle cannot be replaced in the middle of a
    // report. Events after Stop or for another conference are dropped.
    std::unique_lock lock(m_mutex);
    if (!m_started || event.confId != m_confId)
        return;
    // The server sends what is for one user to that user's connections only.
    const bool mine = !m_link.expired() || event.user == m_ownId;
    IFileListHandle *handle = m_handle;
    const std::u16string id = event.item.id.toStdU16String();
    const std::u16string parent = event.item.parentId.toStdU16String();
    const std::u16string name = event.item.name.left(FileStore::kMaxTextUnits).toStdU16String();
    switch (event.kind) {
    case FileStoreEvent::Added:
    case FileStoreEvent::Converted:
        // Added passes whoever caused it; Converted concerns one user, so without a link it passes
        // only when the event names the own user.
        if (event.kind == FileStoreEvent::Converted && !mine)
            return;
        if (handle)
            handle->OnFileListResult1(id.c_str(), event.item.size, event.item.type,
                                      parent.c_str(),
                                      event.kind == FileStoreEvent::Converted ? 1 : 0,
                                      event.item.pageCount, 0, 0, name.c_str(), nullptr,
                                      event.item.owner);
        // The listing is asked for on the UI thread: an event from the loopback server comes
        // on its link's reader thread, which alone reads the listing's answer. The tree keeps
        // the user's clicked file across the listing.
        if (event.kind == FileStoreEvent::Converted)
            QMetaObject::invokeMethod(m_context.get(), [this] { Relist(); }, Qt::QueuedConnection);
        return;
    case FileStoreEvent::Removed:
        if (handle)
            handle->OnFileListItems(id.c_str());
        return;
    case FileStoreEvent::Renamed:
        if (handle)
            handle->OnFileListResult3(id.c_str(), name.c_str());
        return;
    case FileStoreEvent::Moved: {
        const std::u16string oldParent = event.oldParentId.toStdU16String();
        if (handle)
            handle->OnFileListResult4(id.c_str(), oldParent.c_str(), parent.c_str());
        return;
    }
    case FileStoreEvent::Pages:
        if (handle)
            handle->OnFileListResult6(id.c_str(), event.item.pageCount);
        return;
    case FileStoreEvent::Notice:
        // Released first, so that the room's handler runs without the mutex.
        lock.unlock();
        if (mine)
            Report(event.notice, event.status, event.text);
        return;
    }
}

// ---- requests -------------------------------------------------------------------------------

int FileStoreStandIn::Relist()
{
    // Refuses without a notice, unlike the user's requests: listings are also asked for by this
    // class itself.
    if (!Ready())
        return FileStore::RefusedNoStore;
    std::vector<FileStoreItem> items;
    // The store is asked before the mutex is taken, because CurrentTarget locks it too.
    const int result = StoreList(items);
    if (result != 0)
        return result;
    const QByteArray block = EncodeFileListing(items, m_textMode);
    std::lock_guard lock(m_mutex);
    if (m_handle)
        m_handle->OnFileListResult5(block.isEmpty() ? nullptr
                                                    : reinterpret_cast<const uint8_t *>(block.constData()),
                                    uint32_t(block.size()));
    return 0;
}

// Checks the login first, then the id, and refuses either with a notice. Rename, Delete and Move
// follow the same order. The store's own result is returned as it is.
int FileStoreStandIn::NewFolder(const char16_t *parentId, const char16_t *name)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    if (!IsId(Id(parentId)))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad folder id"));
    return StoreNewFolder(Id(parentId), Text(name));
}

int FileStoreStandIn::Rename(const char16_t *id, const char16_t *name)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    if (!IsId(Id(id)))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad id"));
    return StoreRename(Id(id), Text(name));
}

int FileStoreStandIn::Delete(const char16_t *id)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    if (!IsId(Id(id)))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad id"));
    return StoreDelete(Id(id));
}

int FileStoreStandIn::Move(const char16_t *id, const char16_t *parentId,
                           const char16_t *newParentId)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    if (!IsId(Id(id)) || !IsId(Id(parentId)) || !IsId(Id(newParentId)))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad id"));
    return StoreMove(Id(id), Id(parentId), Id(newParentId));
}

// A transfer that was told to stop is waited for; the next one starts after its end.
void FileStoreStandIn::RunTransfer(std::function<void()> work)
{
    // The old worker must be joined before m_stop is cleared, or it could miss the stop and run
    // on. m_busy is set before the thread starts, so a request made right after this one sees it.
    if (m_transfer.joinable())
        m_transfer.join();
    m_stop = false;
    m_busy = true;
    m_transfer = std::thread([this, work = std::move(work)] {
        work();
        m_busy = false;
    });
}

// Returns 0 once the transfer has started; later failures come as notices from the worker. -1
// means another transfer is running and brings no notice.
int FileStoreStandIn::Upload(const char16_t *folderId, const char16_t *localPath,
                             std::uint32_t mode, std::uint8_t flag, std::uint32_t)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    const QString folder = Id(folderId);
    if (!IsId(folder))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad folder id"));
    const QFileInfo info(Text(localPath));
    if (!info.isFile() || !info.isReadable())
        return Refuse(FileStore::RefusedLocalFile, info.filePath());
    if (info.size() > qint64(LoopbackFileStore::kMaxFileBytes))
        return Refuse(FileStore::RefusedTooLarge, info.fileName());
    if (m_busy && !m_stop)
        return -1;
    const bool convert = mode == FileStore::UploadConvert;
    Service().Record(QStringLiteral("FileStore upload %1 mode=%2").arg(info.fileName()).arg(mode));
    RunTransfer([this, folder, info, convert, share = flag != 0] {
        // Every upload that started ends with one notice: done, cancelled or failed (after
        // the store's reason for a refusal).
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            Refuse(FileStore::RefusedLocalFile, info.filePath());
            Report(FileStore::NoticeUploadFailed, 0, info.fileName());
            return;
        }
        const uint32_t size = uint32_t(file.size());
        QString id;
        if (StoreBegin(folder, info.fileName(), size, convert, id) != 0) {
            Report(FileStore::NoticeUploadFailed, 0, info.fileName());
            return;
        }
        Report(FileStore::NoticeProgress, 0, QStringLiteral("0%"));
        // A file of 614400 bytes goes in steps of 262144, 262144 and 90112 bytes and reports 42,
        // 85 and 100 %. An empty file skips the loop and is only begun and ended.
        for (uint32_t offset = 0; offset < size;) {
            if (m_stop) {
                StoreEnd(id, true);
                Report(FileStore::NoticeUploadCancelled, 0, info.fileName());
                return;
            }
            const QByteArray bytes = file.read(kChunk);
            // An empty read before the end counts as a failure; without this check the offset
            // would never advance.
            if (bytes.isEmpty() || StoreData(id, offset, bytes) != 0) {
                StoreEnd(id, true);
                Report(FileStore::NoticeUploadFailed, 0, info.fileName());
                return;
            }
            offset += uint32_t(bytes.size());
            // 100ull makes the product 64 bits wide; in 32 bits it would overflow from about 43
            // million bytes on.
            Report(FileStore::NoticeProgressText, offset * 100ull / std::max(1u, size),
                   QStringLiteral("%1%").arg(offset * 100ull / std::max(1u, size)));
        }
        if (StoreEnd(id, false) != 0) {
            Report(FileStore::NoticeUploadFailed, 0, info.fileName());
            return;
        }
        // A document shared as it is opens now; a converted one when the user says so.
        if (share && !convert)
            OpenFetched(id, info.fileName(), info.absoluteFilePath());
    });
    return 0;
}

// Shares the upload's thread, busy check and notices: success is told with NoticeUploadDone, while
// a stop and a failure both end with NoticeUploadCancelled.
int FileStoreStandIn::Download(const char16_t *id, const char16_t *localPath, std::uint32_t)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    const QString file = Id(id);
    const QString path = Text(localPath);
    if (!IsId(file))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad id"));
    if (path.isEmpty())
        return Refuse(FileStore::RefusedLocalFile, path);
    if (m_busy && !m_stop)
        return -1;
    RunTransfer([this, file, path] {
        Report(FileStore::NoticeProgress, 0, QStringLiteral("0%"));
        if (Fetch(file, 0, path, true))
            Report(FileStore::NoticeUploadDone, 0, QFileInfo(path).fileName());
        else
            Report(FileStore::NoticeUploadCancelled, 0, QFileInfo(path).fileName());
    });
    return 0;
}

// Reads from the store step by step into path: page 0 is the file itself, pages from 1 up are its
// page pictures. Returns true only when the whole content is written and committed.
bool FileStoreStandIn::Fetch(const QString &id, uint16_t page, const QString &path,
                             bool progress)
{
    // The data goes to a temporary file that replaces path only on commit, so a stop or failure
    // leaves no partial file there. Open relies on this when it takes an existing picture as
    // complete.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        Refuse(FileStore::RefusedLocalFile, path);
        return false;
    }
    uint32_t offset = 0;
    uint32_t total = 0;
    // The size is known only after the first read, so one read is made even for an empty file.
    do {
        if (m_stop)
            return false;
        QByteArray bytes;
        // No bytes before the end counts as a failure, since the loop would otherwise ask for the
        // same offset for ever.
        if (StoreRead(id, page, offset, bytes, total) != 0
            || (bytes.isEmpty() && offset < total)) {
            return false;
        }
        if (out.write(bytes) != bytes.size()) {
            Refuse(FileStore::RefusedLocalFile, path);
            return false;
        }
        offset += uint32_t(bytes.size());
        if (progress)
            Report(FileStore::NoticeProgressText, offset * 100ull / std::max(1u, total),
                   QStringLiteral("%1%").arg(offset * 100ull / std::max(1u, total)));
    } while (offset < total);
    return out.commit();
}

// Flag 1 fetches the page pictures into the client's folder; other values show the document in a
// view. 0 means only that the work was accepted or the view was already open; failures of the
// worker are reported later.
int FileStoreStandIn::Open(const FileStore::OpenRecord *record, std::uint32_t flag)
{
    if (!Ready())
        return Refuse(FileStore::RefusedNoStore, QStringLiteral("not logged in"));
    if (!record || !IsId(Id(record->id)))
        return Refuse(FileStore::RefusedNotFound, QStringLiteral("bad id"));
    // The record is packed: its texts are copied out before they are read.
    char16_t nameField[FileStore::kMaxTextUnits + 1];
    std::memcpy(nameField, reinterpret_cast<const char *>(record) + offsetof(FileStore::OpenRecord, name),
                sizeof nameField);
    // Ends the name even if the record fills the field to its last unit.
    nameField[FileStore::kMaxTextUnits] = 0;
    const QString id = Id(record->id);
    const QString name = Text(nameField, FileStore::kMaxTextUnits);
    if (flag == 1) {
        QString folder;
        {
            std::lock_guard lock(m_mutex);
            folder = m_pictureFolder;
        }
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return Refuse(FileStore::RefusedLocalFile, folder);
        const uint16_t pages = record->pageCount;
        // The pictures go beside each other as the client looks for them; one fetch at a time
        // besides a transfer.
        if (m_pictures.joinable())
            m_pictures.join();
        m_pictures = std::thread([this, id, folder, pages] {
            for (uint16_t page = 1; page <= pages && !m_stop; ++page) {
                // With the folder pics/ and page 3 this is pics/, the id and _3.png. A picture
                // already there is not fetched again, so a repeat only fills gaps.
                const QString path = QStringLiteral("%1%2_%3.png").arg(folder, id).arg(page);
                if (!QFileInfo::exists(path) && !Fetch(id, page, path, false))
                    return;
            }
        });
        return 0;
    }
    // A file that is already open has its view activated instead of being downloaded again.
    if (const uint32_t view = FindView(record->id)) {
        m_docs.ActivateView(view);
        return 0;
    }
    if (m_busy)
        return -1;
    if (!m_downloads)
        m_downloads = std::make_unique<QTemporaryDir>();
    // The download keeps the file's own name, which the view shows.
    const QString dir = m_downloads->filePath(id);
    // One folder per id, so that files of the same name do not overwrite each other. fileName
    // drops any folders from the stored name.
    QDir().mkpath(dir);
    const QString path = dir + u'/' + QFileInfo(name).fileName();
    const int kind = DocPages::KindForFile(name);
    const uint16_t pages = record->pageCount;
    // For example, report.docx with 3 pages: 1.png to 3.png are fetched and joined into
    // report.pdf, which is listed under the caption report.docx. With a page count of 0 the file
    // itself is fetched below.
    if (pages > 0 && kind != DocPages::Pdf && kind != DocPages::Picture) {
        // A document that only the store converts is shared as its page pictures, joined into
        // a PDF of those pages.
        const QString pdf =
            dir + u'/' + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
        RunTransfer([this, id, name, dir, pdf, pages] {
            QStringList pictures;
            for (uint16_t page = 1; page <= pages; ++page) {
                pictures << QStringLiteral("%1/%2.png").arg(dir).arg(page);
                if (!Fetch(id, page, pictures.back(), false)) {
                    Report(FileStore::NoticeMessage, FileStore::RefusedNotFound, name);
                    return;
                }
            }
            if (!DocPictures::JoinIntoPdf(pictures, pdf)) {
                Refuse(FileStore::RefusedLocalFile, pdf);
                return;
            }
            OpenFetched(id, name, pdf);
        });
        return 0;
    }
    RunTransfer([this, id, name, path] {
        if (Fetch(id, 0, path, false))
            OpenFetched(id, name, path);
        else
            Report(FileStore::NoticeMessage, FileStore::RefusedNotFound, name);
    });
    return 0;
}

// Called at the end of a worker. Views belong to the UI thread, so the opening is queued there,
// with copies of the texts because the worker may have ended by then.
void FileStoreStandIn::OpenFetched(const QString &id, const QString &name, const QString &path)
{
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, id, name, path] {
            const std::u16string wide = path.toStdU16String();
            int32_t result = 0;
            const uint32_t view = m_docs.OpenFile(wide.c_str(), uint32_t(wide.size()), &result);
            // View 0 means the file could not be opened; the result code goes to the room's
            // handler and nothing is entered in m_views.
            if (view == 0) {
                if (IZNDataHandleMsg *handler = m_docs.Handler())
                    handler->OnDocData3(DocEventOpenFailed, result, 0);
                return;
            }
            std::lock_guard lock(m_mutex);
            m_views[id] = view;
            if (m_handle) {
                const std::u16string caption = name.toStdU16String();
                m_handle->OnAddDocView(caption.c_str(), view);
            }
        },
        Qt::QueuedConnection);
}

void FileStoreStandIn::CloseView(std::uint32_t viewId)
{
    m_docs.CloseView(viewId);
}

// m_views is keyed by file id, so the view is searched for by value. A view with no entry, such as
// the whiteboard's, brings no call to the handle.
void FileStoreStandIn::ViewClosed(uint32_t viewId)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_views.begin(); it != m_views.end(); ++it) {
        if (it->second == viewId) {
            m_views.erase(it);
            if (m_handle)
                m_handle->OnRemoveDocView(viewId, 0);
            return;
        }
    }
}

// Only raises the flag and returns; the worker sees it before its next step, and a running picture
// fetch ends too.
void FileStoreStandIn::StopTransfer()
{
    m_stop = true;
}

std::uint32_t FileStoreStandIn::FindView(const char16_t *id)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_views.find(Id(id));
    return it == m_views.end() ? 0 : it->second;
}

// ---- the store, through the server or in this process ---------------------------------------

FileStoreStandIn::Target FileStoreStandIn::CurrentTarget()
{
    // Locking the weak link keeps the connection object alive while the caller uses the Target.
    // The mutex is released on return, so a slow store call does not hold up OnEvent.
    std::lock_guard lock(m_mutex);
    return {m_link.lock(), m_confId, m_ownId};
}

// This and the following helpers have one shape: with a link the server does the work; without one
// the store in this process is called, for most requests with the conference and user ids that the
// link calls do not pass.
int FileStoreStandIn::StoreNewFolder(const QString &parentId, const QString &name)
{
    QString id;
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsNewFolder(*link, parentId, name, id);
    return Service().Files().NewFolder(t.confId, t.ownId, parentId, name, &id);
}

int FileStoreStandIn::StoreRename(const QString &id, const QString &name)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsRename(*link, id, name);
    return Service().Files().Rename(t.confId, t.ownId, id, name);
}

int FileStoreStandIn::StoreMove(const QString &id, const QString &parentId,
                                const QString &newParentId)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsMove(*link, id, parentId, newParentId);
    return Service().Files().Move(t.confId, t.ownId, id, parentId, newParentId);
}

int FileStoreStandIn::StoreDelete(const QString &id)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsDelete(*link, id);
    return Service().Files().Delete(t.confId, t.ownId, id);
}

int FileStoreStandIn::StoreBegin(const QString &parentId, const QString &name, uint32_t size,
                                 bool convert, QString &id)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsUploadBegin(*link, parentId, name, size, convert, id);
    return Service().Files().BeginUpload(t.confId, t.ownId, parentId, name, size, convert, &id);
}

int FileStoreStandIn::StoreData(const QString &id, uint32_t offset, const QByteArray &bytes)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsUploadData(*link, id, offset, bytes);
    return Service().Files().AppendUpload(t.confId, t.ownId, id, offset, bytes);
}

int FileStoreStandIn::StoreEnd(const QString &id, bool cancel)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsUploadEnd(*link, id, cancel);
    return cancel ? Service().Files().CancelUpload(t.confId, t.ownId, id)
                  : Service().Files().EndUpload(t.confId, t.ownId, id);
}

// Asks for at most kChunk bytes from offset; Fetch calls again until total is reached.
int FileStoreStandIn::StoreRead(const QString &id, uint16_t page, uint32_t offset,
                                QByteArray &bytes, uint32_t &total)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsRead(*link, id, page, offset, kChunk, bytes, total);
    return Service().Files().Read(t.confId, t.ownId, id, page, offset, kChunk, &bytes, &total);
}

int FileStoreStandIn::StoreList(std::vector<FileStoreItem> &items)
{
    const Target t = CurrentTarget();
    if (const auto &link = t.link)
        return LoopbackRemote::FsList(*link, items);
    // Only the server's listing can return a failure; here the result is 0.
    items = Service().Files().Items(m_confId);
    return 0;
}
