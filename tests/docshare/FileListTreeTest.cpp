/*
 * Runs the file list window and its tree against a fake store, host and listener. Store reports
 * enter through the OnFileListResult methods and OnFileListItems and are applied only when the
 * event loop runs, so the tests call Settle before they look at the tree. User actions enter as
 * clicks at a row position or as menu commands on a target row, and come out as text lines in
 * store.calls or as messages of the host. The fake store only records requests: a row changes when
 * a test sends the matching report. Owner 8 counts as the user, owner 16 as somebody else.
 */
#include "docshare/DlgFileList.h"
#include "docshare/DlgTreeEditStand.h"
#include "docshare/FileListTree.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/TextConvert.h"
#include "ui/EditXP.h"

#include "../support/FakeDocShareSub.h"
#include "../support/FakeFileListListener.h"
#include "../support/FakeFileStoreHost.h"
#include "common/TestSupport.h"
#include "support/PictureCheck.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>
#include <QAbstractItemDelegate>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each id is 16 characters long. Entry copies FileStore::kIdUnits bytes from an id without looking
// at its length, so a shorter one would be read past its end. Items that name kRoot as their
// parent land directly under the tree's root item.
const char *const kRoot = "0000000000000000";
const char *const kFolder = "F000000000000001";
const char *const kFolder2 = "F000000000000002";
const char *const kFileA = "a000000000000003";
const char *const kFileB = "b000000000000004";

std::u16string U(const char *text)
{
    return QString::fromLatin1(text).toStdU16String();
}

QString Q(const char *text)
{
    return QString::fromLatin1(text);
}

// One entry of the network-disk listing.
QByteArray Entry(const char *id, const char *parent, std::uint8_t type, const QString &name,
                 std::uint32_t owner, std::uint16_t pages = 0)
{
    // The name follows the head directly and the path length is 0, so entries can be joined end to
    // end into a listing. nameLength counts encoded bytes, not characters: 资料 takes 6 in UTF-8.
    // The field has eight bits, so a name must stay within 255 bytes.
    FileStore::ListingHead head{};
    std::memcpy(head.id, id, FileStore::kIdUnits);
    std::memcpy(head.parentId, parent, FileStore::kIdUnits);
    head.type = type;
    head.pageCount = pages;
    const QByteArray text = CTextConvert::ToMultiByte(name);
    head.nameLength = std::uint8_t(text.size());
    head.pathLength = 0;
    head.owner = owner;
    return QByteArray(reinterpret_cast<const char *>(&head), sizeof head) + text;
}

class FileListTreeTest : public ::testing::Test
{
protected:
    // The texts, before the windows read them.
    const bool m_bTexts = (CConfigManger::Instance().LoadLanguage(), true);
    // The order of these members matters. The fakes stand before the window, so they are built
    // before it and destroyed after it, and the addresses SetUp hands over stay valid for the
    // window's whole life. The tree reference can only follow the window it is taken from.
    FakeFileStoreHost host;
    FakeDocShareSub store;
    FakeFileListListener listener;
    CDlgFileList files{nullptr};
    CFileListTree &tree = *files.Tree();
    // The tree's clock for the delete limit, in milliseconds. Tests move it forward by hand
    // instead of waiting.
    std::int64_t now = 100000;

    // The text mode is global, so the old value is kept in m_mode for TearDown. UTF-8 has to be
    // set before Entry encodes a name. The window must be shown, because KeyToLabelEditor accepts
    // only a visible editor and a child of a hidden window is not visible.
    void SetUp() override
    {
        m_mode = CTextConvert::TextModeValue();
        CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
        files.SetHost(&host);
        files.ForwardItem(&listener);
        files.SetFileSource(&store, 10001);
        files.SetTreeFlag(host.selfId);
        tree.SetDeleteClock([this] { return now; });
        files.resize(Scaled(580), Scaled(440));
        files.show();
    }
    void TearDown() override { CTextConvert::SetTextModeValue(m_mode); }

