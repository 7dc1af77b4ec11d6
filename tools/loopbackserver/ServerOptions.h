#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The server's command line:
//   loopbackserver [--scenario <file>] [--port <n>] [--timeout-ms <n>]
// --port names one port for the data, conference, IM and web server of the scenario's first server
// (0: any free port, printed when listening); without it the server listens at the scenario's
// own ports. --timeout-ms: a client silent this long (its pings included) has left.
struct ServerOptions
{
    QString scenario;               // empty: the default scenario beside the program
    int port = -1;                  // -1: the scenario's ports
    int timeoutMs = 10000;
    bool help = false;              // --help: print the usage and end
    QString error;                  // set when the command line is wrong

    static ServerOptions Parse(const QStringList &arguments);
    static QString Usage();
};
