#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

// File names of video snapshots: "<folder>/<name>[-<channel + 1>](_HH-MM)[_n].bmp".
namespace VideoSnapshot {

// A participant's display name made safe as one file-name part: path separators, the colon,
// the other characters that file systems refuse and control characters become '_'; leading
// dots are dropped; an empty result becomes "video". At most 100 characters.
QString SafeNamePart(const QString &name);

// "(_HH-MM)" of the time (no colon, so the name is valid on every file system).
QString TimePart(const QDateTime &time);

// The first name from n = 0 to 9999 that `exists` does not know; empty when all are taken.
QString ChooseFileName(const QString &folder, const QString &displayName, uint8_t channel,
                       const QDateTime &time, const std::function<bool(const QString &)> &exists);

} // namespace VideoSnapshot
