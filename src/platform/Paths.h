#pragma once

#include <QString>

// Paths use '/'. Directories returned here end in '/'.
namespace Paths {

// Directory of the running executable, and the executable's file name.
QString ExecutableDir();
QString ExecutableFileName();

// $XDG_DATA_HOME, or ~/.local/share when it is unset or empty; ends in '/'.
QString UserDataHome();

// Plain concatenation: the separator is part of the operands.
inline QString JoinPath(const QString &a, const QString &b) { return a + b; }

// a + '/' + b with exactly one separator between them.
QString Combine(const QString &a, const QString &b);

// The path with one trailing '/' (or none for "").
QString WithTrailingSlash(const QString &path);
QString WithoutTrailingSlash(const QString &path);

} // namespace Paths
