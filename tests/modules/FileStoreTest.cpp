// The conferences' file store of the loopback service: the owner rule, the tree's moves, the
// chunked uploads, reading back, the conversion into page pictures and its statuses.
#include "DocPictures.h"
#include "LoopbackFileStore.h"

#include "interfaces/IDocShareSub.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t kConf = 10001;
// Folder and Put act as kOwner by default, so what they create belongs to this user and the same
// request made as kOther meets the owner rule.
constexpr uint32_t kOwner = 1000;
constexpr uint32_t kOther = 1008;
// The length is passed explicitly, so the conversion reads exactly kIdUnits units and does not
// look for a terminating zero.
const QString kRoot = QString::fromUtf16(FileStore::kRootId, FileStore::kIdUnits);

// Gives an empty array when the document cannot be opened. The caller asserts that it is not
// empty, so an absent file shows up as itself and not as a failed conversion.
QByteArray TestPdf()
{
    // Looked up beside the test program, so the working directory of the run does not matter.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test a store in a temporary folder and a log of every event the store's listener
// hears. Tests read the log through Events and Statuses, which work on copies taken under m_mutex,
// and build their trees with Folder and Put, which check each result on the way.
class FileStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store.SetFolder(m_dir.path());
        // Set before any request, so the log starts with the first event. The lock lets the
        // listener run on another thread while a test polls the log.
        m_store.SetListener([this](const FileStoreEvent &event) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        });
    }
    // Clears the store while the log still exists: m_mutex and m_events are declared after
    // m_store, so they are destroyed before it, and the listener writes to both.
    void TearDown() override { m_store.Clear(); }

    // Returns a copy, so a caller can loop over it without holding the lock while further events
    // come in.
    std::vector<FileStoreEvent> Events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // Notices for `user` of this kind, by status.
    std::vector<uint32_t> Statuses(uint32_t user, uint32_t notice)
    {
        // The order of arrival is kept, so back() is the latest status and the whole vector can be
        // compared with an expected sequence.
        std::vector<uint32_t> statuses;
        for (const FileStoreEvent &e : Events())
            if (e.kind == FileStoreEvent::Notice && e.user == user && e.notice == notice)
                statuses.push_back(e.status);
        return statuses;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // refusal the test goes on with whatever id was left, and the name in the message tells which
    // folder failed.
    QString Folder(const QString &parent, const QString &name, uint32_t user = kOwner)
    {
        QString id;
        EXPECT_EQ(m_store.NewFolder(kConf, user, parent, name, &id), 0) << name.toStdString();
        return id;
    }
    // An upload of `bytes` in chunks of `chunk` bytes; the file's id.
    QString Put(const QString &parent, const QString &name, const QByteArray &bytes,
                bool convert = false, int chunk = 1000)
    {
        // The three calls go in this order: Begin announces the size and yields the id, each
        // Append continues at the running offset, and End completes the file. With 2500 bytes and
        // chunks of 1000 the offsets are 0, 1000 and 2000; mid() clips the last chunk to 500.
        // Empty bytes skip the loop.
        QString id;
        EXPECT_EQ(m_store.BeginUpload(kConf, kOwner, parent, name, uint32_t(bytes.size()), convert,
                                      &id),
                  0);
        for (int offset = 0; offset < bytes.size(); offset += chunk)
            EXPECT_EQ(m_store.AppendUpload(kConf, kOwner, id, uint32_t(offset),
                                           bytes.mid(offset, chunk)),
                      0);
        EXPECT_EQ(m_store.EndUpload(kConf, kOwner, id), 0);
        return id;
    }
    // An id that is not in the listing gives an empty string, which equals no parent the tests
    // expect.
    QString ParentOf(const QString &id)
    {
        for (const FileStoreItem &item : m_store.Items(kConf))
            if (item.id == id)
                return item.parentId;
        return {};
    }

    // Declared before m_store, so the folder is deleted only after the store has been destroyed.
    QTemporaryDir m_dir;
    LoopbackFileStore m_store;
    std::mutex m_mutex;
    std::vector<FileStoreEvent> m_events;
};

} // namespace

