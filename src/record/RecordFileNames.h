#pragma once

#include <QDateTime>
#include <QString>

// Names of the files of one recording slice.
namespace RecordFileNames {

// The same path with its ".mp4" extension replaced (only the extension: a folder may hold
// ".mp4" in its name). A path without that extension gets the new one appended.
QString H264PathFor(const QString &mp4Path);
QString AacPathFor(const QString &mp4Path);

// "<folder>/Rec_<yyyy-MM-dd_HHmmss>.mp4". When that name is taken (by a finished slice, by the
// elementary streams of one, or by the name given as previous), "_2", "_3" ... is added before
// the extension, so that two slices started within one second never share their files.
QString NewMp4Path(const QString &folder, const QDateTime &start,
                   const QString &previous = QString());

} // namespace RecordFileNames