    // The store reports an added item; waits until the tree applied it.
    void Add(const char *id, const char *parent, std::uint8_t type, const QString &name,
             std::uint32_t owner, std::uint16_t pages = 0, std::uint8_t convertFlag = 0)
    {
        // The strings are named locals so that the pointers passed below stay valid through the
        // call and through Settle.
        const std::u16string i = U(id), p = U(parent), n = name.toStdU16String();
        tree.OnFileListResult1(i.c_str(), 1, type, p.c_str(), convertFlag, pages, 0, 0, n.c_str(),
                               nullptr, owner);
        Settle();
    }
    // One round may not be enough, since handling one event can post another. Deferred deletes are
    // sent separately because processEvents leaves them waiting when it is called outside a
    // running event loop; without that, a closed label editor could still be found as a child of
    // the tree.
    void Settle()
    {
        // Posted reports are applied by the event loop.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Sends a key to the tree's label editor, when one is open.
    bool KeyToLabelEditor(int key)
    {
        // A false result means that no editor is open, which the ownership test reads as a refused
        // rename.
        auto *edit = tree.findChild<QLineEdit *>();
        if (!edit || !edit->isVisible())
            return false;
        // What the delegate does with the key: Return commits the text, both close the editor.
        if (key == Qt::Key_Return)
            emit tree.itemDelegate()->commitData(edit);
        // The commit has to come before this, as closing gives the editor up along with its text.
        // A key other than Return thus ends the editing without a rename.
        emit tree.itemDelegate()->closeEditor(edit, QAbstractItemDelegate::NoHint);
        Settle();
        return true;
    }
    // Makes the item the row the commands work on.
    void Target(QTreeWidgetItem *item)
    {
        Select(item);
        // ASSERT leaves only this helper, not the test that called it; after a failure the caller
        // runs on with its earlier target.
        ASSERT_EQ(tree.ClickedRow(), item);
        tree.SetCurrentTarget(item);
    }
    // Gives null for an unknown id. Look an item up again after a listing instead of keeping its
    // pointer, since the listing replaces the tree.
    QTreeWidgetItem *Item(const char *id) { return tree.FindItem(Q(id)); }
    QStringList ChildNames(QTreeWidgetItem *parent)
    {
        QStringList names;
        for (int i = 0; i < parent->childCount(); ++i)
            names << CFileListTree::Data(parent->child(i))->name;
        return names;
    }
    // Clicks the row of an item at x (unscaled control coordinates).
    void ClickAt(QTreeWidgetItem *item, int x)
    {
        // A row inside a closed folder has no visible rectangle, so all its parents are opened
        // first, and the scroll brings it into the viewport. OnClick is then called directly with
        // viewport coordinates, and no mouse event is involved.
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree.scrollToItem(item);
        const QRect row = tree.visualItemRect(item);
        tree.OnClick(QPoint(Scaled(x), row.center().y()));
    }
    // Makes the item the clicked row (a click on its name).
    void Select(QTreeWidgetItem *item) { ClickAt(item, 100); }

private:
    int m_mode = 0;
};

} // namespace

TEST_F(FileListTreeTest, AppliesEachReportOfTheStore)
{
    Add(kFolder, kRoot, FileStore::Folder, "zeta", 8);
    Add(kFolder2, kRoot, FileStore::Folder, "alpha", 8);
    Add(kFileB, kFolder, FileStore::File, "b", 8);
    Add(kFileA, kFolder, FileStore::File, "a", 8, 4);
    // Code 1: files by name, folders in the order they came.
    EXPECT_EQ(ChildNames(tree.RootItem()), QStringList({"zeta", "alpha"}));
    EXPECT_EQ(ChildNames(Item(kFolder)), QStringList({"a", "b"}));
    // An item whose folder is unknown is not added.
    Add("c000000000000009", "Fxxxxxxxxxxxxxxx", FileStore::File, "lost", 8);
    EXPECT_EQ(Item("c000000000000009"), nullptr);

    // Code 3: a new name, cut to 255 characters.
    const std::u16string a = U(kFileA);
    const std::u16string longName = QString(300, QChar('n')).toStdU16String();
    tree.OnFileListResult3(a.c_str(), longName.c_str());
    Settle();
    EXPECT_EQ(CFileListTree::Data(Item(kFileA))->name, QString(255, QChar('n')));
    EXPECT_EQ(Item(kFileA)->text(0), QString(255, QChar('n')));

    // Code 6: the page count.
    tree.OnFileListResult6(a.c_str(), 12);
    Settle();
    EXPECT_EQ(CFileListTree::Data(Item(kFileA))->pageCount, 12);

    // Code 4: a folder moves with its children; never into itself.
    const std::u16string f = U(kFolder), f2 = U(kFolder2), root = U(kRoot);
    tree.OnFileListResult4(f.c_str(), root.c_str(), f2.c_str());
    Settle();
    ASSERT_EQ(Item(kFolder)->parent(), Item(kFolder2));
    EXPECT_EQ(Item(kFolder)->childCount(), 2);
    EXPECT_EQ(CFileListTree::Data(Item(kFolder))->parentId, Q(kFolder2));
    // kFolder lies under kFolder2 by now, so this move would close a loop and cut both off from
    // the root. The tree leaves it out.
    tree.OnFileListResult4(f2.c_str(), root.c_str(), f.c_str());
    Settle();
    EXPECT_EQ(Item(kFolder2)->parent(), tree.RootItem());

    // Code 2: a file with an open tab has its view closed, then goes.
    store.view = 0x80005;
    host.tabs = {0x80005};
    tree.OnFileListItems(a.c_str());
    Settle();
    EXPECT_EQ(Item(kFileA), nullptr);
    EXPECT_TRUE(store.calls.contains("CloseView 524293"));
    // A folder goes with everything under it.
    tree.OnFileListItems(f2.c_str());
    Settle();
    EXPECT_EQ(Item(kFolder2), nullptr);
    EXPECT_EQ(Item(kFileB), nullptr);

    // Code 5 empty: the store is empty, the listener is told.
    Add(kFolder, kRoot, FileStore::Folder, "x", 8);
    tree.OnFileListResult5(nullptr, 0);
    Settle();
    EXPECT_EQ(tree.RootItem()->childCount(), 0);
    // Code 5 is the only one recorded, so the reports with data above were applied without telling
    // the listener.
    EXPECT_EQ(listener.Codes(), std::vector<std::int32_t>{5});
}