TEST_F(FileStoreTest, OnlyTheOwnerRenamesMovesOrDeletesAndEachRefusalIsReportedToWhoAsked)
{
    const QString folder = Folder(kRoot, QStringLiteral("Docs"));
    const QString other = Folder(kRoot, QStringLiteral("Other"));
    const QString file = Put(folder, QStringLiteral("a.txt"), "hello");
    struct Case
    {
        const char *what;
        // Takes the user as its argument, so the very same request is made first by kOther and
        // then by the owner.
        std::function<int(uint32_t)> request;
    };
    // The order matters in the owner's round: the move needs the file still in `folder`, and the
    // delete has to be last because it takes the file away.
    const Case cases[] = {
        {"rename", [&](uint32_t u) { return m_store.Rename(kConf, u, file, QStringLiteral("b.txt")); }},
        {"move", [&](uint32_t u) { return m_store.Move(kConf, u, file, folder, other); }},
        {"delete", [&](uint32_t u) { return m_store.Delete(kConf, u, file); }},
    };
    for (const Case &c : cases) {
        // Counted before each request, so the check below proves that this refusal added exactly
        // one notice.
        const std::size_t before = Statuses(kOther, FileStore::NoticeMessage).size();
        EXPECT_EQ(c.request(kOther), FileStore::RefusedNotOwner) << c.what;
        const std::vector<uint32_t> notices = Statuses(kOther, FileStore::NoticeMessage);
        ASSERT_EQ(notices.size(), before + 1) << c.what;
        EXPECT_EQ(notices.back(), uint32_t(FileStore::RefusedNotOwner)) << c.what;
    }
    EXPECT_TRUE(Statuses(kOwner, FileStore::NoticeMessage).empty());
    // The refused requests changed nothing: both folders and the file are still listed, and the
    // file is still in its first folder.
    ASSERT_EQ(m_store.Items(kConf).size(), 3u);
    EXPECT_EQ(ParentOf(file), folder);

    for (const Case &c : cases)
        EXPECT_EQ(c.request(kOwner), 0) << c.what;
    EXPECT_EQ(m_store.Items(kConf).size(), 2u);
    // Renamed, moved and removed: each told to everybody.
    std::vector<FileStoreEvent::Kind> kinds;
    // Notices are left out because they go to a single user. The three Added events are the two
    // folders and the file; the refused requests must add nothing between them and Renamed.
    for (const FileStoreEvent &e : Events())
        if (e.kind != FileStoreEvent::Notice)
            kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<FileStoreEvent::Kind>{
                         FileStoreEvent::Added, FileStoreEvent::Added, FileStoreEvent::Added,
                         FileStoreEvent::Renamed, FileStoreEvent::Moved, FileStoreEvent::Removed}));
}

