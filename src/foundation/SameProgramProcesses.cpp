/*
 * Finds the user's other processes with the same executable by walking the numbered directories
 * under procRoot, and sends them SIGTERM without waiting for them to exit.
 */
#include "foundation/SameProgramProcesses.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFileInfo>

#include <signal.h>
#include <unistd.h>

namespace SameProgramProcesses {

std::vector<int> List(const QString &procRoot)
{
    std::vector<int> pids;
    const int self = int(::getpid());
    const QString ownExe = QFileInfo(procRoot + QStringLiteral("/self/exe")).symLinkTarget();
    // An unreadable link also comes back empty, so an empty ownExe would match processes whose
    // executable is unknown.
    if (ownExe.isEmpty())
        return pids;
    const uint ownUid = ::getuid();
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        // Drops entries that are not process numbers, such as "self", and this process.
        if (!ok || pid <= 0 || pid == self)
            continue;
        const QFileInfo dir(procRoot + QLatin1Char('/') + entry);
        if (dir.ownerId() != ownUid)
            continue;
        if (QFileInfo(dir.filePath() + QStringLiteral("/exe")).symLinkTarget() == ownExe)
            pids.push_back(pid);
    }
    return pids;
}

int EndOthers()
{
    int asked = 0;
    for (int pid : List()) {
        // A process may have ended since it was listed; kill then fails and it is not counted.
        if (::kill(pid, SIGTERM) == 0)
            ++asked;
        else
            QV_LOG_WARN("copy %d of the program could not be ended", pid);
    }
    return asked;
}

} // namespace SameProgramProcesses
