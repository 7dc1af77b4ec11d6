/*
 * Checks addresses and folder paths before passing them to the desktop's default handler.
 * OpenWebAddress relies on IsWebAddress and parses the text again in the same trimmed, strict way.
 */
#include "ui/ShellOpen.h"

#include "foundation/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ShellOpen {

bool IsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Text without a scheme parses as a bare path with an empty host, so it is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenWebAddress(const QString &address)
{
    if (!IsWebAddress(address)) {
        // An empty address counts as nothing to open and is not logged.
        if (!address.isEmpty())
            QV_LOG_WARN("not a web address, not opened: %s", address.toUtf8().constData());
        return false;
    }
    return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool OpenFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isDir()) {
        QV_LOG_WARN("no such folder, not opened: %s", path.toUtf8().constData());
        return false;
    }
    // fromLocalFile keeps characters such as # and % as part of the path instead of reading them
    // as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace ShellOpen
