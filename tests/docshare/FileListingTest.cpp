/*
 * Builds listing blocks by hand and checks what FileListing::Parse makes of them: the fields, the
 * outcome, the entries left out and the count of bad ids. Entry writes a raw ListingHead with the
 * name and path behind it, and a block is such records end to end. Texts are encoded in the active
 * text mode, a static setting, so the fixture sets UTF-8 before its tests and puts the old mode
 * back afterwards; a GBK test must switch before it builds its block. The last test takes its
 * block from EncodeFileListing, which holds writer and reader to one format.
 */
#include "docshare/FileListing.h"

#include "foundation/TextConvert.h"

#include "LoopbackFileStore.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// id and parent must each point at kIdUnits bytes or more, since Entry copies that many without
// looking for a terminator; this is also how an id with a NUL inside reaches the block.
struct Item
{
    const char *id;
    const char *parent;
    std::uint8_t type;
    QString name;
    std::uint16_t pages = 0;
    std::uint32_t owner = 7;
};

// Returns one record: head, name, path, with nothing between them. A nameLengthOverride of 0 or
// more goes into the head in place of the real size while the text stays as it is, so the head can
// claim more than there is; -1 keeps the real size.
QByteArray Entry(const Item &item, int nameLengthOverride = -1)
{
    FileStore::ListingHead head{};
    std::memcpy(head.id, item.id, FileStore::kIdUnits);
    std::memcpy(head.parentId, item.parent, FileStore::kIdUnits);
    head.type = item.type;
    head.pageCount = item.pages;
    head.valueG = 3;
    head.convertFlag = 0;
    head.valueE = 5;
    head.valueF = 6;
    head.valueA = 0x01020304;
    const QByteArray name = CTextConvert::ToMultiByte(item.name);
    const QByteArray path = "/d";
    // Both lengths are single bytes that count encoded bytes, not characters: 资料 is 6 in UTF-8 and
    // 4 in GBK. More than 255 would wrap in the cast, so names given here must be short.
    head.nameLength = std::uint8_t(nameLengthOverride >= 0 ? nameLengthOverride : name.size());
    head.pathLength = std::uint8_t(path.size());
    head.owner = item.owner;
    // The struct's memory goes into the block as it is, so its layout and its 52 bytes are part of
    // the format.
    QByteArray bytes(reinterpret_cast<const char *>(&head), sizeof head);
    return bytes + name + path;
}

const char *const kRoot = "0000000000000000";
const char *const kFolder = "F000000000000001";
const char *const kFileA = "a000000000000002";
const char *const kFileB = "B000000000000003";

class FileListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before it is changed, so that TearDown can restore it for later tests in the same
        // process, also after a test that switched to GBK.
        m_mode = CTextConvert::TextModeValue();
        CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
    }
    void TearDown() override { CTextConvert::SetTextModeValue(m_mode); }

private:
    int m_mode = 0;
};

QStringList Names(const FileListing::Result &result)
{
    QStringList names;
    for (const FileListingEntry &e : result.entries)
        names << e.name;
    return names;
}

} // namespace

TEST_F(FileListingTest, ReadsEveryFieldOfEachEntryInOrder)
{
    const QByteArray block = Entry({kFolder, kRoot, FileStore::Folder, QStringLiteral("资料")})
                             + Entry({kFileA, kFolder, FileStore::File, QStringLiteral("a.pdf"), 5, 9});
    const FileListing::Result result = FileListing::Parse(block);
    EXPECT_EQ(result.outcome, FileListing::Outcome::Complete);
    ASSERT_EQ(result.entries.size(), 2u);
    const FileListingEntry &file = result.entries[1];
    EXPECT_EQ(file.id, QString::fromLatin1(kFileA));
    EXPECT_EQ(file.parentId, QString::fromLatin1(kFolder));
    EXPECT_EQ(file.type, FileStore::File);
    EXPECT_EQ(file.pageCount, 5);
    EXPECT_EQ(file.valueG, 3);
    EXPECT_EQ(file.valueE, 5);
    EXPECT_EQ(file.valueF, 6);
    EXPECT_EQ(file.valueA, 0x01020304u);
    EXPECT_EQ(file.owner, 9u);
    EXPECT_EQ(file.name, QStringLiteral("a.pdf"));
    EXPECT_EQ(file.path, QStringLiteral("/d"));
    EXPECT_EQ(result.entries[0].name, QStringLiteral("资料"));
    EXPECT_EQ(result.entries[0].id.size(), 16);
}

