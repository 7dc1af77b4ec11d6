/*
 * Filters a window source's raw list down to the windows a user may share, looking up a process
 * only for a window that passed the flag, owner and title checks.
 */
#include "docshare/ShareWindows.h"

#include "foundation/Log.h"

std::vector<ShareWindowEntry> ShareWindows::List(IShareWindowSource &source,
                                                 std::uint32_t roomWindow)
{
    std::vector<ShareWindowEntry> entries;
    for (const ShareWindowInfo &info : source.TopLevelWindows()) {
        if (!info.viewable || info.toolWindow || info.dockOrDesktop)
            continue;
        // A dialog that is transient for another window is left out; the room window stays even
        // when it has an owner.
        if (info.owner != 0 && info.window != roomWindow)
            continue;
        const QString title = info.title.left(kMaxTitle);
        if (title.isEmpty())
            continue;
        QV_LOG_DEBUG("Hwnd=0x%x 窗体标题：%s", unsigned(info.window), qUtf8Printable(title));
        const QString path = info.processId ? source.ProcessPath(info.processId) : QString();
        // Without a slash lastIndexOf gives -1, so the whole path is kept; a path ending in a
        // slash leaves an empty name, which drops the window.
        const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (info.processId == 0 || path.isEmpty() || file.isEmpty()) {
            QV_LOG_DEBUG("获取进程名失败 ID=%u path=%s", unsigned(info.processId),
                         qUtf8Printable(path));
            continue;
        }
        entries.push_back({info.processId, info.window, title, false});
    }
    return entries;
}