TEST_F(FileListTreeTest, ReportsWithoutDataGoToTheListener)
{
    tree.OnFileListItems(nullptr);
    tree.OnFileListResult3(nullptr, nullptr);
    tree.OnFileListResult4(nullptr, nullptr, nullptr);
    tree.OnFileListResult1(nullptr, 0, 1, nullptr, 0, 0, 0, 0, nullptr, nullptr, 0);
    tree.OnFileListResult6(nullptr, 3); // nothing at all
    Settle();
    // The codes arrive in the order of the calls, 1 last, and the page count report without an id
    // adds none.
    EXPECT_EQ(listener.Codes(), (std::vector<std::int32_t>{2, 3, 4, 1}));
    EXPECT_EQ(tree.RootItem()->childCount(), 0);
}

TEST_F(FileListTreeTest, ListingsReplaceTheTree)
{
    Add("Z000000000000000", kRoot, FileStore::File, "stale", 8);
    // The files stand as b, a in the block but come out sorted, as single added items do. The
    // folder's entry comes before those of its files.
    const QByteArray complete = Entry(kFolder, kRoot, FileStore::Folder, "资料", 8) +
                                Entry(kFileB, kFolder, FileStore::File, "b.pdf", 8) +
                                Entry(kFileA, kFolder, FileStore::File, "a.pdf", 16, 3);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(complete.constData()),
                           std::uint32_t(complete.size()));
    Settle();
    EXPECT_EQ(Item("Z000000000000000"), nullptr);
    EXPECT_EQ(ChildNames(Item(kFolder)), QStringList({"a.pdf", "b.pdf"}));
    EXPECT_EQ(CFileListTree::Data(Item(kFileA))->owner, 16u);
    EXPECT_EQ(CFileListTree::Data(Item(kFileA))->pageCount, 3);

    // The last entry cut short: the complete ones count.
    const QByteArray truncated = Entry(kFolder, kRoot, FileStore::Folder, "f", 8) +
                                 Entry(kFileA, kFolder, FileStore::File, "a", 8).left(30);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(truncated.constData()),
                           std::uint32_t(truncated.size()));
    Settle();
    EXPECT_NE(Item(kFolder), nullptr);
    EXPECT_EQ(Item(kFileA), nullptr);

    // Lengths past the block: refused whole, the tree keeps what it showed.
    QByteArray pastEnd = Entry(kFileB, kRoot, FileStore::File, "bbbb", 8);
    // The entry now claims 200 bytes of text where only the four of its name follow. Unlike the
    // short block above, which still replaced the tree, this one changes nothing, so kFolder from
    // that listing stays.
    pastEnd[46] = char(200);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(pastEnd.constData()),
                           std::uint32_t(pastEnd.size()));
    Settle();
    EXPECT_NE(Item(kFolder), nullptr);
    EXPECT_EQ(Item(kFileB), nullptr);
}

TEST_F(FileListTreeTest, AListingKeepsTheClickedFile)
{
    Add(kFolder, kRoot, FileStore::Folder, "docs", 8);
    Add(kFileA, kFolder, FileStore::File, "a.pdf", 8, 3);
    Select(Item(kFileA));
    ASSERT_EQ(tree.LastClickedFile(), Item(kFileA));
    // The store's listing comes between the click on the file and the click on Open.
    const QByteArray listing = Entry(kFolder, kRoot, FileStore::Folder, "docs", 8) +
                               Entry(kFileA, kFolder, FileStore::File, "a.pdf", 8, 3) +
                               Entry(kFileB, kRoot, FileStore::File, "b.pdf", 8);
    // The click has to outlive the replacement of the rows, so the checks look the file up again
    // by its id and expect the tree to point at that row.
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(listing.constData()),
                           std::uint32_t(listing.size()));
    Settle();
    ASSERT_NE(Item(kFileB), nullptr);
    EXPECT_EQ(tree.ClickedRow(), Item(kFileA));
    EXPECT_EQ(tree.LastClickedFile(), Item(kFileA));
    EXPECT_TRUE(tree.OpenSelectedFile());
    // The last number of an Open call is 0 for a real opening and 1 for a preview. The filter
    // leaves out the preview that the click itself started.
    EXPECT_EQ(store.calls.filter(QString("Open %1 0").arg(kFileA)).size(), 1);
    // A listing without the file forgets it.
    const QByteArray without = Entry(kFileB, kRoot, FileStore::File, "b.pdf", 8);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(without.constData()),
                           std::uint32_t(without.size()));
    Settle();
    EXPECT_EQ(tree.ClickedRow(), nullptr);
    EXPECT_FALSE(tree.OpenSelectedFile());
}

