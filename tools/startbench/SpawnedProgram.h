#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

// A program started the way a shell starts one (posix_spawn, standard input and output on
// /dev/null), watched from outside and killed when the owner lets it go.
class CSpawnedProgram
{
public:
    // `environment` holds "NAME=value" entries.
    CSpawnedProgram(const QByteArray &program, const QList<QByteArray> &arguments,
                    const QList<QByteArray> &environment);
    ~CSpawnedProgram();
    CSpawnedProgram(const CSpawnedProgram &) = delete;
    CSpawnedProgram &operator=(const CSpawnedProgram &) = delete;

    bool IsStarted() const { return m_pid > 0; }
    // CLOCK_MONOTONIC just before the spawn, in ns.
    long long StartedNs() const { return m_startedNs; }
    bool IsRunning();
    int ExitStatus() const { return m_status; }

    // Stops the program where it is (SIGSTOP), so that what is read next is its state now.
    void Freeze();
    // Lets a frozen program go on (SIGCONT).
    void Thaw();
    // The most memory it has held resident at once (VmHWM), in MiB; negative when unknown.
    double PeakResidentMiB() const;
    // The CPU time its main thread (the UI thread) has run so far, in ms (the scheduler's own
    // account, to the nanosecond); negative when unknown.
    double MainThreadCpuMs() const;

private:
    pid_t m_pid = -1;
    long long m_startedNs = 0;
    bool m_bReaped = false;
    int m_status = 0;
};
