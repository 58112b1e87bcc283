/*
 * Starts a helper program and blocks until its standard output matches a pattern, whose first
 * capture becomes the result. After that the output is only drained, and the destructor ends the
 * program, so the helper lives as long as its object.
 */
#include "child_process.h"

#include <QRegularExpression>

#include <stdexcept>

namespace vantora::bench {

namespace {
constexpr int START_TIMEOUT_MS = 15000;
}

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments,
                           const QString &ready_pattern)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(START_TIMEOUT_MS))
        throw std::runtime_error("cannot start " + program.toStdString());
    const QRegularExpression ready(ready_pattern);
    QByteArray seen;
    // The timeout applies to each wait for output and not to the whole start. Output is gathered
    // in `seen` because the ready line may arrive in pieces.
    while (process_.waitForReadyRead(START_TIMEOUT_MS)) {
        seen += process_.readAllStandardOutput();
        const QRegularExpressionMatch match = ready.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            captured_ = match.captured(1);
            // Later output is dropped as it comes, so that it neither fills the pipe nor
            // grows this process's memory.
            QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_,
                             [this] { process_.readAllStandardOutput(); });
            QObject::connect(&process_, &QProcess::readyReadStandardError, &process_,
                             [this] { process_.readAllStandardError(); });
            return;
        }
    }
    process_.kill();
    process_.waitForFinished();
    throw std::runtime_error(program.toStdString() + " printed no ready line: " +
                             seen.toStdString() + process_.readAllStandardError().toStdString());
}

ChildProcess::~ChildProcess()
{
    // Asks politely first and allows five seconds, then kills. Waiting after the kill makes sure
    // the process is gone before its QProcess is destroyed.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

} // namespace vantora::bench