TEST_F(FileStoreTest, AMovedFolderKeepsItsChildrenAndNoFolderGoesIntoItsOwnSubtree)
{
    // The tree is root > A > B, with C and f.pdf inside B, and Z beside A under the root.
    const QString a = Folder(kRoot, QStringLiteral("A"));
    const QString b = Folder(a, QStringLiteral("B"));
    const QString c = Folder(b, QStringLiteral("C"));
    const QString file = Put(b, QStringLiteral("f.pdf"), "%PDF");
    const QString other = Folder(kRoot, QStringLiteral("Z"));

    struct Case
    {
        // A move names the parent the client believes the item has as well as the target, so a
        // request based on an outdated tree can be refused.
        QString id, parent, target;
        int result;
    };
    // A is tried against itself, its child and its grandchild, so a check of the direct parent
    // alone would not pass. The requests are all the owner's, so the owner rule cannot be what
    // refuses them.
    const Case refused[] = {
        {a, kRoot, a, FileStore::RefusedIntoItself},
        {a, kRoot, b, FileStore::RefusedIntoItself},
        {a, kRoot, c, FileStore::RefusedIntoItself},
        {b, a, c, FileStore::RefusedIntoItself},
        {a, kRoot, file, FileStore::RefusedNotAFolder},
        {a, b, other, FileStore::RefusedNotFound},          // not where the client thinks
        {QStringLiteral("nosuchid00000000"), kRoot, other, FileStore::RefusedNotFound},
    };
    for (const Case &r : refused)
        EXPECT_EQ(m_store.Move(kConf, kOwner, r.id, r.parent, r.target), r.result)
            << r.id.toStdString() << " into " << r.target.toStdString();

    // B (with C and the file) goes under Z, then A goes under C: no cycle, all kept.
    ASSERT_EQ(m_store.Move(kConf, kOwner, b, a, other), 0);
    // The table above refused A into C. It is allowed now because B has left A: the way up from C
    // is B, Z and the root, and A is not on it.
    ASSERT_EQ(m_store.Move(kConf, kOwner, a, kRoot, c), 0);
    EXPECT_EQ(ParentOf(b), other);
    EXPECT_EQ(ParentOf(c), b);
    EXPECT_EQ(ParentOf(file), b);
    EXPECT_EQ(ParentOf(a), c);
    // The listing names every folder before what it holds, whatever the order of the moves.
    QStringList seen{kRoot};
    // An item's parent must already be in `seen`, which starts with the root. A is the oldest
    // folder but now sits under C, so a listing in order of creation would fail here.
    for (const FileStoreItem &item : m_store.Items(kConf)) {
        EXPECT_TRUE(seen.contains(item.parentId)) << item.name.toStdString();
        seen << item.id;
    }
    // The root plus A, B, C, Z and the file. The list does not drop duplicates, so an item listed
    // twice would be counted as well.
    EXPECT_EQ(seen.size(), 6);
}

TEST_F(FileStoreTest, RefusesBadNamesNonEmptyFoldersAndBrokenUploads)
{
    const QString folder = Folder(kRoot, QStringLiteral("F"));
    const QString file = Put(folder, QStringLiteral("x.bin"), QByteArray(2500, 'x'));
    // Empty, blanks only, either kind of slash, the parent directory and a name of 256 characters.
    // Creating and renaming have to refuse the same names.
    for (const QString &bad : {QString(), QStringLiteral("  "), QStringLiteral("a/b"),
                               QStringLiteral("..\\up"), QStringLiteral(".."),
                               QString(256, QChar(u'n'))}) {
        EXPECT_EQ(m_store.NewFolder(kConf, kOwner, kRoot, bad), FileStore::RefusedBadName);
        EXPECT_EQ(m_store.Rename(kConf, kOwner, file, bad), FileStore::RefusedBadName);
    }
    // The name is a good one here, so the refusal comes from the parent being a file.
    EXPECT_EQ(m_store.NewFolder(kConf, kOwner, file, QStringLiteral("in a file")),
              FileStore::RefusedNotAFolder);
    EXPECT_EQ(m_store.Delete(kConf, kOwner, folder), FileStore::RefusedFolderNotEmpty);

    QString id;
    // The announced size alone is enough to refuse, before a single byte is sent.
    EXPECT_EQ(m_store.BeginUpload(kConf, kOwner, kRoot, QStringLiteral("big"),
                                  LoopbackFileStore::kMaxFileBytes + 1, false, &id),
              FileStore::RefusedTooLarge);
    // Ten bytes are announced. The requests below go wrong against that number one after another,
    // and each refusal leaves the upload open for the next.
    ASSERT_EQ(m_store.BeginUpload(kConf, kOwner, kRoot, QStringLiteral("u"), 10, false, &id), 0);
    // An upload is known only to the user who began it, so somebody else gets "not found" and not
    // the owner refusal.
    EXPECT_EQ(m_store.AppendUpload(kConf, kOther, id, 0, "12345"), FileStore::RefusedNotFound);
    // Nothing has arrived yet, so the only valid offset is 0.
    EXPECT_EQ(m_store.AppendUpload(kConf, kOwner, id, 3, "12345"), FileStore::RefusedTooLarge)
        << "out of order";
    ASSERT_EQ(m_store.AppendUpload(kConf, kOwner, id, 0, "12345"), 0);
    // The offset 5 is right this time, but 5 + 6 makes 11 of the 10 bytes announced.
    EXPECT_EQ(m_store.AppendUpload(kConf, kOwner, id, 5, "123456"), FileStore::RefusedTooLarge)
        << "past the size announced";
    // Only 5 of the 10 bytes are there. The refused chunks must not have been counted.
    EXPECT_EQ(m_store.EndUpload(kConf, kOwner, id), FileStore::RefusedTooLarge) << "short";
    EXPECT_EQ(m_store.Items(kConf).size(), 2u) << "a broken upload adds nothing";

    // What was stored reads back whole, in pieces.
    QByteArray back;
    uint32_t total = 0;
    // `total` is known only after the first Read, hence the extra condition for offset 0. The
    // pieces are 1000, 1000 and 500 bytes, and the assertion on an empty piece keeps the loop from
    // running forever. The reader is kOther: reading is not bound to the owner.
    for (uint32_t offset = 0; offset == 0 || offset < total;) {
        QByteArray piece;
        ASSERT_EQ(m_store.Read(kConf, kOther, file, 0, offset, 1000, &piece, &total), 0);
        ASSERT_FALSE(piece.isEmpty());
        back += piece;
        offset += uint32_t(piece.size());
    }
    EXPECT_EQ(back, QByteArray(2500, 'x'));
    QByteArray none;
    // Page 0 is the file itself and pictures start at page 1, so a file uploaded without
    // conversion has only page 0.
    EXPECT_EQ(m_store.Read(kConf, kOwner, file, 1, 0, 10, &none, &total),
              FileStore::RefusedNotFound) << "no pictures without a conversion";
    // A folder has no content, so even page 0 is not found.
    EXPECT_EQ(m_store.Read(kConf, kOwner, folder, 0, 0, 10, &none, &total),
              FileStore::RefusedNotFound);
    // Another conference's store is its own.
    EXPECT_TRUE(m_store.Items(kConf + 1).empty());
    // The id exists in kConf, so this shows that ids are looked up per conference.
    EXPECT_EQ(m_store.Delete(kConf + 1, kOwner, file), FileStore::RefusedNotFound);
}

