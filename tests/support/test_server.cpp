/*
 * Runs one external database server process per topology and hands out its address.
 * TestServer::get() looks in a map kept by TestServerLauncher and calls start() on a miss; start()
 * launches the program, reads the address from its standard output and fills in the TestServer
 * that uri() builds on. The map owns the processes, so a reference from get() holds until
 * stop_all() empties the map; the next get() then starts a fresh server.
 */
#include "support/test_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <csignal>
#include <map>
#include <memory>
#include <stdexcept>

namespace vantora::testing {

class TestServerLauncher
{
public:
    struct Running
    {
        // Held by pointer because a QProcess cannot be moved, while Running is moved out of
        // start() and into the map.
        std::unique_ptr<QProcess> process;
        TestServer server;
    };

    static std::map<TestServer::Topology, Running> &servers()
    {
        static std::map<TestServer::Topology, Running> running;
        return running;
    }

    static Running start(TestServer::Topology topology)
    {
        Running running;
        running.process = std::make_unique<QProcess>();
        QStringList args = {QStringLiteral("--host=127.0.0.1"), QStringLiteral("--port=0")};
        if (topology == TestServer::Topology::replica_set) {
            args << QStringLiteral("--topology-profile=singleNodeReplicaSet")
                 << QStringLiteral("--replica-set-name=rs0");
            running.server.default_options_ = QStringLiteral("replicaSet=rs0");
        }
        running.process->setProcessChannelMode(QProcess::SeparateChannels);
        // A test program that crashes must not leave its server running.
        running.process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        running.process->start(QStringLiteral(VANTORA_TEST_SERVER_BIN), args);
        if (!running.process->waitForStarted(10000))
            throw std::runtime_error("test server did not start: " VANTORA_TEST_SERVER_BIN
                                     " (run scripts/deps)");
        static const QRegularExpression ready(QStringLiteral("JONGODB_URI=mongodb://([^/\\s]+)"));
        QByteArray seen;
        // The 15 seconds apply to each wait for more output, not to the whole start; the loop also
        // ends when the process exits.
        while (running.process->waitForReadyRead(15000)) {
            seen += running.process->readAllStandardOutput();
            const auto match = ready.match(QString::fromUtf8(seen));
            if (match.hasMatch()) {
                running.server.host_port_ = match.captured(1);
                running.server.process_id_ = running.process->processId();
                return running;
            }
        }
        throw std::runtime_error("test server printed no ready line: " + seen.toStdString() +
                                 running.process->readAllStandardError().toStdString());
    }
};

const TestServer &TestServer::get(Topology topology)
{
    auto &servers = TestServerLauncher::servers();
    auto it = servers.find(topology);
    // start() finishes before anything is inserted, so if it throws, the map is unchanged and the
    // next call tries again.
    if (it == servers.end())
        it = servers.emplace(topology, TestServerLauncher::start(topology)).first;
    return it->second.server;
}

QString TestServer::uri(const QString &database, const QString &options) const
{
    QStringList all;
    if (!default_options_.isEmpty())
        all << default_options_;
    if (!options.isEmpty())
        all << options;
    QString text = QStringLiteral("mongodb://%1/%2").arg(host_port_, database);
    // For the replica set, database d and options w=1 end the string in d?replicaSet=rs0&w=1; a
    // standalone server without options gets no question mark.
    if (!all.isEmpty())
        text += QLatin1Char('?') + all.join(QLatin1Char('&'));
    return text;
}

void TestServer::stop_all()
{
    for (auto &[topology, running] : TestServerLauncher::servers()) {
        running.process->kill();
        running.process->waitForFinished(5000);
    }
    TestServerLauncher::servers().clear();
}

QString unique_database_name()
{
    // Process 4211 gets t4211_1, then t4211_2; the process id keeps apart test programs that run
    // at the same time.
    static int counter = 0;
    return QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace vantora::testing