TEST_F(FileListTreeTest, ConvertedDocumentWaitsForTheListingThatHoldsIt)
{
    // The final 1 is the convert flag. It makes the report a pending share instead of a row.
    Add(kFileA, kRoot, FileStore::File, "report.pdf", 8, 0, 1);
    EXPECT_EQ(Item(kFileA), nullptr);
    ASSERT_TRUE(tree.HasPendingShare());
    EXPECT_EQ(tree.PendingShareDoc().id, Q(kFileA));
    const QByteArray other = Entry(kFileB, kRoot, FileStore::File, "b", 8);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(other.constData()),
                           std::uint32_t(other.size()));
    Settle();
    EXPECT_TRUE(tree.HasPendingShare());
    const QByteArray holding = other + Entry(kFileA, kRoot, FileStore::File, "report.pdf", 8, 7);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(holding.constData()),
                           std::uint32_t(holding.size()));
    Settle();
    EXPECT_FALSE(tree.HasPendingShare());
    // The pending flag is cleared, but the document can still be read and now has the page count
    // of the listing, 7, in place of the 0 it was reported with.
    EXPECT_EQ(tree.PendingShareDoc().pageCount, 7);
}

TEST_F(FileListTreeTest, UploadRowStandsUntilTheOwnFileArrives)
{
    Add(kFolder, kRoot, FileStore::Folder, "docs", 8);
    // The clicked folder becomes the upload's destination.
    Select(Item(kFolder));
    files.PrepareUpload("/tmp/Quarterly.pdf", false, false);
    EXPECT_EQ(store.calls.last(), QString("Upload %1 /tmp/Quarterly.pdf 0 0").arg(kFolder));
    QTreeWidgetItem *upload = tree.UploadPlaceholder();
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->parent(), Item(kFolder));
    // A listing keeps it.
    const QByteArray listing = Entry(kFolder, kRoot, FileStore::Folder, "docs", 8);
    tree.OnFileListResult5(reinterpret_cast<const std::uint8_t *>(listing.constData()),
                           std::uint32_t(listing.size()));
    Settle();
    // The very same row has to survive, although the listing has no entry for it and replaces the
    // rows around it.
    EXPECT_EQ(tree.UploadPlaceholder(), upload);
    // Another's item does not replace it; the own one does.
    Add(kFileB, kFolder, FileStore::File, "other.pdf", 16);
    EXPECT_NE(tree.UploadPlaceholder(), nullptr);
    Add(kFileA, kFolder, FileStore::File, "Quarterly.pdf", 8);
    EXPECT_EQ(tree.UploadPlaceholder(), nullptr);
    // Into the root when uploads do not go into folders.
    host.intoFolder = false;
    Select(Item(kFolder));
    files.PrepareUpload("/tmp/x.pdf", true, true);
    // The same folder is clicked as before, yet the destination is the root. The two flags show up
    // as 4 and 1 in the call, where the first upload had 0 and 0.
    EXPECT_EQ(store.calls.last(), QString("Upload %1 /tmp/x.pdf 4 1").arg(kRoot));
    EXPECT_TRUE(tree.UploadConvertsOnServer());
}

