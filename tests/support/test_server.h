#pragma once

#include <QString>

namespace vantora::testing {

// The MongoDB-compatible test server, started once per test program on a free loopback port.
class TestServer
{
public:
    enum class Topology { standalone, replica_set };

    // Starts the server on first use; a server that cannot start fails the calling test.
    static const TestServer &get(Topology topology = Topology::standalone);

    // A connection string naming the given database.
    QString uri(const QString &database, const QString &options = {}) const;
    const QString &host_port() const { return host_port_; }
    // For tests that stop and resume the server's process.
    qint64 process_id() const { return process_id_; }

    static void stop_all();

private:
    QString host_port_; // 127.0.0.1:PORT
    qint64 process_id_ = 0;
    QString default_options_; // replicaSet=rs0 for the replica-set profile
    friend class TestServerLauncher;
};

// A database name no other test in this run uses.
QString unique_database_name();

} // namespace vantora::testing
