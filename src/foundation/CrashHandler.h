#pragma once

#include <QString>

// Writes "Client.dmp" into the data directory when the process dies of a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): the signal, its code and fault address, the
// registers where the platform gives them, and a backtrace, all written with async-signal-safe
// calls. Then it logs the fatal line and hands the signal to the handler that was installed
// before (or to the default action, which ends the process). The handler runs on an alternate
// stack, the installing thread's or, for threads started later, one of their own, so that a
// stack overflow on any thread is reported too.
class CrashHandler
{
public:
    // Installs the handlers; the dump goes to dataDir + "Client.dmp" (dataDir ends in '/').
    // False when dataDir is empty or a handler cannot be installed.
    static bool Install(const QString &dataDir);
    // Puts the previous handlers back.
    static void Uninstall();
    static bool IsInstalled();
    static QString DumpPath();

    CrashHandler() = delete;
};
