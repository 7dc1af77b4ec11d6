// Start-up benchmark: how long the client takes from its start to the log-in window drawn on
// the screen, and how much memory it has held at most by then, side by side with an empty Qt
// Widgets window program built with the same flags (emptywindow). Both are started in turn,
// round after round, on the same display (an X server: run under xvfb-run without a desktop),
// and report through the same first-paint probe.
//
//   startbench [--rounds N] [--client FILE] [--empty FILE]
//
// Prints the rounds, then two result lines (tab-separated):
//   RESULT name unit ours_min ours_median ours_max ref_min ref_median ref_max ratio goal

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "../common/BenchFigures.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Sample
{
    double ms = 0;
    double mib = 0;
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One start of `program` until its probe line; false (with the reason printed) when it never
// drew a window.
bool RunOnce(const QString &program, const QProcessEnvironment &environment, Sample &sample,
             QByteArray &windowClass)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    const long long started = MonotonicNs();
    process.start(program, {});
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "%s does not start: %s\n", qPrintable(program),
                     qPrintable(process.errorString()));
        return false;
    }
    QByteArray line;
    while (!line.contains('\n') && process.state() == QProcess::Running
           && MonotonicNs() - started < 60'000'000'000LL) {
        process.waitForReadyRead(1000);
        line += process.readAllStandardOutput();
    }
    line += process.readAllStandardOutput();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    for (const QByteArray &text : line.split('\n')) {
        const QList<QByteArray> fields = text.trimmed().split(' ');
        if (fields.size() >= 4 && fields[0] == "drawn") {
            sample.ms = double(fields[1].toLongLong() - started) / 1e6;
            sample.mib = fields[2].toDouble() / 1024.0;
            windowClass = fields[3];
            return sample.ms > 0 && sample.mib > 0;
        }
    }
    std::fprintf(stderr, "%s drew no window (exit code %d)\n", qPrintable(program),
                 process.exitCode());
    return false;
}


void PrintResult(const char *name, const char *unit, const std::vector<double> &ours,
                 const std::vector<double> &reference, const char *goal)
{
    const Bench::Spread empty = Bench::Summarise(reference);
    Bench::PrintResult(name, unit, Bench::Summarise(ours), &empty, goal, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QString client = dir + QStringLiteral("/QVClient");
    QString empty = dir + QStringLiteral("/emptywindow");
    int rounds = 15;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--client"))
            client = args[++i];
        else if (args[i] == QLatin1String("--empty"))
            empty = args[++i];
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "startbench needs an X display (run it under xvfb-run)\n");
        return 2;
    }

    // A user of its own, so that nothing of the person running it is read or changed; the first
    // (uncounted) round makes its data folder, as any first start does.
    QTemporaryDir data;
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QV_STARTUP_PROBE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    std::vector<double> clientMs, clientMib, emptyMs, emptyMib;
    QByteArray clientClass, emptyClass;
    for (int round = 0; round <= rounds; ++round) {
        Sample ours, reference;
        if (!RunOnce(client, environment, ours, clientClass)
            || !RunOnce(empty, environment, reference, emptyClass)) {
            return 1;
        }
        if (round == 0)
            continue;
        std::printf("round %2d: client %7.1f ms %6.1f MiB (%s), empty window %7.1f ms %6.1f MiB\n",
                    round, ours.ms, ours.mib, clientClass.constData(), reference.ms,
                    reference.mib);
        std::fflush(stdout);
        clientMs.push_back(ours.ms);
        clientMib.push_back(ours.mib);
        emptyMs.push_back(reference.ms);
        emptyMib.push_back(reference.mib);
    }
    PrintResult("start to log-in window drawn", "ms", clientMs, emptyMs, "<= 2.0");
    PrintResult("peak memory at log-in window", "MiB", clientMib, emptyMib, "<= 2.0");
    return 0;
}
