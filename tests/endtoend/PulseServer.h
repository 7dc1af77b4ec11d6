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
// client, and the modules the test names (null sinks, whose monitors serve as sources). Started
// by the test and ended with it; every wait is bounded.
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
        m_process.start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("-F"), script,
                         QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes")});
        if (!m_process.waitForStarted(10000))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline
               && m_process.state() == QProcess::Running) {
            if (Control({QStringLiteral("info")})) {
                RunAhead();
                return true;
            }
            m_process.waitForFinished(100);
        }
        return false;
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
    // The server is the sound card here, not what is tested. Its main thread passes the sound
    // between the clients and the devices: held up by the machine's load, it hands a client a
    // quarter of a second at once (of which a listener's 60 ms buffer keeps little) or lets a
    // speaker run dry. So all its threads run ahead of ordinary ones where the system allows
    // it, as the loopback server does (the server sets its own priorities while it starts, so
    // this comes after).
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
