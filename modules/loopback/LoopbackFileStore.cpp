/*
 * Keeps each conference's shared files: the items in memory, contents and page pictures on disk
 * under m_folder. A file arrives through BeginUpload, AppendUpload and EndUpload and becomes an
 * item at the end; EndUpload may then start a thread that runs Convert. The changing methods check
 * and change under m_mutex, release it, and then tell the listener through Emit, Notify or Refuse.
 * A refusal is both returned and sent as a notice. The encoders and decoders turn items and events
 * into bytes and back, and decoding checks the ids.
 */
#include "LoopbackFileStore.h"

#include "LoopbackWire.h"

#include "interfaces/IDocShareSub.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QThread>

#include <algorithm>

namespace {

// The root has no FileStoreItem of its own, so Find does not return it. Code that walks or checks
// parents has to compare with this id first.
const QString kRoot = QString::fromUtf16(FileStore::kRootId, FileStore::kIdUnits);

// Ids become parts of paths in FilePath, so the exact length and the plain letters and digits
// matter: a separator or a dot cannot get in.
bool IsId(const QString &id)
{
    if (id.size() != qsizetype(FileStore::kIdUnits))
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        // isLetterOrNumber accepts letters of other scripts too; the limit of 128 leaves the ASCII
        // ones, which Copy16 can store in one byte each.
        return c.unicode() < 128 && c.isLetterOrNumber();
    });
}

// Accepts a name that could stand as a single path component: not blank, not too long, and without
// separators, the two dot entries or a null character.
bool IsName(const QString &name)
{
    return !name.trimmed().isEmpty() && name.size() <= LoopbackFileStore::kMaxNameLength
           && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u".."
           && !name.contains(QChar(0));
}

// The text in the mode's encoding, cut before the character that would pass 255 bytes.
QByteArray Narrow(const QString &text, uint32_t textMode)
{
    QStringEncoder encoder(textMode == 2 ? "GBK" : "UTF-8");
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded as one piece, so the cut cannot fall between its halves.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray piece = encoder.encode(text.mid(i, n));
        // The listing stores the name's length in one byte. With 254 bytes written, a two-byte
        // character no longer fits and the name ends at 254.
        if (out.size() + piece.size() > 255)
            break;
        out += piece;
        i += n;
    }
    return out;
}

// Fills the field to its full width, with zeros after a short id. A full-length id leaves no
// terminator, so readers have to go by the width.
void Copy16(char *field, const QString &id)
{
    for (std::size_t i = 0; i < FileStore::kIdUnits; ++i)
        field[i] = char(i < std::size_t(id.size()) ? id.at(qsizetype(i)).unicode() : 0);
}

// The process id keeps stores of processes running side by side apart. This matters because Clear
// deletes the whole folder.
QString DefaultFolder()
{
    return Paths::UserDataHome() + QStringLiteral("MorvantiData/LoopbackFiles/")
           + QString::number(QCoreApplication::applicationPid());
}

// The order of fields must stay the same as in ReadItem. Item lists and events both use this
// layout.
void WriteItem(LoopbackWire::Writer &w, const FileStoreItem &item)
{
    w.Text(item.id);
    w.U8(item.type);
    w.Text(item.parentId);
    w.U32(item.owner);
    w.Text(item.name);
    w.U16(item.pageCount);
    w.U32(item.size);
}

// Does not check what it reads; the callers test the reader's state and the ids afterwards.
FileStoreItem ReadItem(LoopbackWire::Reader &r)
{
    FileStoreItem item;
    item.id = r.Text();
    item.type = r.U8();
    item.parentId = r.Text();
    item.owner = r.U32();
    item.name = r.Text();
    item.pageCount = r.U16();
    item.size = r.U32();
    return item;
}

} // namespace

QByteArray EncodeFileStoreItems(const std::vector<FileStoreItem> &items)
{
    LoopbackWire::Writer w;
    w.U32(uint32_t(items.size()));
    for (const FileStoreItem &item : items)
        WriteItem(w, item);
    return w.Data();
}

