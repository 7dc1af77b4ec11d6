#pragma once

#include <QDir>

// The threads the process runs now.
inline int ProcessThreads()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}
