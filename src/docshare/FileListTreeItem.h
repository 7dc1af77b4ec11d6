#pragma once

#include "docshare/FileListTree.h"
#include "foundation/ConfigManger.h"

#include <QString>
#include <QTreeWidgetItem>

#include <algorithm>
#include <string>

// What the parts of the file-store tree share inside the library.
namespace FileListTreeDetail {

constexpr int kRowHeight = 36;

inline QString Cut(const QString &text)
{
    return text.left(int(FileStore::kMaxTextUnits));
}

// A language text with its first "%s" replaced by `value`.
inline QString FormatText(unsigned id, const QString &value)
{
    QString text = GetLangString(id);
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

inline void FillOpenRecord(const FileItemData &d, FileStore::OpenRecord *r)
{
    *r = {};
    const std::u16string id = d.id.toStdU16String();
    std::copy_n(id.begin(), std::min(id.size(), FileStore::kIdUnits), r->id);
    r->valueA = d.valueA;
    r->convertFlag = d.convertFlag;
    const std::u16string name = Cut(d.name).toStdU16String();
    std::copy(name.begin(), name.end(), r->name);
    const std::u16string path = Cut(d.path).toStdU16String();
    std::copy(path.begin(), path.end(), r->path);
    r->valueE = d.valueE;
    r->valueF = d.valueF;
    r->pageCount = d.pageCount;
}

// The tree item that owns its record.
class CFileListItem : public QTreeWidgetItem
{
public:
    explicit CFileListItem(FileItemData data) : m_data(std::move(data))
    {
        setText(0, m_data.name);
    }
    FileItemData m_data;
};

} // namespace FileListTreeDetail
