#pragma once

#include <cstddef>
#include <cstdint>

// The conference's shared file store as the document-sharing library offers it: folders and
// files that participants put there, named by file ids.
//
// A file id is 16 UTF-16 code units (32 bytes, no terminator), compared unit by unit. Every
// id the store hands out is made of ASCII letters and digits only; in the network-disk
// listing it travels as 16 single-byte characters, each widened to one code unit.
namespace FileStore {

constexpr std::size_t kIdUnits = 16;
// The id of the store's root folder: an item whose parent id is this hangs under the root.
constexpr char16_t kRootId[kIdUnits + 1] = u"0000000000000000";
// Names and paths are cut to this many characters wherever they are copied into a record.
constexpr std::size_t kMaxTextUnits = 255;

enum ItemType : std::uint8_t { Folder = 1, File = 2 };

// Upload modes (IDocShareSub::Upload).
enum UploadMode : std::uint32_t {
    UploadPlain = 0,
    UploadConvert = 4,      // the store converts the document into page pictures
};

// Kinds of the document-layer messages the library reports about the file store
// (IZNDataHandleMsg::OnDocLayerMessage code); the status and the text go with them.
enum Notice : std::uint32_t {
    NoticeProgress = 0,         // an upload started or runs: text the progress
    NoticeProgressText = 1,     // text of the running upload's progress
    NoticeUploadDone = 2,
    NoticeUploadCancelled = 3,  // status 1: ask the user before cancelling
    NoticeUploadFailed = 4,
    NoticeMessage = 7,          // a text to show at once (a refusal of the store)
    NoticeConversion = 8,       // status a ConversionStatus, text what it is doing
    NoticeCancelQuestion = 10,
};

// Statuses of NoticeConversion.
enum ConversionStatus : std::uint32_t {
    ConvertQueued = 0,
    ConvertOpening = 1,
    ConvertRendering = 2,       // text: "page n / count"
    ConvertStoring = 3,
    ConvertDone = 4,
    ConvertFailed = 6,
    ConvertError = 8,
    ConvertNoDocument = 9,
};

// Statuses of NoticeMessage: why the store refused a request (the text says it in English for
// the log; the client shows its own language text for the status).
enum Refusal : std::uint32_t {
    RefusedNotFound = 1,        // no such item (or upload) in the store
    RefusedNotOwner = 2,        // only the participant who put an item there changes it
    RefusedBadName = 3,         // empty, too long, or with "/" or "\\"
    RefusedFolderNotEmpty = 4,
    RefusedIntoItself = 5,      // a folder into itself or one of its descendants
    RefusedTooLarge = 6,
    RefusedLocalFile = 7,       // the local file cannot be read or written
    RefusedNoStore = 8,         // not logged in to the conference's documents
    RefusedNotAFolder = 9,      // a file named as the folder to put something in
};

#pragma pack(push, 1)
// The fixed head of one entry of the network-disk listing; the name and then the path follow
// it (lengths in bytes, text in the active 8-bit encoding), and the next entry follows those.
// Integers are little-endian.
struct ListingHead
{
    char id[kIdUnits];
    std::uint8_t type;              // ItemType
    std::uint16_t pageCount;
    std::uint16_t valueG;
    char parentId[kIdUnits];
    std::uint8_t convertFlag;
    std::uint16_t valueE;
    std::uint16_t valueF;
    std::uint32_t valueA;
    std::uint8_t nameLength;
    std::uint8_t pathLength;
    std::uint32_t owner;            // user id of the participant who put the item there
};

// What the client hands to IDocShareSub::Open: the item as the listing described it.
struct OpenRecord
{
    char16_t id[kIdUnits];
    std::uint32_t valueA;
    std::uint8_t convertFlag;
    char16_t name[kMaxTextUnits + 1];   // NUL-terminated
    char16_t path[kMaxTextUnits + 1];   // NUL-terminated
    std::uint16_t valueE;
    std::uint16_t valueF;
    std::uint16_t pageCount;
};
#pragma pack(pop)

static_assert(sizeof(ListingHead) == 52);
static_assert(offsetof(ListingHead, type) == 16);
static_assert(offsetof(ListingHead, pageCount) == 17);
static_assert(offsetof(ListingHead, valueG) == 19);
static_assert(offsetof(ListingHead, parentId) == 21);
static_assert(offsetof(ListingHead, convertFlag) == 37);
static_assert(offsetof(ListingHead, valueE) == 38);
static_assert(offsetof(ListingHead, valueF) == 40);
static_assert(offsetof(ListingHead, valueA) == 42);
static_assert(offsetof(ListingHead, nameLength) == 46);
static_assert(offsetof(ListingHead, pathLength) == 47);
static_assert(offsetof(ListingHead, owner) == 48);
static_assert(sizeof(OpenRecord) == 32 + 4 + 1 + 512 + 512 + 6);
static_assert(offsetof(OpenRecord, name) == 37);
static_assert(offsetof(OpenRecord, valueE) == 1061);

} // namespace FileStore