TEST_F(FileListTreeTest, OnlyTheOwnerOrAChairChangesAnItem)
{
    Add(kFolder, kRoot, FileStore::Folder, "docs", 8);
    Add(kFileA, kFolder, FileStore::File, "mine.pdf", 8);
    Add(kFileB, kFolder, FileStore::File, "theirs.pdf", 16);
    const struct { UINT command; unsigned refusal; } commands[] = {
        {CFileListTree::IdCut, 2545},
        {CFileListTree::IdDelete, 2533},
        {CFileListTree::IdRename, 2551},
    };
    const struct { const char *id; bool chair; bool allowed; } cases[] = {
        {kFileA, false, true},
        {kFileB, false, false},
        {kFileB, true, true},
    };
    for (const auto &cmd : commands) {
        for (const auto &c : cases) {
            host.calls.clear();
            host.confOpen = c.chair;
            // Moves past the one-second limit on deletes, so a refusal in this loop can come only
            // from the owner rule. The items outlast the accepted deletes because no report
            // removes them.
            now += 2000;
            Target(Item(c.id));
            tree.OnCommand(cmd.command);
            // Escape closes an editor the command may have opened, so none is left for the next
            // round. Only a permitted rename opens one.
            const bool edited = KeyToLabelEditor(Qt::Key_Escape);
            if (cmd.command == CFileListTree::IdRename) {
                EXPECT_EQ(edited, c.allowed);
            }
            const bool refused = host.Messages().contains(GetLangString(cmd.refusal));
            EXPECT_EQ(refused, !c.allowed) << cmd.command << " " << c.id << " " << c.chair;
        }
    }
    // Paste: the owner rule applies to the cut item; a refused paste forgets it.
    host.confOpen = true;
    // The cut is made as a chair and the paste without that right, which shows that the rule is
    // checked again at the paste and not just at the cut.
    Target(Item(kFileB));
    tree.OnCommand(CFileListTree::IdCut);
    ASSERT_EQ(tree.CutItem(), Item(kFileB));
    host.confOpen = false;
    host.calls.clear();
    Select(tree.RootItem());
    // Takes the clicked row as the target of the next command, here the root as the place to paste
    // into.
    tree.ChooseTarget();
    tree.OnCommand(CFileListTree::IdPaste);
    EXPECT_TRUE(host.Messages().contains(GetLangString(2548)));
    EXPECT_EQ(tree.CutItem(), nullptr);
    EXPECT_FALSE(store.calls.filter("Move").size() > 0);
    // The owner's cut and paste moves the file.
    Target(Item(kFileA));
    tree.OnCommand(CFileListTree::IdCut);
    Select(tree.RootItem());
    tree.ChooseTarget();
    tree.OnCommand(CFileListTree::IdPaste);
    // The call names the file, the folder it leaves and the folder it enters, in that order.
    EXPECT_EQ(store.calls.last(), QString("Move %1 %2 %3").arg(kFileA, kFolder, kRoot));
}

TEST_F(FileListTreeTest, AFolderIsNotPastedIntoItself)
{
    Add(kFolder, kRoot, FileStore::Folder, "outer", 8);
    Add(kFolder2, kFolder, FileStore::Folder, "inner", 8);
    // Covers the folder itself and a folder inside it. Each pass cuts anew, so the second does not
    // depend on what the first paste left behind.
    for (const char *into : {kFolder, kFolder2}) {
        Target(Item(kFolder));
        tree.OnCommand(CFileListTree::IdCut);
        Select(Item(into));
        tree.ChooseTarget();
        tree.OnCommand(CFileListTree::IdPaste);
        EXPECT_TRUE(store.calls.filter("Move").isEmpty()) << into << " " << store.calls.join(",").toStdString();
    }
}

TEST_F(FileListTreeTest, DeleteAsksNamesTheItemAndKeepsToOnePerSecond)
{
    Add(kFolder, kRoot, FileStore::Folder, "full", 8);
    Add(kFolder2, kRoot, FileStore::Folder, "empty", 8);
    Add(kFileA, kFolder, FileStore::File, "a.pdf", 8);
    Add(kFileB, kFolder, FileStore::File, "b.pdf", 8);
    // Nothing chosen, or the root: told to choose.
    tree.OnCommand(CFileListTree::IdDelete);
    Target(tree.RootItem());
    tree.OnCommand(CFileListTree::IdDelete);
    EXPECT_EQ(host.Messages(), QStringList({GetLangString(931), GetLangString(931)}));

    // Clears the host's calls first, so Messages holds only what this one click brought up;
    // store.calls keeps growing across the test.
    const auto deleteItem = [this](const char *id) {
        host.calls.clear();
        // The delete area of the row makes the row the target.
        ClickAt(Item(id), 289);
    };
    QString fileQuestion = GetLangString(925);
    fileQuestion.replace(fileQuestion.indexOf("%s"), 2, "a.pdf");
    QString folderQuestion = GetLangString(928);
    folderQuestion.replace(folderQuestion.indexOf("%s"), 2, "empty");

    deleteItem(kFileA);
    EXPECT_EQ(host.Messages(), QStringList{fileQuestion});
    EXPECT_EQ(store.calls.last(), QString("Delete ") + kFileA);
    // Within the second: refused after the question.
    now += 999;
    deleteItem(kFileB);
    EXPECT_EQ(host.Messages().last(), GetLangString(3271));
    EXPECT_EQ(store.calls.filter("Delete").size(), 1);
    // A folder with children: nothing at all.
    now += 5000;
    deleteItem(kFolder);
    EXPECT_TRUE(host.Messages().isEmpty());
    deleteItem(kFolder2);
    EXPECT_EQ(host.Messages(), QStringList{folderQuestion});
    EXPECT_EQ(store.calls.last(), QString("Delete ") + kFolder2);
    // Answered Cancel: nothing is sent.
    now += 5000;
    host.answer = IDCANCEL;
    deleteItem(kFileB);
    EXPECT_EQ(store.calls.filter("Delete").size(), 2);
}