TEST_F(FileListingTest, CutsShortRefusesAndLeavesOutAsTheBlockDemands)
{
    // Each record is 52 + 1 + 2 = 55 bytes. left(30) ends inside the third head: Truncated, and
    // both records before it are kept. One byte less in the last record leaves 2 text bytes where
    // its head claims 3: Refused, and even the whole folder record before it is dropped.
    const QByteArray folder = Entry({kFolder, kRoot, FileStore::Folder, QStringLiteral("f")});
    const QByteArray fileA = Entry({kFileA, kFolder, FileStore::File, QStringLiteral("a")});
    const QByteArray fileB = Entry({kFileB, kFolder, FileStore::File, QStringLiteral("b")});
    struct Case
    {
        const char *what;
        QByteArray block;
        FileListing::Outcome outcome;
        QStringList names;
        int badIds;
    };
    // The length of 200 plus the 2-byte path claims 202 bytes where 58 follow the head. A bad id
    // is milder: that record is dropped and counted, and the next one is still read. The literals
    // are split after \0 and \xe9 because the digits behind would otherwise join the escape.
    const Case cases[] = {
        {"empty block", QByteArray(), FileListing::Outcome::Complete, {}, 0},
        {"last head cut short", folder + fileA + fileB.left(30),
         FileListing::Outcome::Truncated, {"f", "a"}, 0},
        {"a lone byte after the entries", folder + QByteArray(1, 'x'),
         FileListing::Outcome::Truncated, {"f"}, 0},
        {"texts of the last entry cut short", folder + fileA.left(fileA.size() - 1),
         FileListing::Outcome::Refused, {}, 0},
        {"a name length past the block", folder
             + Entry({kFileA, kFolder, FileStore::File, QStringLiteral("a")}, 200) + fileB,
         FileListing::Outcome::Refused, {}, 0},
        {"id with a slash", Entry({"../0000000000000", kRoot, FileStore::File, QStringLiteral("x")}) + fileA,
         FileListing::Outcome::Complete, {"a"}, 1},
        {"id with dots", Entry({"a..0000000000000", kRoot, FileStore::File, QStringLiteral("x")}),
         FileListing::Outcome::Complete, {}, 1},
        {"id with a NUL", Entry({"abc\0" "000000000000", kRoot, FileStore::File, QStringLiteral("x")}),
         FileListing::Outcome::Complete, {}, 1},
        {"id with a non-ASCII byte", Entry({"ab\xe9" "0000000000000", kRoot, FileStore::File, QStringLiteral("x")}),
         FileListing::Outcome::Complete, {}, 1},
        {"parent id with a backslash", Entry({kFileA, "\\000000000000000", FileStore::File, QStringLiteral("x")}),
         FileListing::Outcome::Complete, {}, 1},
    };
    for (const Case &c : cases) {
        const FileListing::Result result = FileListing::Parse(c.block);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(Names(result), c.names) << c.what;
        EXPECT_EQ(result.badIds, c.badIds) << c.what;
    }
}

