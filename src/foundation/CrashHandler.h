#pragma once

#include <QString>

// Writes "Client.dmp" into the data directory when the process dies of a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): the signal, its code and fault address, the
// registers where the platform gives them, and a backtrace, all written with async-signal-safe
// calls. Then it appends the fatal line to the log file, with write(2) as well (the logger itself
// is never called: it takes locks and allocates), and hands the signal to the handler that was
// installed before (or to the default action, which ends the process). The handler runs on an
// alternate stack, the installing thread's or a thread's own: threads started after
// GuardThreads (or Install) get one, so that a stack overflow on any thread is reported too.
class CrashHandler
{
public:
    // Installs the handlers; the dump goes to dataDir + "Client.dmp" (dataDir ends in '/').
    // False when dataDir is empty or a handler cannot be installed.
    static bool Install(const QString &dataDir);
    // Puts the previous handlers back.
    static void Uninstall();
    // From now on every new thread starts behind an alternate signal stack of its own. Call it
    // before the first thread is made; Install does it too, for the threads made after it.
    static void GuardThreads();
    // The log file the fatal line is appended to (absolute; empty: none). Call it again after
    // the log is set up anew.
    static void SetLogFile(const QString &path);
    static bool IsInstalled();
    static QString DumpPath();

    CrashHandler() = delete;
};