TEST_F(FileListTreeTest, NewFolderTakesTheFirstFreeName)
{
    const QString prefix = GetLangString(1357);
    Add(kFolder, kRoot, FileStore::Folder, prefix + "1", 8);
    Add(kFolder2, kRoot, FileStore::Folder, prefix + "2", 8);
    // Nothing has been clicked yet, and the new folder goes under the root.
    tree.ChooseTarget();
    tree.OnCommand(CFileListTree::IdNewFolder);
    EXPECT_EQ(store.calls.last(), QString("NewFolder %1 %2").arg(kRoot, prefix + "3"));
    // The window's button puts it under the root, also with a file of the root clicked ...
    Add(kFileA, kRoot, FileStore::File, "a.pdf", 8);
    Select(Item(kFileA));
    tree.NewFolderAtRoot();
    // The number is 3 again because the first request was only recorded; without a report from the
    // store the name is still free.
    EXPECT_EQ(store.calls.last(), QString("NewFolder %1 %2").arg(kRoot, prefix + "3"));
    // ... but not with a folder below the root clicked.
    const int before = store.calls.size();
    Select(Item(kFolder));
    tree.NewFolderAtRoot();
    EXPECT_EQ(store.calls.size(), before);
}

TEST_F(FileListTreeTest, RowPartsFollowTheOwnerAndTheRoot)
{
    Add(kFileA, kRoot, FileStore::File, "mine.pdf", 8);
    Add(kFileB, kRoot, FileStore::File, "theirs.pdf", 16);
    // The same x means different things by row: 250 and 289 are rename and delete on a row the
    // user may change, but plain row on another's file. The root's refresh area reuses the delete
    // part and already covers 260.
    const struct { const char *id; bool chair; int x; std::uint8_t part; } cases[] = {
        {kRoot, false, 260, FileItemData::PartDelete},  // the refresh area, for everybody
        {kRoot, false, 240, FileItemData::PartRow},
        {kFileA, false, 289, FileItemData::PartDelete},
        {kFileA, false, 250, FileItemData::PartRename},
        {kFileA, false, 100, FileItemData::PartRow},
        {kFileB, false, 289, FileItemData::PartRow},
        {kFileB, false, 250, FileItemData::PartRow},
        {kFileB, true, 289, FileItemData::PartDelete},
    };
    for (const auto &c : cases) {
        host.confOpen = c.chair;
        // The root comes from RootItem, not from a lookup by id. strcmp compares the characters,
        // since equal pointers are not promised for equal texts.
        QTreeWidgetItem *item = std::strcmp(c.id, kRoot) == 0 ? tree.RootItem() : Item(c.id);
        EXPECT_EQ(tree.RowPartAt(item, Scaled(c.x)), c.part) << c.id << " " << c.x;
    }
    // The root's refresh area asks for the listing again.
    ClickAt(tree.RootItem(), 280);
    EXPECT_EQ(store.calls.last(), QString("Relist"));
}

TEST_F(FileListTreeTest, RenameEditorCommitsOnlyAChangedName)
{
    Add(kFileA, kRoot, FileStore::File, "Report.pdf", 8);
    QTreeWidgetItem *item = Item(kFileA);
    CDlgTreeEditStand *editor = files.Editor();
    // pressed is 1 while the rename editor is open on the row. A second click on the rename area
    // ends the editing and takes the text, if it differs by more than case.
    ClickAt(item, 250);
    EXPECT_EQ(CFileListTree::Data(item)->pressed, 1);
    EXPECT_EQ(editor->Text(), QString("Report.pdf"));
    // The same name in another case is no rename.
    editor->SetText("REPORT.PDF");
    ClickAt(item, 250);
    EXPECT_EQ(CFileListTree::Data(item)->pressed, 0);
    EXPECT_TRUE(store.calls.filter("Rename").isEmpty());
    // Enter in the editor commits through the window.
    ClickAt(item, 250);
    editor->SetText("Summary.pdf");
    // The editor's message is posted, so the rename reaches the store only once Settle has run.
    // The 1 stands for a finished edit that is to be kept.
    files.PostMessage(CDlgTreeEditStand::WM_TREE_EDIT_DONE, 1, 0);
    Settle();
    EXPECT_EQ(store.calls.last(), QString("Rename %1 Summary.pdf").arg(kFileA));
    // A click on the delete area while the editor is open drops the rename only; the next
    // click there asks to delete.
    ClickAt(item, 250);
    editor->SetText("Dropped.pdf");
    ClickAt(item, 289);
    EXPECT_EQ(CFileListTree::Data(item)->pressed, 0);
    EXPECT_TRUE(store.calls.filter("Delete").isEmpty());
    EXPECT_TRUE(store.calls.filter("Dropped").isEmpty());
    ClickAt(item, 289);
    EXPECT_EQ(store.calls.last(), QString("Delete ") + kFileA);
}

