#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>

// A private PulseAudio server for a test: its own folder, a Unix socket there that takes any
// client, and the modules the test names (null sinks, whose monitors serve as sources, a sine
// generator as a microphone). Otherwise it runs with its own defaults, as a desktop starts it:
// no latency set, no priority given beyond what it takes itself. Started by the test and ended
// with it; every wait is bounded.
class PulseServer
{
public:
    ~PulseServer() { Stop(); }

    static bool Installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
    }

    // Starts the server with `lines` as its script (after the socket); false when it does not
    // answer within 10 s.
    bool Start(const QString &folder, const QStringList &lines)
    {
        return Launch(folder, lines, false);
    }
    // As Start, tuned for carrying sound through a loaded machine: every thread of the server
    // runs ahead of ordinary ones where the system allows it, and the clients' sound goes
    // through the socket instead of shared memory. The server is the sound card there, not
    // what is tested: held up by the machine's load, its main thread hands a client a quarter
    // of a second at once or lets a speaker run dry.
    bool StartTuned(const QString &folder, const QStringList &lines)
    {
        return Launch(folder, lines, true);
    }

    // What a client names to reach this server (PULSE_SERVER, --server).
    QString Address() const { return QStringLiteral("unix:%1/native").arg(m_folder); }

    // Runs pactl against this server; true when it succeeded.
    bool Control(const QStringList &arguments)
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    QStringList{QStringLiteral("--server=") + Address()} + arguments);
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit
               && pactl.exitCode() == 0;
    }

    QByteArray Log() { return m_process.readAll(); }

    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    bool Launch(const QString &folder, const QStringList &lines, bool tuned)
    {
        if (!QDir().mkpath(folder))
            return false;
        m_folder = folder;
        const QString script = folder + QStringLiteral("/server.pa");
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("load-module module-native-protocol-unix socket=%1/native "
                                  "auth-anonymous=1\n")
                       .arg(folder)
                       .toUtf8());
        file.write(lines.join(u'\n').toUtf8() + '\n');
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), folder);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Kept running while no client is connected (a client on a loaded machine connects a
        // minute after the server started), with no pid file of the user's.
        QStringList arguments{QStringLiteral("-n"), QStringLiteral("-F"), script,
                              QStringLiteral("--daemonize=no"),
                              QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--use-pid-file=no")};
        if (tuned)
            arguments << QStringLiteral("--disable-shm=yes");
        m_process.start(QStringLiteral("pulseaudio"), arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline
               && m_process.state() == QProcess::Running) {
            if (Control({QStringLiteral("info")})) {
                if (tuned)
                    RunAhead();
                return true;
            }
            m_process.waitForFinished(100);
        }
        return false;
    }

    // All the server's threads ahead of ordinary ones where the system allows it, as the
    // loopback server's (the server sets its own priorities while it starts, so this comes
    // after).
    void RunAhead()
    {
        QProcess::execute(QStringLiteral("chrt"),
                          {QStringLiteral("--all-tasks"), QStringLiteral("--rr"),
                           QStringLiteral("--pid"), QStringLiteral("5"),
                           QString::number(m_process.processId())});
    }

    QString m_folder;
    QProcess m_process;
};
