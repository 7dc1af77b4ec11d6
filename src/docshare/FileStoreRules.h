#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The small rules of the conference file store that its windows share.
namespace FileStoreRules {

// An item of the store may be changed (cut, pasted, deleted, renamed) by the participant who
// put it there, or by a chair.
bool MayChange(std::uint32_t selfId, std::uint32_t owner, bool chair);

// The text a row shows for a name: a name of more than 16 characters as its first 8,
// "..." and its last 7.
QString RowText(const QString &name);

// The first "<prefix><n>" from *counter on that is not in `taken`; *counter is left at that n.
QString NextFolderName(const QString &prefix, int *counter, const QStringList &taken);

// The order of the items under one folder: folders first in the order they came, then files
// by name (UTF-16 code units, a prefix before the longer name). A strict weak ordering, for a
// stable sort.
bool SortsBefore(bool folderA, const QString &nameA, bool folderB, const QString &nameB);

// The picture of page `pageIndex` (0-based) of the converted document `fileId` in `folder`
// (ending in "/"): the first "<id>_<page + 1>*" file with one of the picture extensions, in the
// order jpg, jpeg, bmp, gif, emf, cur, wmf, png; empty when there is none or the id is not a store id (which could leave the folder).
QString FindPagePicture(const QString &folder, const QString &fileId, int pageIndex);

} // namespace FileStoreRules
