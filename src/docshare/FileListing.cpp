/*
 * Turns the store's packed byte block into a list of entries, checking lengths before reading
 * texts and ids before accepting an entry. Parse walks the block head by head, using WidenId for
 * the ids and Text for the name and path, then filters with IsStoreId. A cut head keeps what came
 * before it, while lengths that overrun the block discard everything. No state is kept between
 * calls.
 */
#include "docshare/FileListing.h"

#include "foundation/Log.h"
#include "foundation/TextConvert.h"

#include <cstring>

namespace {

QString Text(const char *data, int length)
{
    // The limit is applied after conversion, so it counts UTF-16 units and not bytes of the
    // incoming text.
    QString text = CTextConvert::ToCString(QByteArray(data, length));
    if (text.size() > qsizetype(FileStore::kMaxTextUnits))
        text.truncate(qsizetype(FileStore::kMaxTextUnits));
    return text;
}

} // namespace

bool FileListing::IsStoreId(const QString &id)
{
    if (id.size() != qsizetype(FileStore::kIdUnits))
        return false;
    // Plain ASCII ranges are compared, so accented letters, dots, slashes and the zero characters
    // of a short, padded field all fail.
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z')
                           || (u >= u'A' && u <= u'Z');
        if (!alnum)
            return false;
    }
    return true;
}

int FileListing::RefusalTextId(std::uint32_t status)
{
    switch (status) {
    case FileStore::RefusedNotFound: return 10703;
    case FileStore::RefusedNotOwner: return 10706;
    case FileStore::RefusedBadName: return 10709;
    case FileStore::RefusedFolderNotEmpty: return 10712;
    case FileStore::RefusedIntoItself: return 10715;
    case FileStore::RefusedTooLarge: return 10718;
    case FileStore::RefusedLocalFile: return 10721;
    case FileStore::RefusedNotAFolder: return 10724;
    default: return 10700;
    }
}

QString FileListing::WidenId(const char *field)
{
    QString id(qsizetype(FileStore::kIdUnits), QChar());
    // Exactly kIdUnits bytes are read, with no terminator needed. The cast to unsigned char keeps
    // a byte such as 0xE9 at U+00E9 where char is signed.
    for (std::size_t i = 0; i < FileStore::kIdUnits; ++i)
        id[qsizetype(i)] = QChar(char16_t(static_cast<unsigned char>(field[i])));
    return id;
}

FileListing::Result FileListing::Parse(const QByteArray &block, const QString &uploadId,
                                       const QString &pendingShareId)
{
    QV_LOG_INFO("开始处理网盘文件列表数据");
    Result result;
    const char *data = block.constData();
    const qsizetype size = block.size();
    qsizetype pos = 0;
    constexpr qsizetype kHead = qsizetype(sizeof(FileStore::ListingHead));
    // An empty block skips the loop and counts as Complete with no entries.
    while (pos < size) {
        if (size - pos < kHead) {
            QV_LOG_WARN("file listing ends inside an entry head at byte %lld of %lld",
                        static_cast<long long>(pos), static_cast<long long>(size));
            result.outcome = Outcome::Truncated;
            break;
        }
        // Entries are packed without padding, so a head may start at any address; copying it
        // avoids a misaligned read.
        FileStore::ListingHead head;
        std::memcpy(&head, data + pos, sizeof head);
        // The first length is widened before adding, so the sum is formed in the wider type. With
        // 100 bytes left after the head, lengths of 60 and 50 give 110 and the block is refused.
        const qsizetype texts = qsizetype(head.nameLength) + head.pathLength;
        if (size - pos - kHead < texts) {
            QV_LOG_WARN("file listing refused: entry at byte %lld names %lld text bytes, %lld "
                        "left",
                        static_cast<long long>(pos), static_cast<long long>(texts),
                        static_cast<long long>(size - pos - kHead));
            // A fresh result is returned so that entries and counts gathered so far are dropped.
            Result refused;
            refused.outcome = Outcome::Refused;
            return refused;
        }
        FileListingEntry entry;
        entry.id = WidenId(head.id);
        entry.type = head.type;
        entry.pageCount = head.pageCount;
        entry.valueG = head.valueG;
        entry.parentId = WidenId(head.parentId);
        entry.convertFlag = head.convertFlag;
        entry.valueE = head.valueE;
        entry.valueF = head.valueF;
        entry.valueA = head.valueA;
        entry.owner = head.owner;
        entry.name = Text(data + pos + kHead, head.nameLength);
        entry.path = Text(data + pos + kHead + head.nameLength, head.pathLength);
        // The position moves on before the filters below, because their continue would otherwise
        // read the same entry again without end.
        pos += kHead + texts;

        if (!IsStoreId(entry.id) || !IsStoreId(entry.parentId)) {
            QV_LOG_WARN("file listing entry with a bad id left out");
            ++result.badIds;
            continue;
        }
        // The skipped upload is not counted as a bad id, and the outcome stays as it was.
        if (!uploadId.isEmpty() && entry.id == uploadId)
            continue;
        // The entry also stays in the list. If the id occurs twice, the later page count wins.
        if (!pendingShareId.isEmpty() && entry.id == pendingShareId)
            result.pendingSharePages = entry.pageCount;
        result.entries.push_back(std::move(entry));
    }
    QV_LOG_INFO("结束处理网盘文件列表数据");
    return result;
}
