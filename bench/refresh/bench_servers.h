#pragma once

#include "child_process.h"

#include <QString>

namespace vantora::bench {

// The MongoDB-compatible test server a benchmark runs on, on a free loopback port; stopped with
// this object.
class TestServerProcess
{
public:
    explicit TestServerProcess(const QString &program);

    const QString &host_port() const { return process_.captured(); }

private:
    ChildProcess process_;
};

// The latency proxy in front of a server: it holds every chunk `delay_ms` in each direction, as a
// distant replica set would, and stops after `time_limit_s` or with this object.
class LatencyProxyProcess
{
public:
    LatencyProxyProcess(const QString &program, const QString &target_host_port, int delay_ms,
                        int time_limit_s);

    const QString &host_port() const { return host_port_; }

private:
    ChildProcess process_;
    QString host_port_;
};

} // namespace vantora::bench
