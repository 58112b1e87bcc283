#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vantora::bench {

// A helper program the benchmark starts and stops itself (the test server, the latency proxy).
// It is ready once its standard output shows `ready_pattern`; the first capture is kept.
class ChildProcess
{
public:
    // Throws std::runtime_error when the program does not start or never prints the line.
    ChildProcess(const QString &program, const QStringList &arguments,
                 const QString &ready_pattern);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    const QString &captured() const { return captured_; }

private:
    QProcess process_;
    QString captured_;
};

} // namespace vantora::bench
