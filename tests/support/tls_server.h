#pragma once

#include <QString>

#include <map>

namespace vantora::testing {

// A TLS terminator (stunnel) in front of the standalone test server, with two certificate
// authorities made for this run: the run's own, and a stranger's that vouches for nothing the
// run's CA signed. Started once per test program on free loopback ports.
class TlsServer
{
public:
    enum class Endpoint {
        trusted,    // a certificate for localhost signed by the run's CA
        untrusted,  // a certificate for localhost signed by the stranger's CA
        wrong_name, // a certificate for another host signed by the run's CA
    };

    // Starts the terminator (and the test server) on first use; failing to start fails the test.
    static const TlsServer &get();

    // mongodb://localhost:PORT/DATABASE?tls=true, followed by the given options.
    QString uri(Endpoint endpoint, const QString &database, const QString &options = {}) const;
    // PEM files of the two authorities' certificates.
    const QString &ca_file() const { return ca_file_; }
    const QString &stranger_ca_file() const { return stranger_ca_file_; }

    static void stop();

private:
    std::map<Endpoint, quint16> ports_;
    QString ca_file_;
    QString stranger_ca_file_;
    friend class TlsServerLauncher;
};

} // namespace vantora::testing