std::optional<std::vector<FileStoreItem>> DecodeFileStoreItems(const QByteArray &payload)
{
    LoopbackWire::Reader r(payload);
    const uint32_t count = r.U32();
    // Each item takes more than 16 bytes: a count past that cannot be true.
    if (r.Failed() || count > uint32_t(payload.size() / 16))
        return std::nullopt;
    std::vector<FileStoreItem> items;
    // Reserved after the count has been checked against the payload, so a false count cannot ask
    // for a huge allocation. A payload of 164 bytes allows at most 10 items here.
    items.reserve(count);
    for (uint32_t i = 0; i < count && !r.Failed(); ++i) {
        FileStoreItem item = ReadItem(r);
        if (!IsId(item.id) || !IsId(item.parentId))
            return std::nullopt;
        items.push_back(std::move(item));
    }
    if (!r.Done())
        return std::nullopt;
    return items;
}

// Builds the listing as records laid end to end: a fixed head, then the name without a terminator.
// A reader gets to the next record by adding nameLength to the head's size, so the length must be
// that of the encoded name and not of the QString.
QByteArray EncodeFileListing(const std::vector<FileStoreItem> &items, uint32_t textMode)
{
    QByteArray block;
    for (const FileStoreItem &item : items) {
        FileStore::ListingHead head{};
        Copy16(head.id, item.id);
        head.type = item.type;
        head.pageCount = item.pageCount;
        Copy16(head.parentId, item.parentId);
        head.valueA = item.size;
        const QByteArray name = Narrow(item.name, textMode);
        head.nameLength = uint8_t(name.size());
        head.pathLength = 0;
        head.owner = item.owner;
        // The head is copied as it lies in memory, so the struct's layout is the format.
        block.append(reinterpret_cast<const char *>(&head), sizeof head);
        block.append(name);
    }
    return block;
}

// ---- events ---------------------------------------------------------------------------------

QByteArray FileStoreEvent::Encode() const
{
    LoopbackWire::Writer w;
    w.U8(kind);
    w.U32(confId);
    WriteItem(w, item);
    w.Text(oldParentId);
    w.U32(user);
    w.U32(notice);
    w.U32(status);
    w.Text(text);
    return w.Data();
}

std::optional<FileStoreEvent> FileStoreEvent::Decode(const QByteArray &payload)
{
    LoopbackWire::Reader r(payload);
    FileStoreEvent event;
    // Kept as a plain number until it has been checked against Notice, the highest kind accepted;
    // the enum then holds a known value.
    const uint8_t kind = r.U8();
    event.confId = r.U32();
    event.item = ReadItem(r);
    event.oldParentId = r.Text();
    event.user = r.U32();
    event.notice = r.U32();
    event.status = r.U32();
    event.text = r.Text();
    if (!r.Done() || kind > Notice)
        return std::nullopt;
    event.kind = Kind(kind);
    // Every id that names an item is a store id: a client may make a file name of it.
    if (kind != Notice && (!IsId(event.item.id) || (!event.item.parentId.isEmpty()
                                                    && !IsId(event.item.parentId))))
        return std::nullopt;
    // The parent id may be empty in other events, but a move has to name the folder that the item
    // left.
    if (kind == Moved && !IsId(event.oldParentId))
        return std::nullopt;
    return event;
}

// ---- store ----------------------------------------------------------------------------------

LoopbackFileStore::LoopbackFileStore() : m_folder(DefaultFolder()) {}

LoopbackFileStore::~LoopbackFileStore()
{
    // Waits for the conversion threads, which use this object, before its members go.
    Clear();
}

// A mutex of its own guards the listener, so that Emit can hold it during the call while m_mutex
// stays free for the store's methods.
void LoopbackFileStore::SetListener(Listener listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

// A conversion that has already copied the old converter finishes with it.
void LoopbackFileStore::SetConverter(Converter converter)
{
    std::lock_guard lock(m_mutex);
    m_converter = std::move(converter);
}

void LoopbackFileStore::SetFolder(const QString &folder)
{
    // Comes before the lock, because Clear takes m_mutex itself, and before the change, because it
    // has to remove the files of the old folder.
    Clear();
    std::lock_guard lock(m_mutex);
    m_folder = folder;
}

QString LoopbackFileStore::Folder() const
{
    std::lock_guard lock(m_mutex);
    return m_folder;
}

// The threads are taken out of the list under the lock but awaited without it. Convert needs
// m_mutex to finish, so waiting with the lock held would deadlock.
void LoopbackFileStore::JoinConversions()
{
    std::vector<std::unique_ptr<QThread>> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_conversions);
    }
    for (const std::unique_ptr<QThread> &t : threads)
        t->wait();
}

