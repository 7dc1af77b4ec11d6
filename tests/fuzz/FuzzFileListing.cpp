#include "docshare/FileListing.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A file-store listing of any bytes: the parser reads only within the block, refuses a block
// whose texts run past it whole, and every entry it keeps names a store id with texts within
// their bounds. The first byte picks the ids of the upload in progress and of the document
// waiting to be shared among those of the listing, so that both paths are taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray block(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const FileListing::Result first = FileListing::Parse(block);
    QString uploadId;
    QString pendingId;
    if (!first.entries.empty()) {
        const std::size_t n = first.entries.size();
        uploadId = (data[0] & 1) ? first.entries[(data[0] >> 1) % n].id : QString();
        pendingId = first.entries[(data[0] >> 4) % n].id;
    }
    const FileListing::Result result = FileListing::Parse(block, uploadId, pendingId);

    if (result.outcome == FileListing::Outcome::Refused && !result.entries.empty())
        std::abort();
    if (result.entries.size() > first.entries.size())
        std::abort();
    for (const FileListingEntry &entry : result.entries) {
        if (!FileListing::IsStoreId(entry.id) || !FileListing::IsStoreId(entry.parentId))
            std::abort();
        if (entry.name.size() > qsizetype(FileStore::kMaxTextUnits)
            || entry.path.size() > qsizetype(FileStore::kMaxTextUnits))
            std::abort();
        if (!uploadId.isEmpty() && entry.id == uploadId)
            std::abort();
    }
    return 0;
}