TEST_F(FileStoreTest, ConvertsADocumentIntoPagePicturesAndReportsEachStatusToTheUploader)
{
    const QByteArray pdf = TestPdf();
    ASSERT_FALSE(pdf.isEmpty());
    // Set before the upload, so the document finds its converter when the conversion starts.
    m_store.SetConverter(&DocPictures::Convert);
    const QString folder = Folder(kRoot, QStringLiteral("Slides"));
    const QString id = Put(folder, QStringLiteral("DocPages.pdf"), pdf, true, 64 * 1024);
    // The conversion runs on after EndUpload has returned, so the test polls for a latest status
    // of at least 4. The check for an empty list comes first because back() on an empty vector is
    // undefined.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return !Statuses(kOwner, FileStore::NoticeConversion).empty()
                     && Statuses(kOwner, FileStore::NoticeConversion).back() >= 4; },
        60000));
    // The complete sequence is compared, so a status that is missing, doubled or out of order
    // fails. The 2 comes five times, and the document has five pages.
    EXPECT_EQ(Statuses(kOwner, FileStore::NoticeConversion),
              (std::vector<uint32_t>{FileStore::ConvertQueued, FileStore::ConvertOpening, 2, 2,
                                     2, 2, 2, FileStore::ConvertStoring, FileStore::ConvertDone}));
    EXPECT_EQ(Statuses(kOwner, FileStore::NoticeUploadDone).size(), 1u);
    EXPECT_TRUE(Statuses(kOther, FileStore::NoticeConversion).empty());

    // Everybody hears the page count; the uploader alone hears the document is converted.
    bool pages = false, converted = false;
    for (const FileStoreEvent &e : Events()) {
        // The flags gather over the whole log, so the position of these events among the others
        // does not matter.
        pages |= e.kind == FileStoreEvent::Pages && e.item.id == id && e.item.pageCount == 5;
        converted |= e.kind == FileStoreEvent::Converted && e.user == kOwner;
    }
    EXPECT_TRUE(pages);
    EXPECT_TRUE(converted);
    QByteArray png;
    uint32_t total = 0;
    // Reads the last page, as a user other than the uploader. The largest file size serves as the
    // length, so the picture comes in one piece.
    ASSERT_EQ(m_store.Read(kConf, kOther, id, 5, 0, LoopbackFileStore::kMaxFileBytes, &png, &total),
              0);
    const QImage page = QImage::fromData(png, "PNG");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), DocPictures::kMaxWidth) << "a page wider than the widest picture";

    // What the store has no converter for (an office document), or a document it cannot
    // read, ends with its own status.
    const QString text = Put(kRoot, QStringLiteral("notes.docx"), "PK not really", true);
    const QString broken = Put(kRoot, QStringLiteral("broken.pdf"), "%PDF-1.4 garbage", true);
    // The nine statuses of the PDF checked above are still in the log; the two new uploads add
    // six.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return Statuses(kOwner, FileStore::NoticeConversion).size() >= 9 + 6; }, 60000));
    // From ConvertDone on, a status is an end. The ends are sorted because the test does not rely
    // on which of the two documents finishes first.
    std::vector<uint32_t> ends;
    for (uint32_t s : Statuses(kOwner, FileStore::NoticeConversion))
        if (s >= FileStore::ConvertDone)
            ends.push_back(s);
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<uint32_t>{FileStore::ConvertDone, FileStore::ConvertFailed,
                                           FileStore::ConvertNoDocument}));
    // A conversion that ended without success leaves no first page to read.
    for (const QString &id : {text, broken})
        EXPECT_EQ(m_store.Read(kConf, kOwner, id, 1, 0, 10, &png, &total),
                  FileStore::RefusedNotFound);
}