void LoopbackFileStore::Clear()
{
    JoinConversions();
    std::lock_guard lock(m_mutex);
    // An empty path has to be kept out, since QDir would take it for the current directory and
    // remove that. A store that no conference has used leaves the disk alone.
    if (!m_stores.empty() && !m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_stores.clear();
}

// Call it without m_mutex held: the listener runs inside this call and may want to ask the store
// for something.
void LoopbackFileStore::Emit(const FileStoreEvent &event)
{
    // Held during the call, so that a listener taken away is never called afterwards.
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener(event);
}

// The event's item stays empty, which is why Decode skips the id checks for notices.
void LoopbackFileStore::Notify(uint32_t confId, uint32_t user, uint32_t notice,
                               uint32_t status, const QString &text)
{
    FileStoreEvent event;
    event.kind = FileStoreEvent::Notice;
    event.confId = confId;
    event.user = user;
    event.notice = notice;
    event.status = status;
    event.text = text;
    Emit(event);
}

// Sends the refusal code as the notice's status and returns the same code, so a method can end
// with it. Like Emit, it has to be called after m_mutex is released.
int LoopbackFileStore::Refuse(uint32_t confId, uint32_t user, int refusal, const QString &what)
{
    Notify(confId, user, FileStore::NoticeMessage, uint32_t(refusal), what);
    return refusal;
}

// The pointer leads into the vector: it holds until an item is added or erased, and m_mutex must
// be held while it is used. Uploads still under way are not found, as they are kept apart from the
// items.
FileStoreItem *LoopbackFileStore::Find(Store &store, const QString &id)
{
    const auto it = std::find_if(store.items.begin(), store.items.end(),
                                 [&](const FileStoreItem &item) { return item.id == id; });
    return it == store.items.end() ? nullptr : &*it;
}

bool LoopbackFileStore::IsFolder(Store &store, const QString &id)
{
    if (id == kRoot)
        return true;
    const FileStoreItem *item = Find(store, id);
    return item && item->type == FileStore::Folder;
}

QString LoopbackFileStore::NewId()
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString id;
    do {
        id.clear();
        // bounded(62) matches the 62 characters of kDigits, so the result passes IsId.
        for (std::size_t i = 0; i < FileStore::kIdUnits; ++i)
            id += QChar(kDigits[QRandomGenerator::global()->bounded(62)]);
    } while (id == kRoot);
    return id;
}

// Reads m_folder without locking, so the caller must hold m_mutex. The path is made from the id
// and not from the user's name for the file, so a rename needs no work on disk.
QString LoopbackFileStore::FilePath(uint32_t confId, const QString &id) const
{
    return QStringLiteral("%1/%2/%3").arg(m_folder).arg(confId).arg(id);
}

// Ids contain no dot, so this directory cannot clash with the file of another item.
QString LoopbackFileStore::PictureDir(uint32_t confId, const QString &id) const
{
    return FilePath(confId, id) + QStringLiteral(".pages");
}

int LoopbackFileStore::NewFolder(uint32_t confId, uint32_t user, const QString &parentId,
                                 const QString &name, QString *id)
{
    int refusal = 0;
    // Filled with a copy of the item under the lock and sent after it. The listener thus sees the
    // state as it was right after the change, even if another thread changes the item again.
    FileStoreEvent event;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        if (!IsName(name))
            refusal = FileStore::RefusedBadName;
        else if (!IsFolder(store, parentId))
            refusal = FileStore::RefusedNotAFolder;
        else {
            FileStoreItem item;
            item.id = NewId();
            item.type = FileStore::Folder;
            item.parentId = parentId;
            item.owner = user;
            item.name = name;
            store.items.push_back(item);
            event.kind = FileStoreEvent::Added;
            event.confId = confId;
            event.item = item;
            if (id)
                *id = item.id;
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("new folder refused"));
    Emit(event);
    return 0;
}

// The checks run from existence to owner to name, and the first that fails gives the refusal. The
// root is not an item, so it is refused as not found.
int LoopbackFileStore::Rename(uint32_t confId, uint32_t user, const QString &id,
                              const QString &name)
{
    int refusal = 0;
    FileStoreEvent event;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        FileStoreItem *item = Find(store, id);
        if (!item)
            refusal = FileStore::RefusedNotFound;
        else if (item->owner != user)
            refusal = FileStore::RefusedNotOwner;
        else if (!IsName(name))
            refusal = FileStore::RefusedBadName;
        else {
            item->name = name;
            event.kind = FileStoreEvent::Renamed;
            event.confId = confId;
            event.item = *item;
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("rename refused"));
    Emit(event);
    return 0;
}

