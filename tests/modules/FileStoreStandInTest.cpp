// The document-sharing stand-in's file store on the embedded loopback service, as the client
// calls it: the reports through IFileListHandle, the notices through the document handler,
// the page pictures in the picture folder and a stored document opened as a view.
#include "StandInFixture.h"

#include "interfaces/IDocShare.h"
#include "interfaces/IDocShareSub.h"

#include "support/FakeDocDataHandler.h"
#include "support/FakeFileListHandle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Built with an explicit length, so the id needs no terminating zero.
const QString kRoot = QString::fromUtf16(FileStore::kRootId, FileStore::kIdUnits);

// Returns a new string: c_str() on the result is good only until the end of that statement, which
// is why ids used repeatedly are kept in named variables.
std::u16string U16(const QString &text)
{
    return text.toStdU16String();
}

// The entries of a listing block (the heads and names), read plainly.
QStringList ListingNames(const QByteArray &block)
{
    QStringList names;
    // Each entry is a 52-byte head, then the name, then the path, whose lengths are in the head.
    // For "Slides" the next entry starts 52 + 6 + pathLength bytes on; the path is skipped. The
    // loop ends when less than a whole head remains.
    for (qsizetype pos = 0; pos + 52 <= block.size();) {
        FileStore::ListingHead head;
        std::memcpy(&head, block.constData() + pos, sizeof head);
        names << QString::fromUtf8(block.mid(pos + 52, head.nameLength));
        pos += 52 + head.nameLength + head.pathLength;
    }
    return names;
}

class FileStoreStandInTest : public StandInFixture
{
};

} // namespace

