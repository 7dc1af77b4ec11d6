#pragma once

#include "interfaces/IDocShareSub.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One folder or file of the network-disk listing, ids widened to their 16-unit form and texts
// in UTF-16 (at most FileStore::kMaxTextUnits characters each).
struct FileListingEntry
{
    QString id;
    std::uint8_t type = 0;
    std::uint16_t pageCount = 0;
    std::uint16_t valueG = 0;
    QString parentId;
    std::uint8_t convertFlag = 0;
    std::uint16_t valueE = 0;
    std::uint16_t valueF = 0;
    std::uint32_t valueA = 0;
    QString name;
    QString path;
    std::uint32_t owner = 0;
};

// Reads the network-disk listing that the file store reports as one block: entries of a
// FileStore::ListingHead, the name and the path, packed without padding. Texts are in the
// process-wide text mode.
class FileListing
{
public:
    enum class Outcome {
        Complete,       // every byte belonged to an entry
        Truncated,      // a head was cut short at the end: the entries before it count
        Refused,        // an entry's texts ran past the block: nothing of it counts
    };

    struct Result
    {
        Outcome outcome = Outcome::Complete;
        std::vector<FileListingEntry> entries;
        // Entries left out because an id was not a store id.
        int badIds = 0;
        // The page count of the pending-share document, when the listing holds it.
        std::optional<std::uint16_t> pendingSharePages;
    };

    // `uploadId`: the file being uploaded, left out while its placeholder stands in the tree
    // (empty: none); `pendingShareId`: the converted document waiting to be shared (empty:
    // none).
    static Result Parse(const QByteArray &block, const QString &uploadId = {},
                        const QString &pendingShareId = {});

    // Whether a text is a store id: FileStore::kIdUnits ASCII letters and digits, so that it
    // can name a file of the picture folder without leaving it.
    static bool IsStoreId(const QString &id);
    // The language text that tells why the store refused a request (a FileStore::Refusal;
    // any other status gets the text of an unreachable store).
    static int RefusalTextId(std::uint32_t status);
    // The 16 single-byte characters of a listing field widened to one code unit each.
    static QString WidenId(const char *field);
};
