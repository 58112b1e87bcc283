/*
 * Starts the two helper programs as child processes and takes their address or port from the line
 * each prints.
 */
#include "bench_servers.h"

using namespace Qt::StringLiterals;

namespace vantora::bench {

TestServerProcess::TestServerProcess(const QString &program)
    : process_(program, {u"--host=127.0.0.1"_s, u"--port=0"_s},
               u"JONGODB_URI=mongodb://([^/\\s]+)"_s)
{}

// Only the target's port is passed on, the text after its last colon. `process_` is declared
// before `host_port_`, so the proxy's port is captured before it is read.
LatencyProxyProcess::LatencyProxyProcess(const QString &program, const QString &target_host_port,
                                         int delay_ms, int time_limit_s)
    : process_(program,
               {u"--target-port"_s, target_host_port.section(u':', -1), u"--delay-ms"_s,
                QString::number(delay_ms), u"--time-limit"_s, QString::number(time_limit_s)},
               u"LATENCY_PROXY_PORT=(\\d+)"_s)
    , host_port_(u"127.0.0.1:"_s + process_.captured())
{}

} // namespace vantora::bench