// What the file store reports, implemented by the client's file-store tree. The library calls
// it from its own threads; ids are FileStore::kIdUnits code units, texts NUL-terminated
// UTF-16, all valid only during the call. Operations keep their positions.
class IFileListHandle
{
public:
    // 0: an item was deleted (with its children).
    virtual void OnFileListItems(const char16_t *id) = 0;                               // 0
    // 1: an item was renamed.
    virtual void OnFileListResult3(const char16_t *id, const char16_t *name) = 0;       // 1
    // 2: an item moved from one folder to another (a folder keeps its children).
    virtual void OnFileListResult4(const char16_t *id, const char16_t *oldParentId,
                                   const char16_t *newParentId) = 0;                    // 2
    // 3: the whole listing in the network-disk format (null and 0: the store is empty).
    virtual void OnFileListResult5(const std::uint8_t *block, std::uint32_t length) = 0; // 3
    // 4: an item was added; `request` is the user id of who added it. A non-zero
    // convertFlag marks a document the store has just converted (not a new item).
    virtual void OnFileListResult1(const char16_t *id, std::uint32_t valueA,
                                   std::uint8_t type, const char16_t *parentId,
                                   std::uint8_t convertFlag, std::uint16_t pageCount,
                                   std::uint32_t valueE, std::uint32_t valueF,
                                   const char16_t *name, const char16_t *path,
                                   std::uint32_t request) = 0;                          // 4
    // 5: a file's page count changed.
    virtual void OnFileListResult6(const char16_t *id, std::uint16_t value) = 0;        // 5
    // 6: a document view was opened from the store (caption, view id).
    virtual void OnAddDocView(const char16_t *name, std::uint32_t viewId) = 0;          // 6
    // 7: a document view opened from the store was closed.
    virtual void OnRemoveDocView(std::uint32_t viewId, std::uint8_t flag) = 0;          // 7

protected:
    ~IFileListHandle() = default;
};

// The file-store side of the document sub-object (IDocShare::GetDocShareSub). Requests run on
// the caller's (UI) thread and return at once; the store's answers and every change made by
// anybody in the conference arrive through IFileListHandle, progress and refusals as
// document-layer messages (FileStore::Notice). Ids are FileStore::kIdUnits code units; texts
// and paths NUL-terminated UTF-16. Results: 0 sent, non-zero refused before sending (no
// store, a bad id or argument, a local file that cannot be read or written). Operations keep
// their positions; those named Slot + position have no use in this program.
class IDocShareSub
{
public:
    // 0: the receiver of the store's reports (null: none); asks for the listing.
    virtual void SetFileListHandle(IFileListHandle *handle) = 0;                        // 0
    virtual void Slot1() = 0;                                                           // 1
    // 2: copies the stored file `id` to `localPath` (a folder id is refused with a notice);
    // progress and the end arrive as notices.
    virtual int Download(const char16_t *id, const char16_t *localPath,
                         std::uint32_t flag) = 0;                                       // 2
    // 3: uploads a local file into a folder; mode a FileStore::UploadMode; flag 1 shares the
    // document when it is in the store (after its conversion when converting).
    virtual int Upload(const char16_t *folderId, const char16_t *localPath,
                       std::uint32_t mode, std::uint8_t flag, std::uint32_t reserved) = 0; // 3
    virtual void Slot4() = 0;                                                           // 4
    virtual void Slot5() = 0;                                                           // 5
    virtual int Rename(const char16_t *id, const char16_t *name) = 0;                   // 6
    // 7: deletes a file or an empty folder.
    virtual int Delete(const char16_t *id) = 0;                                         // 7
    // 8: moves an item (a folder with its children) from `parentId` into `newParentId`.
    virtual int Move(const char16_t *id, const char16_t *parentId,
                     const char16_t *newParentId) = 0;                                  // 8
    virtual int NewFolder(const char16_t *parentId, const char16_t *name) = 0;          // 9
    // 10: flag 0 opens the file as a shared document view; flag 1 fetches the pictures of a
    // converted document's pages into the picture folder (DocTemp of the data directory).
    virtual int Open(const FileStore::OpenRecord *record, std::uint32_t flag) = 0;      // 10
    virtual void Slot11() = 0;                                                          // 11
    // 12: asks for the whole listing again (answered by OnFileListResult5).
    virtual int Relist() = 0;                                                           // 12
    virtual void Slot13() = 0;                                                          // 13
    virtual void Slot14() = 0;                                                          // 14
    // 15: closes an open document view.
    virtual void CloseView(std::uint32_t viewId) = 0;                                   // 15
    // 16: stops the own upload or download that runs (nothing when none runs).
    virtual void StopTransfer() = 0;                                                    // 16
    virtual void Slot17() = 0;                                                          // 17
    // 18: the open view of a file, or 0.
    virtual std::uint32_t FindView(const char16_t *id) = 0;                             // 18
    // 19: the folder (with a trailing "/") that Open with flag 1 writes the page pictures
    // to, as "<folder><file id>_<page>.png"; set before the first Open.
    virtual void SetPictureFolder(const char16_t *folder) = 0;                          // 19

protected:
    ~IDocShareSub() = default;
};
