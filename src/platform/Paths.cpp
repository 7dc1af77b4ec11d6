/*
 * Builds paths as plain strings, without checking that they exist. The executable's place is read
 * from its link in /proc, which needs Linux.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace Paths {

namespace {
QFileInfo executableInfo()
{
    // /proc/self/exe works before the application object exists.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}
} // namespace

QString ExecutableDir()
{
    return WithTrailingSlash(executableInfo().absolutePath());
}

QString ExecutableFileName()
{
    return executableInfo().fileName();
}

QString UserDataHome()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return WithTrailingSlash(base);
}

QString Combine(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    // An absolute b also lands below a: "/a" and "//b" give "/a/b".
    QString tail = b;
    while (tail.startsWith(u'/'))
        tail.remove(0, 1);
    return WithTrailingSlash(a) + tail;
}

QString WithTrailingSlash(const QString &path)
{
    // An empty path stays empty, as a '/' would make it the root.
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString WithoutTrailingSlash(const QString &path)
{
    QString p = path;
    // Stops at one character to keep the root: "/a//" becomes "/a", "//" becomes "/".
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

} // namespace Paths
