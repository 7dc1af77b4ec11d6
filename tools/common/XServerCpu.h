#pragma once

// The CPU time of a process read from /proc, and the X server that serves $DISPLAY: the
// benchmarks that draw on an X screen count the server's work beside their own.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace Bench {

// User + system CPU seconds of a process, all its threads; negative when it cannot be read.
inline double ProcessCpu(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The X server that serves $DISPLAY on this machine: the process named X, Xorg, Xvfb or
// Xwayland with the display's ":N" among its arguments. 0 when there is none.
inline qint64 FindXServer()
{
    QByteArray display = qgetenv("DISPLAY");
    display = display.mid(display.indexOf(':'));
    if (const int dot = display.indexOf('.'); dot > 0)
        display.truncate(dot);
    if (display.size() < 2)
        return 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = file.readAll().split('\0');
        const QByteArray name =
            QFileInfo(QString::fromLocal8Bit(args.value(0))).fileName().toLatin1();
        if (name != "X" && name != "Xorg" && name != "Xvfb" && name != "Xwayland")
            continue;
        if (args.contains(display))
            return pid;
    }
    return 0;
}

} // namespace Bench
