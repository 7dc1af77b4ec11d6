#include "ClientDriverReliability.h"

#include "controller/XMainFrame.h"
#include "room/DlgReconnect.h"
#include "room/QVClientDlg.h"

#include <QFile>

#include <unistd.h>

namespace {

// Resident pages from /proc/self/statm (its second field), in KiB; -1 when unreadable.
long long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool ok = false;
    const long long pages = fields.value(1).toLongLong(&ok);
    return ok ? pages * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace

std::optional<QString> RunReliabilityCommand(XMainFrame *frame, const QString &command,
                                             const QString &argument)
{
    CQVClientDlg *room = frame ? frame->GetRoomWindow() : nullptr;
    if (command == QLatin1String("connection")) {
        if (!room)
            return QString();
        return QStringLiteral("lost=%1 enabled=%2")
            .arg(frame->IsConnectionLost() ? 1 : 0)
            .arg(room->isEnabled() ? 1 : 0);
    }
    if (command == QLatin1String("retry-ms")) {
        bool ok = false;
        const int ms = argument.toInt(&ok);
        if (!ok || ms < 0 || !room)
            return QString();
        CDlgReconnect *dialog = room->GetReconnectDialog();
        if (!dialog)
            return QStringLiteral("none");
        dialog->SetRetryInterval(ms);
        return QStringLiteral("done");
    }
    if (command == QLatin1String("rss"))
        return QString::number(ResidentKiB());
    if (command == QLatin1String("ping"))
        return QStringLiteral("pong");
    return std::nullopt;
}