// The caller names the parent it believes the item has. If the item has been moved since, the
// request is refused as not found and does not act on an outdated view.
int LoopbackFileStore::Move(uint32_t confId, uint32_t user, const QString &id,
                            const QString &parentId, const QString &newParentId)
{
    int refusal = 0;
    FileStoreEvent event;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        FileStoreItem *item = Find(store, id);
        if (!item || item->parentId != parentId)
            refusal = FileStore::RefusedNotFound;
        else if (item->owner != user)
            refusal = FileStore::RefusedNotOwner;
        else if (!IsFolder(store, newParentId))
            refusal = FileStore::RefusedNotAFolder;
        else {
            // Walk up from the new parent: meeting the item means it would hold itself.
            for (QString at = newParentId; at != kRoot && refusal == 0;) {
                // With folder A holding B, a move of A into B starts at B, goes up to A and is
                // refused. A move of A into itself is caught on the first round.
                if (at == id)
                    refusal = FileStore::RefusedIntoItself;
                const FileStoreItem *up = Find(store, at);
                at = up ? up->parentId : kRoot;
            }
        }
        // Asked again because the walk above can set a refusal after the other checks have passed.
        if (refusal == 0) {
            item->parentId = newParentId;
            event.kind = FileStoreEvent::Moved;
            event.confId = confId;
            event.item = *item;
            event.oldParentId = parentId;
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("move refused"));
    Emit(event);
    return 0;
}

int LoopbackFileStore::Delete(uint32_t confId, uint32_t user, const QString &id)
{
    int refusal = 0;
    FileStoreEvent event;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        const FileStoreItem *item = Find(store, id);
        if (!item)
            refusal = FileStore::RefusedNotFound;
        else if (item->owner != user)
            refusal = FileStore::RefusedNotOwner;
        else if (std::any_of(store.items.begin(), store.items.end(),
                             [&](const FileStoreItem &i) { return i.parentId == id; }))
            refusal = FileStore::RefusedFolderNotEmpty;
        else {
            event.kind = FileStoreEvent::Removed;
            event.confId = confId;
            // Copied before the erase below, since item points at the element that goes.
            event.item = *item;
            // For a folder neither path exists, and both removals then do nothing.
            QFile::remove(FilePath(confId, id));
            QDir(PictureDir(confId, id)).removeRecursively();
            store.items.erase(store.items.begin() + (item - store.items.data()));
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("delete refused"));
    Emit(event);
    return 0;
}

// Reserves an id and creates the file, but the item stays out of the listing until EndUpload. The
// stated size is fixed here: later data may not pass it, and the upload ends well only when it is
// reached exactly.
int LoopbackFileStore::BeginUpload(uint32_t confId, uint32_t user, const QString &parentId,
                                   const QString &name, uint32_t size, bool convert,
                                   QString *id)
{
    int refusal = 0;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        if (!IsName(name))
            refusal = FileStore::RefusedBadName;
        else if (size > kMaxFileBytes)
            refusal = FileStore::RefusedTooLarge;
        else if (!IsFolder(store, parentId))
            refusal = FileStore::RefusedNotAFolder;
        else if (!QDir().mkpath(QStringLiteral("%1/%2").arg(m_folder).arg(confId)))
            refusal = FileStore::RefusedNoStore;
        else {
            Upload upload;
            upload.item.id = NewId();
            upload.item.type = FileStore::File;
            upload.item.parentId = parentId;
            upload.item.owner = user;
            upload.item.name = name;
            upload.item.size = size;
            upload.convert = convert;
            QFile file(FilePath(confId, upload.item.id));
            // Creating the file now means that an upload of 0 bytes, which needs no AppendUpload,
            // still has a file to read. A failure here leaves no upload entry behind.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                refusal = FileStore::RefusedNoStore;
            else {
                if (id)
                    *id = upload.item.id;
                store.uploads.emplace(upload.item.id, upload);
            }
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("upload refused"));
    return 0;
}

