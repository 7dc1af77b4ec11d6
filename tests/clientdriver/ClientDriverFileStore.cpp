// The client driver's commands for the conference file store, run as the user does them in
// the file list window.
#include "ClientDriver.h"

#include "app/CoreGlobals.h"
#include "controller/XMainFrame.h"
#include "docshare/DlgFileList.h"
#include "docshare/DlgTreeEditStand.h"
#include "docshare/FileListTree.h"
#include "foundation/DisplayScale.h"
#include "room/QVClientDlg.h"
#include "ui/QvPngButton.h"

#include <QCoreApplication>

namespace {

// What the file store's message boxes said since the last "files-messages".
QStringList &Messages()
{
    static QStringList messages;
    return messages;
}

// "<path>#<owner>" of every item below `parent`, folders ending in "/".
void Describe(QTreeWidgetItem *parent, const QString &prefix, CFileListTree *tree,
              QStringList &out)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        const FileItemData *d = CFileListTree::Data(child);
        if (!d)
            continue;
        const bool upload = child == tree->UploadPlaceholder();
        const QString path = prefix + d->name + (d->IsFolder() ? QStringLiteral("/") : QString());
        out << (upload ? QStringLiteral("uploading:") : QString()) + path + '#' +
                   QString::number(d->owner);
        Describe(child, path, tree, out);
    }
}

QTreeWidgetItem *ItemNamed(QTreeWidgetItem *parent, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (const FileItemData *d = CFileListTree::Data(child); d && d->name == name)
            return child;
        if (QTreeWidgetItem *found = ItemNamed(child, name))
            return found;
    }
    return nullptr;
}

void ClickRow(CFileListTree *tree, QTreeWidgetItem *item, int x)
{
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(item);
    tree->OnClick(QPoint(Scaled(x), tree->visualItemRect(item).center().y()));
}

} // namespace

bool ClientDriver::ExecuteFileStore(const QString &command, const QString &argument,
                                    QString &answer)
{
    if (!command.startsWith(QLatin1String("files")))
        return false;
    XMainFrame *frame = g_pdlgMain.Get();
    CQVClientDlg *room = frame ? frame->GetRoomWindow() : nullptr;
    CDlgFileList *files = room ? room->GetFileList() : nullptr;
    if (!files)
        return false;
    // The store's questions are answered with OK, its notices kept for "files-messages".
    room->SetMessageBox([](const QString &, const QString &text, unsigned, unsigned,
                           QWidget *, bool) {
        Messages() << text;
        return IDOK;
    });
    if (!files->isVisible())
        files->ShowCentered();
    CFileListTree *tree = files->Tree();
    const QStringList parts = argument.split(u'|');
    QTreeWidgetItem *item = parts.isEmpty() ? nullptr : ItemNamed(tree->RootItem(), parts[0]);
    if (command == QLatin1String("files")) {
        QStringList out;
        Describe(tree->RootItem(), QString(), tree, out);
        answer = out.join(u';');
    } else if (command == QLatin1String("files-messages")) {
        answer = Messages().join(u'|');
        Messages().clear();
    } else if (command == QLatin1String("files-newfolder")) {
        // The window's button (a chair's): a new folder in the root.
        files->UpdateUploadButton();
        files->Button(CDlgFileList::IdNewFolder)->click();
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("files-upload")) {
        // "<folder name>|<local file>": the folder is clicked, the upload button pressed and the
        // file chosen.
        if (!item || parts.size() != 2)
            return false;
        ClickRow(tree, item, 100);
        const QString path = parts[1];
        room->SetFileDialog([path](const QString &, const QString &) { return path; });
        files->Button(CDlgFileList::IdUpload)->click();
        room->SetFileDialog({});
        answer = QStringLiteral("done");
    } else if (command == QLatin1String("files-rename")) {
        // "<name>|<new name>": the row's rename area, the new name typed, Enter.
        if (!item || parts.size() != 2)
            return false;
        ClickRow(tree, item, 100);
        ClickRow(tree, item, 250);
        if (!CFileListTree::Data(item)->pressed) {
            answer = QStringLiteral("refused");
        } else {
            files->Editor()->SetText(parts[1]);
            tree->FindByName(1);
            answer = QStringLiteral("done");
        }
    } else if (command == QLatin1String("files-open")) {
        if (!item)
            return false;
        ClickRow(tree, item, 100);
        files->Button(CDlgFileList::IdOpen)->click();
        answer = files->isVisible() ? QStringLiteral("refused") : QStringLiteral("done");
    } else if (command == QLatin1String("files-delete")) {
        // The row's delete area, the question answered with OK.
        if (!item)
            return false;
        ClickRow(tree, item, 100);
        ClickRow(tree, item, 289);
        answer = QStringLiteral("done");
    } else {
        return false;
    }
    return true;
}
