#pragma once

#include "platform/Profile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

// One client process (the client driver beside the test, or another driver program), offscreen
// unless a platform is set, with its own data and runtime folders under `folder` and a
// Client.ini that names the data server's port. The test steers it through the driver's
// commands; every wait is bounded.
class ClientProcess
{
public:
    ~ClientProcess() { Kill(); }

    bool Start(const QString &folder, uint16_t dsPort, const QString &commandLine)
    {
        const QString data = folder + QStringLiteral("/data");
        const QString run = folder + QStringLiteral("/run");
        const QString dataDir = data + QStringLiteral("/MorvantiData");
        if (!QDir().mkpath(dataDir) || !QDir().mkpath(run))
            return false;
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
        const QString bin = QCoreApplication::applicationDirPath();
        const QString ini = dataDir + QStringLiteral("/Client.ini");
        if (!QFile::exists(ini) && !QFile::copy(bin + QStringLiteral("/Client.ini"), ini))
            return false;
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!Profile::WritePrivateProfileString(QStringLiteral("appinfo"),
                                                QStringLiteral("DsSvrPort"),
                                                QString::number(dsPort), ini))
            return false;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(m_platform));
        // The screen-sharing library reads and steers the X display it is given, and no other
        // (never the desktop the tests run on).
        if (m_display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
        // No desktop bus unless the test gives one. Without an address the D-Bus library
        // starts a bus with dbus-launch, forked from the client's D-Bus thread while its window
        // waits for it; in the sanitizer build a child forked while another thread holds the
        // sanitizer's allocator lock never gets to its exec, and the window waits for ever.
        // It also keeps the client off the bus and secret store of whoever runs the tests.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        // Where the driver writes its UI thread's stacks while a command waits unread.
        env.insert(QStringLiteral("QV_TEST_STALL_FILE"), folder + QStringLiteral("/ui-stalls.txt"));
        for (auto it = m_extraEnvironment.cbegin(); it != m_extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        m_process.setProcessEnvironment(env);
        m_process.setProgram(bin + QLatin1Char('/') + m_program);
        m_process.setArguments(commandLine.isEmpty() ? QStringList() : QStringList{commandLine});
        m_out.clear();
        m_unanswered = 0;
        m_folder = folder;
        m_stacksSaved = false;
        m_process.start();
        return m_process.waitForStarted(10000);
    }

    // A variable of the next start's environment (the audio test input and output).
    void SetEnvironment(const QString &name, const QString &value)
    {
        m_extraEnvironment.insert(name, value);
    }

    // The X display of the next start (empty: none).
    void SetDisplay(const QByteArray &display) { m_display = display; }
    // The Qt platform of the next start ("offscreen" unless set).
    void SetPlatform(const QByteArray &platform) { m_platform = platform; }
    // The driver program beside the test that the next start runs ("clientdriver" unless set).
    void SetProgram(const QString &program) { m_program = program; }

    bool Running() const { return m_process.state() == QProcess::Running; }
    // How the process ended, for a failed check's message (empty while it runs).
    QByteArray Ending() const
    {
        if (Running())
            return {};
        // For a process ended by a signal, the exit code holds the signal's number: a SIGKILL
        // comes from outside (the memory's guard, a kill), a SIGTERM from a program that ends
        // the client's copies, a SIGPIPE from a write to a closed pipe or socket.
        if (m_process.exitStatus() == QProcess::CrashExit)
            return "ended by signal " + QByteArray::number(m_process.exitCode()) + " ("
                   + ::strsignal(m_process.exitCode()) + ")";
        return "exited with code " + QByteArray::number(m_process.exitCode());
    }

    // The answer to one command (what follows "@<command> "); empty when none came in time. The
    // driver answers every command with one line, in order: an answer that comes after its
    // command's time is passed over by the next command's wait, never taken for its answer.
    // `takesMs` is how long the command itself lasts (a pause): the rest of the wait, beyond
    // kPromptMs, is counted as the client's busy time (BusyMs).
    QByteArray Ask(const QByteArray &command, int timeoutMs = kAnswerMs, int takesMs = 0)
    {
        if (!Running())
            return {};
        m_process.write(command + '\n');
        ++m_unanswered;
        const qsizetype space = command.indexOf(' ');
        const QByteArray word = "@" + (space < 0 ? command : command.left(space)) + " ";
        m_lastUnanswered = false;
        const auto asked = Now();
        const auto deadline = asked + std::chrono::milliseconds(timeoutMs);
        const auto answered = [&](const QByteArray &answer) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Now() - asked).count();
            m_busyMs += std::max<qint64>(0, waited - takesMs - kPromptMs);
            return answer;
        };
        while (Now() < deadline) {
            qsizetype end;
            while ((end = m_out.indexOf('\n')) >= 0) {
                const QByteArray line = m_out.left(end);
                m_out.remove(0, end + 1);
                if (!line.startsWith('@'))
                    continue;
                if (--m_unanswered > 0)
                    continue;
                if (line.startsWith(word))
                    return answered(line.mid(word.size()));
                if (line.startsWith("@error"))
                    ADD_FAILURE() << "the driver refused: " << line.constData();
                return answered({});
            }
            if (!Running())
                return {};
            m_process.waitForReadyRead(100);
            m_out += m_process.readAllStandardOutput();
        }
        answered({});
        m_lastUnanswered = true;
        // A command the driver left unanswered this long means a UI thread held up somewhere:
        // where is what the failure needs. Within a wait that goes on, the wait saves them
        // when it gives up.
        if (timeoutMs >= kStalledMs && m_waits == 0)
            SaveStacks();
        return {};
    }

    // Held by a wait that asks again until its deadline: a command left unanswered within it
    // saves no stacks, since gdb stops the client for seconds (long enough for its servers to
    // drop it) while the wait may still be met; the wait saves them when it gives up.
    class Waiting
    {
    public:
        explicit Waiting(ClientProcess &client)
            : m_client(client)
        {
            ++m_client.m_waits;
        }
        ~Waiting() { --m_client.m_waits; }
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;

    private:
        ClientProcess &m_client;
    };

    // What a wait that gives up saves: the stacks, when its last command went unanswered.
    void SaveStacksIfUnanswered()
    {
        if (m_lastUnanswered)
            SaveStacks();
    }

    // How long, in all, the client took to answer beyond kPromptMs a command: the time its UI
    // thread was busy elsewhere (a room opening on a loaded machine keeps it so for seconds).
    qint64 BusyMs() const { return m_busyMs; }
    // The busy time since BusyMs() was `before` that a wait adds to its own, at most
    // kBusyAllowanceMs.
    qint64 BusyAllowance(qint64 before) const
    {
        return std::min(m_busyMs - before, qint64(kBusyAllowanceMs));
    }

    // Whether the stacks of the client's threads were saved (stacks.txt in its folder), which
    // happens once, when the client first leaves a command unanswered for kStalledMs or more.
    bool StacksSaved() const { return m_stacksSaved; }

    // Asks again every 100 ms until the answer satisfies `done` or `timeoutMs` passed; the
    // last answer is kept in `last`. The time is the client's own: what it spent busy meanwhile
    // (BusyMs), when it could show nothing, is added, up to kBusyAllowanceMs.
    bool WaitFor(const QByteArray &command, const std::function<bool(const QByteArray &)> &done,
                 int timeoutMs, QByteArray *last = nullptr)
    {
        const Waiting waiting(*this);
        const auto started = Now();
        const qint64 busyBefore = m_busyMs;
        const auto deadline = [&] {
            return started + std::chrono::milliseconds(timeoutMs + BusyAllowance(busyBefore));
        };
        QByteArray answer;
        bool met = false;
        while (!met && Now() < deadline() && Running()) {
            answer = Ask(command);
            met = done(answer);
            if (!met)
                m_process.waitForReadyRead(100);
        }
        if (!met)
            SaveStacksIfUnanswered();
        if (last)
            *last = answer;
        return met;
    }

    // Asks "state" until the client is in its room and ready (kReadyMs at most); the last answer,
    // and the error output, go into a failed check's message.
    ::testing::AssertionResult WaitReady()
    {
        QByteArray state;
        if (WaitFor("state", [](const QByteArray &s) { return s.contains("ready=1"); }, kReadyMs,
                    &state))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << state.constData() << Ending().constData() << '\n'
                                             << ErrorOutput().constData();
    }

    // SIGKILL: the process ends at once, as a crash would end it.
    void Kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    QByteArray ErrorOutput()
    {
        m_err += m_process.readAllStandardError();
        return m_err;
    }

    // Writes the error output so far into the file (beside the client's log in a failed test's
    // folder); false when it cannot be written.
    bool SaveErrorOutput(const QString &file)
    {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(ErrorOutput()) >= 0;
    }

    // Ends the client (as Kill) after checking that no sanitizer reported on its error output.
    void KillChecked()
    {
        const QByteArray log = ErrorOutput();
        EXPECT_FALSE(log.contains("AddressSanitizer")) << log.constData();
        EXPECT_FALSE(log.contains("runtime error")) << log.constData();
        Kill();
    }

    // How long one answer may take: a loaded machine delays a driver busy with its window.
    static constexpr int kAnswerMs = 30000;
    // How long a client that is not busy takes at most to answer.
    static constexpr int kPromptMs = 1000;
    // How much of a client's busy time a wait adds to its own at most: a client that answers
    // nothing is found out after that.
    static constexpr int kBusyAllowanceMs = 90000;
    // A command left unanswered for this long (beyond what it takes itself) had the client
    // held up.
    static constexpr int kStalledMs = 15000;
    // How long a started client may take to log in and enter its room: the program's start, its
    // log-ins to the servers and the room's media on a loaded machine.
    static constexpr int kReadyMs = 90000;

    // gdb, when the machine has it, attaches for the moment it takes to print every thread's
    // stack and leaves the client running. Before it, threads.txt gets what the kernel says of
    // each thread over a few seconds: whether it runs, the CPU it used and the system call it
    // waits in; a stack alone cannot tell a thread that is held from one that is busy.
    void SaveStacks()
    {
        if (m_stacksSaved || !Running())
            return;
        SaveThreadSamples(m_folder + QStringLiteral("/threads.txt"));
        const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (gdb.isEmpty())
            return;
        QProcess debugger;
        debugger.setProcessChannelMode(QProcess::MergedChannels);
        debugger.setStandardOutputFile(m_folder + QStringLiteral("/stacks.txt"));
        debugger.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-p"),
                             QString::number(m_process.processId()), QStringLiteral("-ex"),
                             QStringLiteral("shell date +'stopped at %T.%N'"),
                             QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
        if (!debugger.waitForFinished(kStacksMs)) {
            debugger.kill();
            debugger.waitForFinished();
        }
        m_stacksSaved = true;
    }