// Pieces must follow each other without gaps or repeats, because the file is opened for appending
// and the offset serves as a check alone. With size 10 and 6 bytes received, 4 bytes at offset 6
// are taken; 5 bytes there would make 11 and are refused. The sum is formed in 64 bits so that it
// cannot wrap.
int LoopbackFileStore::AppendUpload(uint32_t confId, uint32_t user, const QString &id,
                                    uint32_t offset, const QByteArray &bytes)
{
    int refusal = 0;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        const auto it = store.uploads.find(id);
        if (it == store.uploads.end() || it->second.item.owner != user)
            refusal = FileStore::RefusedNotFound;
        else if (offset != it->second.received
                 || uint64_t(offset) + uint64_t(bytes.size()) > it->second.item.size)
            refusal = FileStore::RefusedTooLarge;
        else {
            QFile file(FilePath(confId, id));
            if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
                refusal = FileStore::RefusedNoStore;
            else
                it->second.received += uint32_t(bytes.size());
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("upload data refused"));
    return 0;
}

// Turns a complete upload into an item. The parent is checked once more, because the folder may
// have been deleted since BeginUpload: Delete looks at items and does not count uploads under way.
int LoopbackFileStore::EndUpload(uint32_t confId, uint32_t user, const QString &id)
{
    int refusal = 0;
    FileStoreEvent event;
    bool convert = false;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        const auto it = store.uploads.find(id);
        if (it == store.uploads.end() || it->second.item.owner != user)
            refusal = FileStore::RefusedNotFound;
        else if (it->second.received != it->second.item.size)
            refusal = FileStore::RefusedTooLarge;
        else if (!IsFolder(store, it->second.item.parentId))
            refusal = FileStore::RefusedNotAFolder;
        // A refusal ends the owner's upload and removes its file, so the client has to begin
        // again. A request from another user leaves the upload untouched.
        if (refusal && it != store.uploads.end() && it->second.item.owner == user) {
            QFile::remove(FilePath(confId, id));
            store.uploads.erase(it);
        } else if (!refusal) {
            store.items.push_back(it->second.item);
            event.kind = FileStoreEvent::Added;
            event.confId = confId;
            event.item = it->second.item;
            // Taken out before the erase below ends the entry's life.
            convert = it->second.convert;
            store.uploads.erase(it);
        }
    }
    if (refusal)
        return Refuse(confId, user, refusal, QStringLiteral("upload not complete"));
    // The new item is announced before the notices that speak of it, and the queued notice goes
    // out before the thread starts, so it precedes those that Convert sends.
    Emit(event);
    Notify(confId, user, FileStore::NoticeUploadDone, 0, event.item.name);
    if (convert) {
        Notify(confId, user, FileStore::NoticeConversion, FileStore::ConvertQueued,
               event.item.name);
        std::lock_guard lock(m_mutex);
        // A thread of Qt's own: a converter may use objects that start timers (text layout).
        m_conversions.emplace_back(QThread::create([this, confId, user, item = event.item] {
            Convert(confId, user, item);
        }));
        // Started while the lock is still held. Otherwise JoinConversions could take the thread
        // before its start, and wait returns at once for a thread that is not running.
        m_conversions.back()->start();
    }
    return 0;
}

// Works for uploads under way; once EndUpload has made an item of it, the id is refused here and
// Delete has to be used.
int LoopbackFileStore::CancelUpload(uint32_t confId, uint32_t user, const QString &id)
{
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        const auto it = store.uploads.find(id);
        if (it != store.uploads.end() && it->second.item.owner == user) {
            QFile::remove(FilePath(confId, id));
            store.uploads.erase(it);
            return 0;
        }
    }
    return Refuse(confId, user, FileStore::RefusedNotFound, QStringLiteral("no such upload"));
}

