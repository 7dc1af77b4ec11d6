/*
 * Derives a slice's stream paths from its MP4 path and finds an unused MP4 name by testing one
 * candidate after another against the disk, without creating or reserving anything.
 */
#include "record/RecordFileNames.h"

#include "platform/Paths.h"

#include <QFileInfo>

namespace {

const QString kMp4Suffix = QStringLiteral(".mp4");

QString ReplaceExtension(const QString &mp4Path, const QString &suffix)
{
    // The match ignores case: "a.MP4" gives "a.h264", while "a.mp4.bak" gives "a.mp4.bak.h264".
    if (mp4Path.endsWith(kMp4Suffix, Qt::CaseInsensitive))
        return mp4Path.left(mp4Path.size() - kMp4Suffix.size()) + suffix;
    return mp4Path + suffix;
}

bool Taken(const QString &mp4Path, const QString &previous)
{
    // The previous name counts as taken even when none of its files exists, as after an empty
    // slice's streams were removed.
    if (!previous.isEmpty() && mp4Path.compare(previous, Qt::CaseSensitive) == 0)
        return true;
    return QFileInfo::exists(mp4Path) || QFileInfo::exists(RecordFileNames::H264PathFor(mp4Path))
           || QFileInfo::exists(RecordFileNames::AacPathFor(mp4Path));
}

} // namespace

namespace RecordFileNames {

QString H264PathFor(const QString &mp4Path)
{
    return ReplaceExtension(mp4Path, QStringLiteral(".h264"));
}

QString AacPathFor(const QString &mp4Path)
{
    return ReplaceExtension(mp4Path, QStringLiteral(".aac"));
}

QString NewMp4Path(const QString &folder, const QDateTime &start, const QString &previous)
{
    const QString base = Paths::Combine(folder, QStringLiteral("Rec_%1").arg(
                                                    start.toString(QStringLiteral(
                                                        "yyyy-MM-dd_HHmmss"))));
    QString path = base + kMp4Suffix;
    // The unnumbered name counts as the first, so numbering begins at "_2".
    for (int n = 2; Taken(path, previous); ++n)
        path = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(kMp4Suffix);
    return path;
}

} // namespace RecordFileNames
