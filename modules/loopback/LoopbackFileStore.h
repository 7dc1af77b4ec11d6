#pragma once

#include <QByteArray>
#include <QString>

class QThread;

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// One folder or file of a conference's file store.
struct FileStoreItem
{
    QString id;             // 16 letters and digits
    uint8_t type = 2;       // 1 folder, 2 file
    QString parentId;
    uint32_t owner = 0;     // user id of who put it there
    QString name;
    uint16_t pageCount = 0; // pictures made by the conversion
    uint32_t size = 0;      // bytes of a file
};

// A listing of items as it travels (u32 count, then each item's fields); decoding checks every
// length and refuses an item whose ids are not store ids.
QByteArray EncodeFileStoreItems(const std::vector<FileStoreItem> &items);
std::optional<std::vector<FileStoreItem>> DecodeFileStoreItems(const QByteArray &payload);

// The network-disk listing of these items (FileStore::ListingHead, name, no path), texts in
// the text mode (1 UTF-8, 2 GBK), each cut to the 255 bytes its length can say without
// splitting a character.
QByteArray EncodeFileListing(const std::vector<FileStoreItem> &items, uint32_t textMode);

// What changed in a conference's store, for every client of the conference (a notice for one
// user only). It travels as the payload of the FsEvent frame.
struct FileStoreEvent
{
    enum Kind : uint8_t { Added = 0, Removed = 1, Renamed = 2, Moved = 3, Pages = 4,
                          Converted = 5, Notice = 6 };

    Kind kind = Added;
    uint32_t confId = 0;
    FileStoreItem item;         // Added, Converted: the item; Removed, Renamed, Pages: its id
    QString oldParentId;        // Moved (item.parentId is the new parent)
    uint32_t user = 0;          // Notice, Converted: the user it is for
    uint32_t notice = 0;        // Notice: a FileStore::Notice
    uint32_t status = 0;
    QString text;

    QByteArray Encode() const;
    static std::optional<FileStoreEvent> Decode(const QByteArray &payload);
};

// The file stores of the loopback service's conferences. Each conference has its own tree of
// folders under the root id; the files' bytes and the pictures of converted documents are
// kept in a folder of the service's own, removed with the store. Only the participant who put
// an item there renames, moves or deletes it. Thread-safe; every change is reported to the
// listener (on the calling thread, or on the conversion's thread), refusals as a notice to
// the one who asked.
class LoopbackFileStore
{
public:
    // Renders a document into one picture per page ("<dir>/<n>.png", n from 1); calls
    // progress(page, count) as it goes. The page count, or a negative FileStore status
    // (ConvertFailed, ConvertNoDocument).
    using Converter = std::function<int(const QString &file, const QString &name,
                                        const QString &dir,
                                        const std::function<void(int, int)> &progress)>;
    using Listener = std::function<void(const FileStoreEvent &)>;

    static constexpr uint32_t kMaxFileBytes = 64u << 20;
    static constexpr int kMaxNameLength = 255;

    LoopbackFileStore();
    ~LoopbackFileStore();
    LoopbackFileStore(const LoopbackFileStore &) = delete;
    LoopbackFileStore &operator=(const LoopbackFileStore &) = delete;

    void SetListener(Listener listener);
    void SetConverter(Converter converter);
    // Empties every store and removes their files (waits for conversions).
    void Clear();
    // The folder the files are kept in; the default is LoopbackFiles/<process id> under the
    // data directory ($XDG_DATA_HOME, else ~/.local/share, + /MorvantiData).
    void SetFolder(const QString &folder);
    QString Folder() const;

    // Each returns 0 or a FileStore::Refusal (also sent to `user` as a notice).
    int NewFolder(uint32_t confId, uint32_t user, const QString &parentId, const QString &name,
                  QString *id = nullptr);
    int Rename(uint32_t confId, uint32_t user, const QString &id, const QString &name);
    int Move(uint32_t confId, uint32_t user, const QString &id, const QString &parentId,
             const QString &newParentId);
    int Delete(uint32_t confId, uint32_t user, const QString &id);
    // An upload: begun with the file's name and size, filled in order, then ended (the file
    // appears; with `convert` its conversion starts) or cancelled.
    int BeginUpload(uint32_t confId, uint32_t user, const QString &parentId, const QString &name,
                    uint32_t size, bool convert, QString *id);
    int AppendUpload(uint32_t confId, uint32_t user, const QString &id, uint32_t offset,
                     const QByteArray &bytes);
    int EndUpload(uint32_t confId, uint32_t user, const QString &id);
    int CancelUpload(uint32_t confId, uint32_t user, const QString &id);
    // Up to `max` bytes from `offset` of a file (page 0) or of its page picture (1..count);
    // `total` the whole size.
    int Read(uint32_t confId, uint32_t user, const QString &id, uint16_t page, uint32_t offset,
             uint32_t max, QByteArray *bytes, uint32_t *total);
    // Folders before their children, in the order they were added.
    std::vector<FileStoreItem> Items(uint32_t confId) const;

private:
    struct Upload
    {
        FileStoreItem item;
        bool convert = false;
        uint32_t received = 0;
    };
    struct Store
    {
        std::vector<FileStoreItem> items;   // in the order added
        std::map<QString, Upload> uploads;
    };

    int Refuse(uint32_t confId, uint32_t user, int refusal, const QString &what);
    void Emit(const FileStoreEvent &event);
    void Notify(uint32_t confId, uint32_t user, uint32_t notice, uint32_t status,
                const QString &text);
    FileStoreItem *Find(Store &store, const QString &id);
    bool IsFolder(Store &store, const QString &id);
    QString NewId();
    QString FilePath(uint32_t confId, const QString &id) const;
    QString PictureDir(uint32_t confId, const QString &id) const;
    void Convert(uint32_t confId, uint32_t user, FileStoreItem item);
    void JoinConversions();

    mutable std::mutex m_mutex;
    std::map<uint32_t, Store> m_stores;
    QString m_folder;
    Listener m_listener;
    Converter m_converter;
    std::mutex m_listenerMutex;
    std::vector<std::unique_ptr<QThread>> m_conversions;
    uint64_t m_counter = 0;
};
