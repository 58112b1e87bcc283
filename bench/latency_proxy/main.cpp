/*
 * Command-line front end of the latency proxy, meant to be started by another program. It checks
 * the options, opens the listening socket, announces the port on standard output and then forwards
 * until the time limit or a signal ends it. An orderly stop returns 0, a socket error 1 and bad
 * options 2.
 */
#include "latency_proxy.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <exception>

using vantora::bench::LatencyProxy;

int main(int argc, char **argv)
{
    // Ends with the program that started it, whatever the time limit.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The handlers only set a flag, which is all that is done in signal context. The loop sees it
    // when poll next returns, after about 200 ms at most, and `run` then returns normally so that
    // the destructor closes the sockets.
    std::signal(SIGTERM, [](int) { LatencyProxy::stop(); });
    std::signal(SIGINT, [](int) { LatencyProxy::stop(); });

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Forwards 127.0.0.1:<listen-port> to 127.0.0.1:<target-port>, holding every chunk for "
        "<delay-ms> in each direction. Prints LATENCY_PROXY_PORT=<port> once it listens."));
    parser.addHelpOption();
    const QCommandLineOption target({QStringLiteral("t"), QStringLiteral("target-port")},
                                    QStringLiteral("Port of the server on 127.0.0.1."),
                                    QStringLiteral("port"));
    const QCommandLineOption listen({QStringLiteral("l"), QStringLiteral("listen-port")},
                                    QStringLiteral("Port to listen on (0: any free port)."),
                                    QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption delay({QStringLiteral("d"), QStringLiteral("delay-ms")},
                                   QStringLiteral("Delay per direction in milliseconds."),
                                   QStringLiteral("ms"), QStringLiteral("10"));
    const QCommandLineOption limit(QStringLiteral("time-limit"),
                                   QStringLiteral("Seconds after which the proxy stops."),
                                   QStringLiteral("s"), QStringLiteral("900"));
    parser.addOptions({target, listen, delay, limit});
    parser.process(app);

    bool ok_target = false, ok_listen = false, ok_delay = false, ok_limit = false;
    LatencyProxy::Options options;
    // toUShort rejects numbers above 65535 as well as text. A missing target port is an empty
    // string, so it fails here too.
    options.target_port = parser.value(target).toUShort(&ok_target);
    options.listen_port = parser.value(listen).toUShort(&ok_listen);
    options.delay = std::chrono::milliseconds(parser.value(delay).toUInt(&ok_delay));
    options.time_limit = std::chrono::seconds(parser.value(limit).toUInt(&ok_limit));
    if (!ok_target || options.target_port == 0 || !ok_listen || !ok_delay || !ok_limit ||
        options.time_limit.count() == 0 || options.time_limit.count() > 24 * 3600) {
        std::fprintf(stderr, "latency_proxy: give --target-port and valid numbers (see --help)\n");
        return 2;
    }
    try {
        LatencyProxy proxy(options);
        // The constructor is already listening, so a client that connects on seeing this line is
        // queued even before `run` starts. The flush matters because output to a pipe is buffered,
        // and the parent would otherwise wait for a line that had not left this process.
        std::printf("LATENCY_PROXY_PORT=%u\n", static_cast<unsigned>(proxy.port()));
        std::fflush(stdout);
        proxy.run();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "latency_proxy: %s\n", error.what());
        return 1;
    }
    return 0;
}