TEST_F(FileStoreTest, APlainTextIsLaidOutOnPagesAndEveryPageIsAPicture)
{
    m_store.SetConverter(&DocPictures::Convert);
    // Enough lines for more than one page; the second page starts with line 100 or earlier.
    QByteArray lines;
    for (int i = 1; i <= 150; ++i)
        lines += "Line " + QByteArray::number(i) + " of the minutes\n";
    const QString utf8Text = QStringLiteral("会议纪要 minutes\n");
    // The extension is in capitals, so the choice of how to convert must not depend on its case.
    const QString minutes = Put(kRoot, QStringLiteral("Minutes.TXT"), lines, true);
    // The same words in UTF-8 and in the Chinese 8-bit encoding give the same page.
    const QString utf8 = Put(kRoot, QStringLiteral("utf8.txt"), utf8Text.toUtf8(), true);
    QByteArray gb;
    {
        QStringEncoder encoder("GB18030");
        // An encoding name that the Qt build does not know gives an invalid encoder, and the
        // comparison at the end would then mean nothing.
        ASSERT_TRUE(encoder.isValid());
        gb = encoder.encode(utf8Text);
    }
    // If both encodings gave the same bytes, equal pictures would prove nothing about recognising
    // the encoding.
    ASSERT_NE(gb, utf8Text.toUtf8());
    const QString gbk = Put(kRoot, QStringLiteral("gbk.txt"), gb, true);
    // Counts the uploads whose conversion has ended, well or badly, by adding up true values.
    // Three uploads make three ends; a failed one shows later, when its page cannot be read.
    const auto done = [&] {
        int ends = 0;
        for (uint32_t s : Statuses(kOwner, FileStore::NoticeConversion))
            ends += s >= FileStore::ConvertDone;
        return ends;
    };
    ASSERT_TRUE(TestSupport::WaitFor([&] { return done() == 3; }, 60000));
    int pageCount = 0;
    for (const FileStoreItem &item : m_store.Items(kConf))
        if (item.id == minutes)
            pageCount = item.pageCount;
    EXPECT_GE(pageCount, 2);
    EXPECT_LE(pageCount, 4);

    // Reads one page, counted from 1, as an image. Bytes that are not a PNG give a null image,
    // which the caller checks. The fixed RGB32 format makes pixels comparable whatever format the
    // PNG was stored in.
    const auto picture = [&](const QString &id, uint16_t page) {
        QByteArray png;
        uint32_t total = 0;
        EXPECT_EQ(m_store.Read(kConf, kOwner, id, page, 0, LoopbackFileStore::kMaxFileBytes,
                               &png, &total),
                  0);
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    };
    // Dark text on white, inside the margins of an A4 page.
    const auto darkRows = [](const QImage &image) {
        // Returns the first and last row with a dark pixel and the leftmost dark column. An image
        // without any keeps top at -1, which fails the check for the top margin.
        int top = -1, bottom = -1, left = image.width();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = std::min(left, x);
                }
        return std::array<int, 3>{top, bottom, left};
    };
    // The first and the last page, since a layout could get the margins right at the start only.
    // The last page may be partly filled, so its bottom row has just an upper limit: 1263 - 60 =
    // 1203.
    for (uint16_t page : {uint16_t(1), uint16_t(pageCount)}) {
        const QImage image = picture(minutes, page);
        ASSERT_FALSE(image.isNull()) << page;
        // The sides are in the ratio of about 1.414, that of an A4 page.
        EXPECT_EQ(image.size(), QSize(893, 1263));
        const auto [top, bottom, left] = darkRows(image);
        EXPECT_GE(top, 60) << page << ": text below the top margin";
        EXPECT_LT(top, 140) << page;
        EXPECT_GE(left, 60) << page;
        EXPECT_LT(left, 140) << page;
        EXPECT_LE(bottom, image.height() - 60) << page;
        EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    }
    // QImage compares the pixels, so the text must have been decoded to the same characters and
    // laid out in the same way.
    EXPECT_EQ(picture(utf8, 1), picture(gbk, 1));
}

