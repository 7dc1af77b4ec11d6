/*
 * Holds the rules of the file tree as functions that depend only on their arguments, apart from
 * FindPagePicture, which reads a folder on disk.
 */
#include "docshare/FileStoreRules.h"

#include "docshare/FileListing.h"

#include <QDir>
#include <QFileInfo>

namespace FileStoreRules {

bool MayChange(std::uint32_t selfId, std::uint32_t owner, bool chair)
{
    return chair || selfId == owner;
}

QString RowText(const QString &name)
{
    // Longer names become 8 + 3 + 7 = 18 units, keeping the extension in view:
    // "quarterly_report.pptx" turns into "quarterl...rt.pptx".
    if (name.size() <= 16)
        return name;
    return name.left(8) + QStringLiteral("...") + name.right(7);
}

QString NextFolderName(const QString &prefix, int *counter, const QStringList &taken)
{
    // With counter 3 and the names for 3 and 4 taken, the result ends in 5 and the counter stays
    // at 5. It moves past 5 only once that name is in the list.
    QString name = prefix + QString::number(*counter);
    while (taken.contains(name)) {
        ++*counter;
        name = prefix + QString::number(*counter);
    }
    return name;
}

bool SortsBefore(bool folderA, const QString &nameA, bool folderB, const QString &nameB)
{
    // Folders come before files, and two folders compare as equal, so their names do not order
    // them.
    if (folderA || folderB)
        return folderA && !folderB;
    return QString::compare(nameA, nameB, Qt::CaseSensitive) < 0;
}

QString FindPagePicture(const QString &folder, const QString &fileId, int pageIndex)
{
    if (!FileListing::IsStoreId(fileId) || pageIndex < 0)
        return {};
    const QString base = QStringLiteral("%1_%2").arg(fileId).arg(pageIndex + 1);
    const QDir dir(folder);
    static const char *const kExtensions[] = {"jpg", "jpeg", "bmp", "gif",
                                              "emf", "cur", "wmf", "png"};
    // The order of extensions decides first: a jpg wins over a png of the same page. Page index 0
    // looks for names starting with the id and "_1".
    for (const char *ext : kExtensions) {
        const QStringList found =
            dir.entryList({base + QStringLiteral("*.") + QLatin1String(ext)},
                          QDir::Files | QDir::Readable, QDir::Name);
        if (!found.isEmpty())
            return dir.filePath(found.first());
    }
    return {};
}

} // namespace FileStoreRules
