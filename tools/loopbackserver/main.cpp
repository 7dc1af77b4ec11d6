// The loopback server: the loopback service in its own process, so that several clients on
// one machine meet in one conference. Listens on 127.0.0.1 only.
#include "LoopbackServer.h"
#include "ServerOptions.h"

#include "platform/ThreadPriority.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    // The store renders converted documents (text needs fonts); the server shows no window, so
    // it needs no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const ServerOptions options = ServerOptions::Parse(app.arguments());
    if (options.help) {
        std::printf("%s", qPrintable(ServerOptions::Usage()));
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "loopbackserver: %s\n%s", qPrintable(options.error),
                     qPrintable(ServerOptions::Usage()));
        return 2;
    }

    // SIGTERM and SIGINT end the event loop through a socket pair, so that the server closes
    // its connections (every client leaves) and exits with 0.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return 1;
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        std::fprintf(stderr, "loopbackserver: ending\n");
        QCoreApplication::quit();
    });

    // Every frame is relayed on this thread: held up behind a busy machine's other work, it
    // hands the voices on in bursts, which the listeners' short jitter buffers can only drop.
    // The threads it starts (document conversions) run as ordinary threads.
    ThreadPriority::RaiseForSound();

    int code = 0;
    {
        LoopbackServer server(options);
        if (!server.Start())
            return 1;
        for (uint16_t port : server.Ports())
            std::printf("listening on 127.0.0.1:%d\n", int(port));
        std::fflush(stdout);
        code = app.exec();
    }
    return code;
}
