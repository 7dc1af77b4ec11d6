/*
 * Runs one child process and measures it from outside through its pid, signals and /proc. The
 * constructor takes the start time and spawns; when that fails m_pid stays -1, which the other
 * methods test. IsRunning also collects the exit status, so it must have returned false before
 * that status means anything. Once the child is reaped, no more signals are sent to its pid.
 */
#include "SpawnedProgram.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <ctime>
#include <vector>

CSpawnedProgram::CSpawnedProgram(const QByteArray &program, const QList<QByteArray> &arguments,
                                 const QList<QByteArray> &environment)
{
    // posix_spawn takes null-terminated pointer arrays; these point into the caller's byte arrays,
    // which outlive the call.
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &entry : environment)
        envp.push_back(const_cast<char *>(entry.constData()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec now{};
    // Read after the file actions are ready, so their set-up is not counted as start-up time.
    clock_gettime(CLOCK_MONOTONIC, &now);
    m_startedNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    pid_t pid = -1;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

CSpawnedProgram::~CSpawnedProgram()
{
    if (m_pid <= 0 || m_bReaped)
        return;
    ::kill(m_pid, SIGKILL);
    // SIGKILL ends a frozen process too, so this wait returns and leaves no zombie.
    waitpid(m_pid, nullptr, 0);
}

bool CSpawnedProgram::IsRunning()
{
    if (m_pid <= 0 || m_bReaped)
        return false;
    // WNOHANG returns 0 while the child lives. A reaped pid may be reused by the system, hence
    // m_bReaped.
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_bReaped = true;
    return !m_bReaped;
}

void CSpawnedProgram::Freeze()
{
    if (m_pid > 0 && !m_bReaped)
        ::kill(m_pid, SIGSTOP);
}

void CSpawnedProgram::Thaw()
{
    if (m_pid > 0 && !m_bReaped)
        ::kill(m_pid, SIGCONT);
}

double CSpawnedProgram::PeakResidentMiB() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
    if (m_pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // "VmHWM: 20480 kB" gives 20480, thus 20 MiB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double CSpawnedProgram::MainThreadCpuMs() const
{
    // The first field of a thread's schedstat is its time on a processor, in ns.
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(m_pid));
    if (m_pid <= 0 || !schedstat.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double ns = schedstat.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? ns / 1e6 : -1;
}
