/*
 * Runs one stunnel process that accepts TLS on three loopback ports and forwards to the standalone
 * test server. The first get() makes the certificates, writes the configuration, starts stunnel
 * and reads the ports it was given from its log. Later calls return the same object until stop()
 * ends the process. TlsServerLauncher::running() holds that shared state, and uri() turns a
 * recorded port into a connection string.
 */
#include "support/tls_server.h"

#include "support/test_certificates.h"
#include "support/test_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/prctl.h>

#include <csignal>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace vantora::testing {

namespace {

void write_file(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// stunnel's services, one per endpoint, each with its certificate (NAME.pem, NAME.key) for a
// host, signed by one of the two authorities.
struct Service
{
    // Both the section name in the configuration and the word looked for in the log, so it may
    // hold only what the log pattern's \w+ accepts: letters, digits and underscores.
    const char *name;
    TlsServer::Endpoint endpoint;
    const char *certificate;
    const char *authority;
    const char *host;
};
constexpr Service SERVICES[] = {
    {"trusted", TlsServer::Endpoint::trusted, "server", "ca", "localhost"},
    {"untrusted", TlsServer::Endpoint::untrusted, "stranger-server", "stranger-ca", "localhost"},
    {"wrong_name", TlsServer::Endpoint::wrong_name, "elsewhere-server", "ca", "db.elsewhere.test"},
};

// Port 0 for every service: stunnel writes the ports it was given to its log ("bound to"),
// a file, so that no pipe of ours fills up with its lines about each connection.
QByteArray stunnel_config(const QDir &dir, const QString &target)
{
    QString text =
        QStringLiteral("foreground = yes\npid =\nsyslog = no\ndebug = info\noutput = %1\n")
            .arg(dir.filePath(QStringLiteral("stunnel.log")));
    for (const Service &service : SERVICES) {
        const QString certificate = dir.filePath(QLatin1StringView(service.certificate));
        // The three-argument arg() replaces in one pass, so a % in a path is left alone. For the
        // first service %3 is DIR/server, giving DIR/server.pem and DIR/server.key.
        text += QStringLiteral(
                    "[%1]\naccept = 127.0.0.1:0\nconnect = %2\ncert = %3.pem\nkey = %3.key\n")
                    .arg(QLatin1StringView(service.name), target, certificate);
    }
    return text.toUtf8();
}

} // namespace

class TlsServerLauncher
{
public:
    // Members are destroyed in reverse order: the process goes before the folder that holds its
    // certificates and log.
    struct Running
    {
        QTemporaryDir dir;
        QProcess process;
        TlsServer server;
    };

    static std::unique_ptr<Running> &running()
    {
        static std::unique_ptr<Running> value;
        return value;
    }

    // Returns only once the three ports are known. A throw after stunnel has started destroys the
    // local Running, which kills the process and removes the folder. The parent-death signal is
    // tied to the calling thread, so stunnel dies when that thread ends.
    static std::unique_ptr<Running> start()
    {
        const QString target = TestServer::get().host_port();
        auto running = std::make_unique<Running>();
        if (!running->dir.isValid())
            throw std::runtime_error("no temporary folder for the TLS terminator");
        const QDir dir(running->dir.path());
        const TestCertificates certificates(dir.path());
        certificates.make_authority(QStringLiteral("ca"), QStringLiteral("Vantora test CA"));
        certificates.make_authority(QStringLiteral("stranger-ca"), QStringLiteral("Stranger CA"));
        for (const Service &service : SERVICES)
            certificates.make_server_certificate(QString::fromLatin1(service.certificate),
                                                 QString::fromLatin1(service.authority),
                                                 QString::fromLatin1(service.host));
        running->server.ca_file_ = dir.filePath(QStringLiteral("ca.pem"));
        running->server.stranger_ca_file_ = dir.filePath(QStringLiteral("stranger-ca.pem"));

        const QString config = dir.filePath(QStringLiteral("stunnel.conf"));
        write_file(config, stunnel_config(dir, target));
        QProcess &process = running->process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QProcess::nullDevice());
        // A test program that crashes must not leave its terminator running.
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(QStringLiteral("stunnel4"), {config});
        if (!process.waitForStarted(10000))
            throw std::runtime_error("stunnel4 did not start (run scripts/deps)");
        static const QRegularExpression bound(
            QStringLiteral("Service \\[(\\w+)\\] \\(FD=\\d+\\) bound to 127\\.0\\.0\\.1:(\\d+)"));
        QFile log(dir.filePath(QStringLiteral("stunnel.log")));
        // Keeps everything read so far, because each readAll() returns only what was added since
        // the last; it also becomes the error text.
        QByteArray seen;
        QDeadlineTimer deadline(15000);
        // Waiting for the process to end doubles as the pause between two looks at the log.
        while (!process.waitForFinished(50) && !deadline.hasExpired()) {
            // The log may not exist until stunnel creates it; continue goes back to the 50 ms
            // wait.
            if (!log.isOpen() && !log.open(QIODevice::ReadOnly))
                continue;
            seen += log.readAll();
            for (const auto &match : bound.globalMatch(QString::fromUtf8(seen)))
                for (const Service &service : SERVICES)
                    if (match.captured(1) == QLatin1StringView(service.name))
                        running->server.ports_[service.endpoint] = match.captured(2).toUShort();
            if (running->server.ports_.size() == std::size(SERVICES))
                return running;
        }
        throw std::runtime_error("stunnel4 reported no ports: " + seen.toStdString());
    }
};

const TlsServer &TlsServer::get()
{
    // A reference to the shared pointer, so later calls see what is assigned below. If start()
    // throws, it stays null and the next call tries again.
    auto &running = TlsServerLauncher::running();
    if (!running)
        running = TlsServerLauncher::start();
    return running->server;
}

QString TlsServer::uri(Endpoint endpoint, const QString &database, const QString &options) const
{
    // The client compares the name localhost with the certificate: it fits two of the services and
    // not wrong_name.
    QString text = QStringLiteral("mongodb://localhost:%1/%2?tls=true")
                       .arg(QString::number(ports_.at(endpoint)), database);
    // options come without a leading &: database db1 with tlsInsecure=true ends the string in
    // /db1?tls=true&tlsInsecure=true.
    if (!options.isEmpty())
        text += QLatin1Char('&') + options;
    return text;
}

void TlsServer::stop()
{
    auto &running = TlsServerLauncher::running();
    if (!running)
        return;
    // kill() only sends the signal; waiting lets the process end before reset() deletes its
    // folder. A reference obtained from get() dangles afterwards.
    running->process.kill();
    running->process.waitForFinished(5000);
    running.reset();
}

} // namespace vantora::testing