// Checks the encoded forms alone, without a store: an event and a listing must survive the round
// trip, and damaged input must give no value at all.
TEST(FileStoreWireTest, EventsAndListingsReadBackAndBadIdsAreRefused)
{
    FileStoreEvent event;
    event.kind = FileStoreEvent::Moved;
    event.confId = kConf;
    event.item = {QStringLiteral("abcdefABCDEF0123"), 1, kRoot, 7, QStringLiteral("名"), 3, 9};
    event.oldParentId = QStringLiteral("0000000000000001");
    const std::optional<FileStoreEvent> back = FileStoreEvent::Decode(event.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->item.name, QStringLiteral("名"));
    EXPECT_EQ(back->oldParentId, event.oldParentId);

    // The first and third ids have the same 16 characters in length as a good one, so only their
    // characters can refuse them; in the third it is just the last. The second is too short.
    for (const QString &bad : {QStringLiteral("../../etc/passwd"), QStringLiteral("abc"),
                               QStringLiteral("abcdefABCDEF012/")}) {
        FileStoreEvent e = event;
        e.item.id = bad;
        EXPECT_FALSE(FileStoreEvent::Decode(e.Encode())) << bad.toStdString();
        EXPECT_FALSE(DecodeFileStoreItems(EncodeFileStoreItems({e.item}))) << bad.toStdString();
    }
    // The same item twice: decoding keeps both and does not look for duplicate ids.
    const QByteArray listing = EncodeFileStoreItems({event.item, event.item});
    EXPECT_EQ(DecodeFileStoreItems(listing)->size(), 2u);
    // One byte short refuses the whole listing and does not return the first, complete item.
    EXPECT_FALSE(DecodeFileStoreItems(listing.left(listing.size() - 1)));
    QByteArray huge = listing;
    // Bytes at the head are overwritten while the length stays the same, so the decoder must check
    // what it reads there against the data that really follows. `huge` is a copy, and `listing`
    // stays intact.
    huge[0] = char(0xff);
    huge[3] = char(0x7f);
    EXPECT_FALSE(DecodeFileStoreItems(huge));
}