TEST_F(FileStoreStandInTest, UploadsConvertsListsOpensAndDeletesThroughTheInterface)
{
    // These three are declared outside the inner block so that they outlive the document object,
    // which holds pointers to the two fakes.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    FakeDocDataHandler handler;
    FakeFileListHandle handle;
    {
        ModuleObject<IDocShare> doc = Create<IDocShare>();
        ASSERT_TRUE(doc);
        doc->SetDataHandler(&handler);
        doc->SetContainer(nullptr, 1);
        IDocShareSub *store = doc->GetDocShareSub();
        ASSERT_NE(store, nullptr);
        const std::u16string root = U16(kRoot);
        // The refused folder must leave no trace: the listing is later expected to hold just
        // "Slides" and the PDF.
        EXPECT_NE(store->NewFolder(root.c_str(), u"before"), 0) << "not logged in yet";

        const char16_t address[16] = u"127.0.0.1";
        ASSERT_EQ(doc->Login(address, 8896, kOpenConf, 0x10, 1, address, 8897), 0);
        store->SetPictureFolder(U16(pictures.path() + u'/').c_str());
        store->SetFileListHandle(&handle);
        // Setting the handle reports the listing at once, here an empty one, with no wait needed.
        EXPECT_EQ(handle.Calls(), QStringList{QStringLiteral("Listing 0")});

        ASSERT_EQ(store->NewFolder(root.c_str(), u"Slides"), 0);
        ASSERT_TRUE(handle.Has(QStringLiteral("Added ")));
        // The fake records a call as words separated by spaces, and the second word is the item's
        // id.
        const QString folder = handle.Calls().last().section(u' ', 1, 1);
        EXPECT_EQ(handle.Calls().last(),
                  QStringLiteral("Added %1 1 %2 0 0 Slides 16").arg(folder, kRoot));

        const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf");
        const std::u16string folderId = U16(folder);
        // A local file that cannot be read is refused by the return value itself, before any
        // upload starts.
        EXPECT_EQ(store->Upload(folderId.c_str(), u"/no/such/file.pdf", 4, 0, 0),
                  FileStore::RefusedLocalFile);
        ASSERT_EQ(store->Upload(folderId.c_str(), U16(pdf).c_str(), FileStore::UploadConvert, 0, 0),
                  0);
        // The store's answer to the uploader: the converted document (flag 1), then the
        // listing that holds it.
        ASSERT_TRUE(TestSupport::WaitFor([&] {
            // Both conditions are needed, since the final status and the listing arrive as
            // separate reports.
            return handler.Statuses(FileStore::NoticeConversion).contains(FileStore::ConvertDone)
                   && ListingNames(handle.Listing()).size() == 2;
        }, 60000)) << handler.Messages().join(u'\n').toStdString();
        QString file;
        bool converted = false;
        // The file may be reported more than once, so one report with the converted flag is
        // enough. Words 4 and 5 are that flag and the page count, hence "1 5".
        for (const QString &call : handle.Calls()) {
            if (call.startsWith(u"Added ") && call.contains(u"DocPages.pdf")) {
                file = call.section(u' ', 1, 1);
                converted |= call.section(u' ', 4, 5) == QStringLiteral("1 5");
            }
        }
        // Stops the test when no report matched and the id is still empty, before the id is copied
        // by size into the record below.
        ASSERT_EQ(file.size(), 16);
        EXPECT_TRUE(converted) << handle.Calls().join(u'\n').toStdString();
        EXPECT_TRUE(handle.Has(QStringLiteral("Pages %1 5").arg(file)));
        EXPECT_EQ(ListingNames(handle.Listing()),
                  (QStringList{QStringLiteral("Slides"), QStringLiteral("DocPages.pdf")}));
        const QList<std::uint32_t> progress = handler.Statuses(FileStore::NoticeProgress);
        EXPECT_EQ(progress.size(), 1);
        EXPECT_EQ(handler.Statuses(FileStore::NoticeProgressText).last(), 100u);
        EXPECT_EQ(handler.Statuses(FileStore::NoticeUploadDone).size(), 1);

        // The page pictures land in the picture folder under the names the client looks for.
        FileStore::OpenRecord record{};
        std::memcpy(record.id, U16(file).data(), sizeof record.id);
        // The size of the literal includes its terminating zero, so the name is copied complete.
        std::memcpy(record.name, u"DocPages.pdf", sizeof(u"DocPages.pdf"));
        record.pageCount = 5;
        // With 1 as the second argument Open delivers page pictures; with 0, further down, it
        // opens a view.
        ASSERT_EQ(store->Open(&record, 1), 0);
        // Waits for the fifth picture and then checks the first without waiting, which relies on
        // the pages being written in ascending order.
        const QString last = QStringLiteral("%1/%2_5.png").arg(pictures.path(), file);
        EXPECT_TRUE(TestSupport::WaitFor([&] { return QFileInfo::exists(last); }, 20000));
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/%2_1.png").arg(pictures.path(), file)));

        // Opened from the store it becomes a shared document view; closing it is reported.
        ASSERT_EQ(store->Open(&record, 0), 0);
        // FindView gives 0 while no view of the document is open, so it serves both to wait for
        // the opening and to confirm the closing.
        ASSERT_TRUE(TestSupport::WaitFor([&] { return store->FindView(record.id) != 0; }, 20000));
        const std::uint32_t view = store->FindView(record.id);
        EXPECT_TRUE(handle.Has(QStringLiteral("AddView DocPages.pdf %1").arg(view)));
        EXPECT_TRUE(handler.Views().contains(QStringLiteral("opened %1 DocPages.pdf").arg(view)));
        store->CloseView(view);
        EXPECT_TRUE(handle.Has(QStringLiteral("RemoveView %1").arg(view)));
        EXPECT_EQ(store->FindView(record.id), 0u);

        // Rename, move and delete come back as the store reports them.
        ASSERT_EQ(store->Rename(record.id, u"Agenda.pdf"), 0);
        EXPECT_TRUE(handle.Has(QStringLiteral("Renamed %1 Agenda.pdf").arg(file)));
        ASSERT_EQ(store->Move(record.id, folderId.c_str(), root.c_str()), 0);
        EXPECT_TRUE(handle.Has(QStringLiteral("Moved %1 %2 %3").arg(file, folder, kRoot)));
        // Moving the folder into itself is refused twice over, by the return value and by a notice
        // carrying the same code.
        EXPECT_EQ(store->Move(folderId.c_str(), root.c_str(), folderId.c_str()),
                  FileStore::RefusedIntoItself);
        EXPECT_TRUE(handler.Messages().last().startsWith(
            QStringLiteral("%1 %2 ").arg(FileStore::NoticeMessage).arg(FileStore::RefusedIntoItself)));
        // A path is not an id of the store, so it is refused; the file's real id is deleted next.
        EXPECT_NE(store->Delete(u"../../etc/passwd"), 0);
        ASSERT_EQ(store->Delete(record.id), 0);
        EXPECT_TRUE(handle.Has(QStringLiteral("Removed %1").arg(file)));

        // An upload that the store refuses once it started ends as failed, after the reason.
        ASSERT_EQ(store->Upload(record.id, U16(pdf).c_str(), FileStore::UploadPlain, 0, 0), 0);
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return !handler.Statuses(FileStore::NoticeUploadFailed).isEmpty(); }, 20000))
            << handler.Messages().join(u'\n').toStdString();
        const QStringList messages = handler.Messages();
        const QString refusal = QStringLiteral("%1 %2 ")
                                    .arg(FileStore::NoticeMessage)
                                    .arg(FileStore::RefusedNotAFolder);
        // Finds the last message with the given start, or -1. The starts end in a space so that
        // one number cannot match a longer one beginning with the same digits.
        const auto lastAt = [&](const QString &start) {
            for (qsizetype i = messages.size() - 1; i >= 0; --i)
                if (messages[i].startsWith(start))
                    return i;
            return qsizetype(-1);
        };
        // Must come before the order check: a missing refusal gives -1, which would count as
        // earlier than any message found.
        EXPECT_GE(lastAt(refusal), 0) << messages.join(u'\n').toStdString();
        EXPECT_LT(lastAt(refusal),
                  lastAt(QStringLiteral("%1 ").arg(FileStore::NoticeUploadFailed)));

        // Detaches the fake before logging out, so the store no longer reports to it while the
        // session ends.
        store->SetFileListHandle(nullptr);
        EXPECT_EQ(doc->Logout(), 0);
    }
}