// Page 0 is the file itself, and 1 to pageCount are its page pictures. pageCount stays 0 until
// Convert has finished, so pictures still being made cannot be read. There is no owner check: user
// serves to address the refusal.
int LoopbackFileStore::Read(uint32_t confId, uint32_t user, const QString &id, uint16_t page,
                            uint32_t offset, uint32_t max, QByteArray *bytes, uint32_t *total)
{
    // Stays empty when the item or page does not exist. The lock covers the lookup alone, and the
    // disk is read without it.
    QString path;
    {
        std::lock_guard lock(m_mutex);
        Store &store = m_stores[confId];
        const FileStoreItem *item = Find(store, id);
        if (item && item->type == FileStore::File && page <= item->pageCount)
            path = page == 0 ? FilePath(confId, id)
                             : QStringLiteral("%1/%2.png").arg(PictureDir(confId, id)).arg(page);
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Refuse(confId, user, FileStore::RefusedNotFound, QStringLiteral("nothing to read"));
    const qint64 size = file.size();
    *total = uint32_t(std::min<qint64>(size, kMaxFileBytes));
    // An offset past the end is no error: the caller gets no bytes, and the total tells it why.
    if (offset > *total) {
        bytes->clear();
        return 0;
    }
    // The read stops at the total: with 100 bytes, offset 90 and max 64, it returns 10.
    file.seek(offset);
    *bytes = file.read(std::min<qint64>(max, *total - offset));
    return 0;
}

std::vector<FileStoreItem> LoopbackFileStore::Items(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    // Uses find because operator[] would add an empty store for an unknown conference.
    const auto it = m_stores.find(confId);
    if (it == m_stores.end())
        return {};
    // Folders before what they hold: a moved folder may stand after its children.
    std::vector<FileStoreItem> ordered;
    std::vector<bool> placed(it->second.items.size(), false);
    const auto isPlaced = [&](const QString &id) {
        if (id == kRoot)
            return true;
        return std::any_of(ordered.begin(), ordered.end(),
                           [&](const FileStoreItem &i) { return i.id == id; });
    };
    // Passes are repeated until one places nothing. For a child stored before its folder, the
    // first pass places the folder, the second the child, and the third ends the loop. An item
    // whose parents do not lead to the root is left out.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < it->second.items.size(); ++i) {
            if (!placed[i] && isPlaced(it->second.items[i].parentId)) {
                ordered.push_back(it->second.items[i]);
                placed[i] = true;
                progress = true;
            }
        }
    }
    return ordered;
}

// Runs on a thread started by EndUpload and works on its own copy of the item, as the stored one
// may be renamed, moved or deleted meanwhile.
void LoopbackFileStore::Convert(uint32_t confId, uint32_t user, FileStoreItem item)
{
    Converter converter;
    QString file;
    QString dir;
    {
        std::lock_guard lock(m_mutex);
        // Converter and paths are copied so that the lock is free during the rendering, which
        // would otherwise hold up the whole store.
        converter = m_converter;
        file = FilePath(confId, item.id);
        dir = PictureDir(confId, item.id);
    }
    if (!converter) {
        Notify(confId, user, FileStore::NoticeConversion, FileStore::ConvertFailed,
               QStringLiteral("this store converts no documents"));
        return;
    }
    Notify(confId, user, FileStore::NoticeConversion, FileStore::ConvertOpening, item.name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // The converter writes the pictures into dir and returns the number of pages; 0 or less is a
    // failure. Its callback sends the progress as a notice, for example 3 / 12.
    const int pages = converter(file, item.name, dir, [&](int page, int count) {
        Notify(confId, user, FileStore::NoticeConversion, FileStore::ConvertRendering,
               QStringLiteral("%1 / %2").arg(page).arg(count));
    });
    if (pages <= 0) {
        QDir(dir).removeRecursively();
        // A converter reports a missing document as the negative of ConvertNoDocument; 0 and other
        // negative values become ConvertFailed.
        const uint32_t status = pages == -int(FileStore::ConvertNoDocument)
                                    ? FileStore::ConvertNoDocument
                                    : FileStore::ConvertFailed;
        Notify(confId, user, FileStore::NoticeConversion, status, item.name);
        return;
    }
    Notify(confId, user, FileStore::NoticeConversion, FileStore::ConvertStoring, item.name);
    FileStoreEvent event;
    {
        std::lock_guard lock(m_mutex);
        // Looked up again by id, since items may have been added or erased while the lock was
        // free.
        FileStoreItem *stored = Find(m_stores[confId], item.id);
        if (!stored) {
            // Deleted while it was converted.
            QDir(dir).removeRecursively();
            return;
        }
        // Limited before the cast: 70000 pages are stored as 65535, where the cast alone would
        // give 4464.
        stored->pageCount = uint16_t(std::min(pages, 0xFFFF));
        event.item = *stored;
    }
    event.confId = confId;
    // One item goes out in two events, first with its page count and then as converted. The user
    // is filled in for the second.
    event.kind = FileStoreEvent::Pages;
    Emit(event);
    event.kind = FileStoreEvent::Converted;
    event.user = user;
    Emit(event);
    Notify(confId, user, FileStore::NoticeConversion, FileStore::ConvertDone, item.name);
}
