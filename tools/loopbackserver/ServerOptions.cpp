/*
 * Turns the command line into a ServerOptions value in one left-to-right pass and supplies the
 * usage text. Parse prints nothing and ends nothing itself: the outcome lies in the help and error
 * fields, which the caller has to look at before using the rest.
 */
#include "ServerOptions.h"

ServerOptions ServerOptions::Parse(const QStringList &arguments)
{
    ServerOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // An option that needs a value but comes last on the line fails its branch's test, falls
        // through to the else and is reported as a bad argument.
        const bool hasValue = i + 1 < arguments.size();
        bool ok = true;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--scenario") && hasValue) {
            options.scenario = arguments[++i];
        } else if (arg == QLatin1String("--port") && hasValue) {
            options.port = arguments[++i].toInt(&ok);
            // The range counts only if toInt succeeded: both "abc" and 70000 are refused, while 0
            // passes.
            ok = ok && options.port >= 0 && options.port <= 65535;
        } else if (arg == QLatin1String("--timeout-ms") && hasValue) {
            options.timeoutMs = arguments[++i].toInt(&ok);
            ok = ok && options.timeoutMs >= 100 && options.timeoutMs <= 600000;
        } else {
            ok = false;
        }
        if (!ok) {
            // The reference still names the option after ++i, so "--port 70000" reports "--port".
            // Options read earlier keep their values.
            options.error = QStringLiteral("bad argument: %1").arg(arg);
            return options;
        }
    }
    return options;
}

QString ServerOptions::Usage()
{
    return QStringLiteral(
        "usage: loopbackserver [--scenario <file>] [--port <n>] [--timeout-ms <n>]\n"
        "  --scenario    scenario file (default: LoopbackScenario.json beside the program)\n"
        "  --port        one port for the data, conference, IM and web server (0: any free\n"
        "                port);\n"
        "                default: the scenario's ports\n"
        "  --timeout-ms  a client silent this long has left the conference (default 10000)\n"
        "Listens on 127.0.0.1 only and prints \"listening on 127.0.0.1:<port>\" per port.\n"
        "SIGTERM or SIGINT ends it.\n");
}
