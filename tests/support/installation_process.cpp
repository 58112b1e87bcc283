#include "support/installation_process.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace vantora::testing {

namespace {

constexpr int WAIT_MS = 60000;

QString read_line(QProcess &process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(WAIT_MS))
            return {};
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

std::vector<Result> run_together(const QString &uri, const QString &database,
                                 const QString &center_id, const QString &actor_id,
                                 const std::vector<QStringList> &commands)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &command : commands) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(VANTORA_INSTALLATION_BIN),
                       QStringList{uri, database, center_id, actor_id} + command);
        processes.push_back(std::move(process));
    }
    for (auto &process : processes)
        EXPECT_EQ(read_line(*process), u"ready"_s);
    for (auto &process : processes)
        process->write("go\n");
    std::vector<Result> results;
    for (auto &process : processes) {
        const QString answer = read_line(*process);
        process->waitForFinished(WAIT_MS);
        results.push_back({answer.startsWith(u"ok\t"_s), answer.section(QLatin1Char('\t'), 1)});
    }
    return results;
}

} // namespace vantora::testing