TEST_F(FileListTreeTest, LabelEditingRenamesThroughTheStoreOnly)
{
    Add(kFileA, kRoot, FileStore::File, "old.pdf", 8);
    QTreeWidgetItem *item = Item(kFileA);
    // Returns false when no editor opened, so the ASSERTs around it separate a missing editor from
    // a refused name.
    const auto renameTo = [&](const QString &text) {
        Target(item);
        tree.OnCommand(CFileListTree::IdRename);
        auto *edit = tree.findChild<QLineEdit *>();
        if (!edit)
            return false;
        edit->setText(text);
        return KeyToLabelEditor(Qt::Key_Return);
    };
    ASSERT_TRUE(renameTo("new.pdf"));
    EXPECT_EQ(store.calls.last(), QString("Rename %1 new.pdf").arg(kFileA));
    // The row keeps its name until the store reports the new one.
    EXPECT_EQ(item->text(0), QString("old.pdf"));
    // Restricted renaming: presenters and chairs only.
    host.renameRestricted = true;
    host.confMode2 = false;
    // The restriction does not stop the editor from opening. The refusal comes when the text is
    // committed, and the new name never reaches the store.
    ASSERT_TRUE(renameTo("again.pdf"));
    EXPECT_TRUE(host.Messages().contains(GetLangString(2551)));
    EXPECT_TRUE(store.calls.filter("again").isEmpty());
}

TEST_F(FileListTreeTest, OpeningAFile)
{
    Add(kFileA, kRoot, FileStore::File, "a.pdf", 8, 5);
    Select(Item(kFileA));
    // The trailing 0 keeps out the preview opened by the click above, which ends in 1.
    const QString open = QString("Open %1 0").arg(kFileA);
    // Not presenting: browse does nothing.
    host.confMode2 = false;
    tree.OnCommand(CFileListTree::IdBrowse);
    EXPECT_TRUE(store.calls.filter(open).isEmpty());
    host.confMode2 = true;
    tree.OnCommand(CFileListTree::IdBrowse);
    ASSERT_EQ(store.calls.filter(open).size(), 1);
    EXPECT_EQ(store.calls.last(), open);
    EXPECT_EQ(store.opened.back().pageCount, 5);
    EXPECT_EQ(QString::fromUtf16(store.opened.back().name), QString("a.pdf"));
    EXPECT_TRUE(host.calls.contains("Opening"));
    // Opening a file also hides the file list window.
    EXPECT_FALSE(files.isVisible());
    // A file open already: its tab comes forward instead.
    store.view = 0x80002;
    host.tabs = {0x80002};
    tree.OnCommand(CFileListTree::IdBrowse);
    EXPECT_EQ(store.calls.filter(open).size(), 1);
    EXPECT_TRUE(host.calls.contains("Activate 524290"));
}

TEST_F(FileListTreeTest, ADownloadCopiesTheClickedFileNotItsFolder)
{
    Add(kFolder, kRoot, FileStore::Folder, "reports", 8);
    Add(kFileB, kFolder, FileStore::File, "b.pdf", 8, 2);
    Select(Item(kFolder));
    // A folder has nothing to copy: the user is asked to choose a file.
    EXPECT_FALSE(files.StartDownload("/tmp/b.pdf", false));
    EXPECT_TRUE(store.calls.filter("Download").isEmpty());
    EXPECT_EQ(host.Messages(), QStringList{GetLangString(931)});
    Select(Item(kFileB));
    EXPECT_TRUE(files.StartDownload("/tmp/b.pdf", false));
    EXPECT_EQ(store.calls.filter("Download"),
              QStringList{QString("Download %1 /tmp/b.pdf 0").arg(kFileB)});
}

TEST_F(FileListTreeTest, ClickingAFileStartsItsPreviewOnce)
{
    Add(kFileA, kRoot, FileStore::File, "mine.pdf", 8, 3);
    Add(kFileB, kRoot, FileStore::File, "theirs.pdf", 16, 3);
    Select(Item(kFileA));
    EXPECT_EQ(tree.LastClickedFile(), Item(kFileA));
    EXPECT_EQ(store.calls.filter(QString("Open %1 1").arg(kFileA)).size(), 1);
    EXPECT_EQ(files.PageCountText(), QString("/ 3"));
    // A second click on the same file adds no further preview, so the count stays at 1.
    Select(Item(kFileA));
    EXPECT_EQ(store.calls.filter(QString("Open %1 1").arg(kFileA)).size(), 1);
    // Another's file shows a tip instead, unless a chair clicks.
    Select(Item(kFileB));
    EXPECT_EQ(tree.TipText(), GetLangString(3193));
    // The click on the other user's file leaves the last clicked file as it was.
    EXPECT_EQ(tree.LastClickedFile(), Item(kFileA));
}

TEST_F(FileListTreeTest, StoreViewsGoToTheRoomOnItsThread)
{
    const std::u16string name = u"a.pdf";
    // Both calls only queue their work, so the host has heard nothing until Settle runs the event
    // loop. The order is kept, and 0x80003 is the 524291 in the lines below.
    tree.OnAddDocView(name.c_str(), 0x80003);
    tree.OnRemoveDocView(0x80003, 0);
    EXPECT_TRUE(host.calls.isEmpty()); // nothing happens on the calling thread
    Settle();
    EXPECT_EQ(host.calls, QStringList({"View+ 524291 a.pdf", "View- 524291 "}));
}