private:
    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

    // Four samples half a second apart of each thread of the client: its id and name, its
    // state (R runs, S sleeps, D waits in the kernel), the CPU ticks it has used, the system
    // call it is in (its number and first arguments; "running" outside one) and where in the
    // kernel it sleeps.
    void SaveThreadSamples(const QString &file) const
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return;
        const QString task = QStringLiteral("/proc/%1/task").arg(m_process.processId());
        const auto read = [](const QString &path) {
            QFile in(path);
            return in.open(QIODevice::ReadOnly) ? in.readAll().trimmed() : QByteArray();
        };
        const auto started = Now();
        for (int sample = 0; sample < 4; ++sample) {
            if (sample > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - started);
            out.write("sample at +" + QByteArray::number(at.count()) + " ms\n");
            for (const QString &tid : QDir(task).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QString dir = task + QLatin1Char('/') + tid;
                // stat: pid (comm) state ... utime (14th) stime (15th); comm may hold spaces.
                const QByteArray stat = read(dir + QStringLiteral("/stat"));
                const qsizetype close = stat.lastIndexOf(')');
                const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
                const QByteArray comm = stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1);
                const long long ticks = fields.size() > 12
                                            ? fields.at(11).toLongLong() + fields.at(12).toLongLong()
                                            : -1;
                QList<QByteArray> call = read(dir + QStringLiteral("/syscall")).split(' ');
                call = call.mid(0, 3);
                out.write(tid.toLatin1() + ' ' + comm + ' ' + fields.value(0) + " cpu="
                          + QByteArray::number(ticks) + " syscall=" + call.join(' ') + " wchan="
                          + read(dir + QStringLiteral("/wchan")) + '\n');
            }
        }
    }

    static constexpr int kStacksMs = 120000;

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    int m_unanswered = 0;       // commands written whose answer line has not been read
    qint64 m_busyMs = 0;
    int m_waits = 0;            // Waiting objects held
    bool m_lastUnanswered = false;
    QString m_folder;
    bool m_stacksSaved = false;
    QByteArray m_display;
    QByteArray m_platform = "offscreen";
    QString m_program = QStringLiteral("clientdriver");
    QMap<QString, QString> m_extraEnvironment;
};