TEST_F(FileListingTest, LeavesOutTheUploadingFileAndFindsThePendingShare)
{
    const QByteArray block = Entry({kFileA, kRoot, FileStore::File, QStringLiteral("a"), 4})
                             + Entry({kFileB, kRoot, FileStore::File, QStringLiteral("b"), 12});
    const QString a = QString::fromLatin1(kFileA);
    const QString b = QString::fromLatin1(kFileB);

    // An uploading id takes its entry out of the result. A pending id leaves the list whole and
    // hands back that entry's page count, here 12; an id that is not in the block leaves
    // pendingSharePages empty, so test it before reading it.
    const FileListing::Result uploading = FileListing::Parse(block, a);
    EXPECT_EQ(Names(uploading), QStringList{QStringLiteral("b")});
    EXPECT_FALSE(uploading.pendingSharePages);

    const FileListing::Result pending = FileListing::Parse(block, {}, b);
    EXPECT_EQ(Names(pending), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_TRUE(pending.pendingSharePages);
    EXPECT_EQ(*pending.pendingSharePages, 12);

    EXPECT_FALSE(FileListing::Parse(block, {}, QStringLiteral("C000000000000009")).pendingSharePages);
}

TEST_F(FileListingTest, ReadsTextsInTheActiveTextMode)
{
    CTextConvert::SetTextModeValue(CTextConvert::ModeGbk);
    const QByteArray block = Entry({kFileA, kRoot, FileStore::File, QStringLiteral("文档")});
    EXPECT_EQ(block.size(), 52 + 4 + 2) << "two GBK characters take four bytes";
    const FileListing::Result result = FileListing::Parse(block);
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].name, QStringLiteral("文档"));
}

TEST(FileListingIdTest, OnlySixteenLettersAndDigitsAreStoreIds)
{
    EXPECT_TRUE(FileListing::IsStoreId(QStringLiteral("0000000000000000")));
    EXPECT_TRUE(FileListing::IsStoreId(QStringLiteral("abcXYZ0123456789")));
    // The first three fail on length (0, 3 and 17). The others are 16 long and fail on a character
    // that is neither a letter nor a digit.
    for (const char *bad : {"", "abc", "0000000000000000a", "..00000000000000",
                            "00000000/0000000", "000000000000000 ", "00000000000000-0"})
        EXPECT_FALSE(FileListing::IsStoreId(QString::fromLatin1(bad))) << bad;
    // é is a letter in Unicode and the string is 16 units long, so it fails just for lying outside
    // ASCII.
    EXPECT_FALSE(FileListing::IsStoreId(QStringLiteral("000000000000000é")));
}

// The store's listing, as the document-sharing stand-in writes it, reads back here; long
// names are cut at a character, never inside one.
TEST_F(FileListingTest, ReadsTheStoresListingInEitherTextMode)
{
    const std::vector<FileStoreItem> items{
        {QString::fromLatin1(kFolder), FileStore::Folder, QString::fromLatin1(kRoot), 8,
         QStringLiteral("资料"), 0, 0},
        {QString::fromLatin1(kFileA), FileStore::File, QString::fromLatin1(kFolder), 16,
         QString(150, QChar(u'文')), 5, 1234},
    };
    struct Case
    {
        int mode;
        // Characters left of the 150 once the name fits a one-byte length. UTF-8 takes 3 bytes
        // each, 85 * 3 = 255; GBK takes 2, 127 * 2 = 254, and the one byte to spare cannot hold
        // half a character.
        qsizetype longName;
    };
    for (const Case c : {Case{CTextConvert::ModeUtf8, 85}, Case{CTextConvert::ModeGbk, 127}}) {
        CTextConvert::SetTextModeValue(c.mode);
        const FileListing::Result result =
            FileListing::Parse(EncodeFileListing(items, uint32_t(c.mode)));
        EXPECT_EQ(result.outcome, FileListing::Outcome::Complete) << c.mode;
        ASSERT_EQ(result.entries.size(), 2u) << c.mode;
        EXPECT_EQ(result.entries[0].name, QStringLiteral("资料")) << c.mode;
        EXPECT_EQ(result.entries[0].type, FileStore::Folder);
        EXPECT_EQ(result.entries[1].name, QString(c.longName, QChar(u'文'))) << c.mode;
        EXPECT_EQ(result.entries[1].parentId, QString::fromLatin1(kFolder));
        EXPECT_EQ(result.entries[1].owner, 16u);
        EXPECT_EQ(result.entries[1].pageCount, 5);
        EXPECT_EQ(result.entries[1].valueA, 1234u);
    }
}