TEST_F(FileListTreeTest, ScreenshotShowsFoldersFilesAndAnUploadInProgress)
{
    Add(kFolder, kRoot, FileStore::Folder, "Minutes", 8);
    Add(kFolder2, kRoot, FileStore::Folder, "Slides", 16);
    Add(kFileA, kFolder, FileStore::File, "Quarterly results of the sales department.pdf", 8, 12);
    Add(kFileB, kFolder, FileStore::File, "budget.pdf", 16, 3);
    // The clicked folder takes the upload, so the placeholder row appears under kFolder2.
    Select(Item(kFolder2));
    files.PrepareUpload("/tmp/Product roadmap 2027.pdf", false, false);
    auto progress = std::make_shared<FileListNotify>();
    progress->kind = 0;
    progress->text = "45%";
    files.PushNotify(progress, false);
    // The progress line does not show at once, so the test waits for it, and stops here if it
    // never comes because the checks on the picture depend on it.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return files.IsProgressShown(); }, 10000));
    // Moves the click to the user's own file, whose row is to be grey, and opens the folder that
    // also holds kFileB. The upload row has to outlast this click.
    Select(Item(kFileA));
    ASSERT_NE(tree.UploadPlaceholder(), nullptr);
    Settle();

    const QImage shot = Picture::Shot(files, "file-list.png");
    const QRect treeArea = Picture::RectIn(tree.viewport(), &files);
    // visualItemRect counts from the tree's viewport while the picture shows the whole window, so
    // the viewport's offset is added.
    const auto rowOf = [&](QTreeWidgetItem *item) {
        return tree.visualItemRect(item).translated(treeArea.topLeft());
    };
    // The clicked file's row is grey, with its own rename and delete labels.
    const QRect clicked = rowOf(Item(kFileA));
    // The patch sits at the far left of the row, two pixels in from its edges, where neither icon
    // nor text covers the background.
    EXPECT_TRUE(Picture::MostlyColour(shot, QRect(clicked.left() + 2, clicked.top() + 2,
                                                  Scaled(12), clicked.height() - 4),
                                      QColor(229, 229, 229), 0.95));
    // The span from 273 to 323 contains x = 289, where a click deletes. The same span is searched
    // on the other user's row below, where the colour must be absent.
    EXPECT_TRUE(Picture::HasColour(shot, QRect(clicked.left() + Scaled(273), clicked.top(),
                                               Scaled(50), clicked.height()),
                                   QColor(254, 92, 112), 60));
    // Another's file on a white row, its name drawn, no action labels.
    const QRect other = rowOf(Item(kFileB));
    EXPECT_TRUE(Picture::MostlyColour(shot, QRect(other.left() + 2, other.top() + 2, Scaled(12),
                                                  other.height() - 4),
                                      QColor(255, 255, 255), 0.95));
    EXPECT_TRUE(Picture::ShowsDetail(shot, QRect(other.left() + Scaled(64), other.top(),
                                                 Scaled(120), other.height())));
    EXPECT_FALSE(Picture::HasColour(shot, QRect(other.left() + Scaled(273), other.top(),
                                                Scaled(50), other.height()),
                                    QColor(254, 92, 112), 40));
    // Folder icons, and the upload's row under its folder.
    EXPECT_TRUE(Picture::ShowsDetail(shot, QRect(rowOf(Item(kFolder2)).left() + Scaled(37),
                                                 rowOf(Item(kFolder2)).top(), Scaled(20),
                                                 rowOf(Item(kFolder2)).height())));
    const QRect upload = rowOf(tree.UploadPlaceholder());
    EXPECT_GT(upload.top(), rowOf(Item(kFolder2)).top());
    EXPECT_TRUE(Picture::ShowsDetail(shot, QRect(upload.left() + Scaled(64), upload.top(),
                                                 Scaled(120), upload.height())));
    // The progress line with the upload's name and its cancel button.
    const QRect line = Picture::RectIn(files.Button(CDlgFileList::IdProgress), &files);
    // Only 60 % has to be the line's own colour, since the text and the cancel button lie on top
    // of it.
    EXPECT_TRUE(Picture::MostlyColour(shot, line, QColor(232, 240, 254), 0.6));
    EXPECT_TRUE(Picture::ShowsDetail(shot, line));
    // The 24 characters of the file name are cut to the first 18 and three dots, followed by the
    // text of the progress report.
    EXPECT_EQ(files.ProgressText(), QString("Product roadmap 20...:  45%"));
    EXPECT_TRUE(files.Button(CDlgFileList::IdCancelUpload)->isVisible());
}
