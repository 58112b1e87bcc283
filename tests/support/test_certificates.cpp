/*
 * Makes short-lived certificates by running the openssl program in a folder the caller supplies.
 * The constructor writes openssl.cnf there first, because the later openssl calls read it by that
 * relative name. An authority has to be made before a server certificate that names it, since
 * signing reads the authority's .pem and .key from the same folder. A config that cannot be
 * written or an openssl run that fails surfaces as std::runtime_error.
 */
#include "support/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace vantora::testing {

namespace {

// Our own extension sections, so that the system's openssl.cnf changes nothing.
constexpr char OPENSSL_CONFIG[] = R"([req]
distinguished_name = name
prompt = no
[name]
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:${ENV::SERVER_NAME}
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// Blocks until openssl ends and throws unless it exits with 0. SERVER_NAME is set on each call,
// even when no name is given: openssl expands ${ENV::SERVER_NAME} while loading the config and
// rejects the file if the variable does not exist.
void run_openssl(const QString &dir, const QStringList &args, const QString &server_name = {})
{
    QProcess openssl;
    openssl.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SERVER_NAME"), server_name);
    openssl.setProcessEnvironment(environment);
    // openssl reports errors on stderr; merging the channels lets readAll() below put them in the
    // exception.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    // waitForFinished() is also false when openssl could not be started, so a missing program ends
    // here too, as does a run longer than 30 seconds.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0)
        throw std::runtime_error("openssl " + args.join(QLatin1Char(' ')).toStdString() +
                                 " failed (run scripts/deps): " + openssl.readAll().toStdString());
}

// -nodes leaves the key unencrypted, so openssl asks for no passphrase.
const QStringList NEW_KEY = {
    QStringLiteral("-newkey"),    QStringLiteral("ec"),
    QStringLiteral("-pkeyopt"),   QStringLiteral("ec_paramgen_curve:P-256"),
    QStringLiteral("-nodes"),     QStringLiteral("-config"),
    QStringLiteral("openssl.cnf")};

} // namespace

TestCertificates::TestCertificates(QString dir)
    : dir_(std::move(dir))
{
    QFile file(QDir(dir_).filePath(QStringLiteral("openssl.cnf")));
    const QByteArray config(OPENSSL_CONFIG);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

QString TestCertificates::pem(const QString &name) const
{
    return QDir(dir_).filePath(name + QStringLiteral(".pem"));
}

QString TestCertificates::key(const QString &name) const
{
    return QDir(dir_).filePath(name + QStringLiteral(".key"));
}

// NAME.pem and NAME.key: a self-signed authority.
void TestCertificates::make_authority(const QString &name, const QString &common_name) const
{
    // -x509 makes req write a certificate signed with its own new key instead of a signing
    // request.
    run_openssl(dir_, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + NEW_KEY +
                          QStringList{QStringLiteral("-extensions"), QStringLiteral("authority"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=") + common_name,
                                      QStringLiteral("-days"), QStringLiteral("2"),
                                      QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                      QStringLiteral("-out"), name + QStringLiteral(".pem")});
}

// NAME.pem and NAME.key: a server certificate for the host signed by the authority.
void TestCertificates::make_server_certificate(const QString &name, const QString &authority,
                                               const QString &host) const
{
    run_openssl(dir_, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + NEW_KEY +
                          QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=") + host,
                                      QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                      QStringLiteral("-out"), name + QStringLiteral(".csr")});
    // The extensions are added at signing, from the server section, with host filling
    // subjectAltName. -CAcreateserial makes the authority's serial number file if there is none
    // yet.
    run_openssl(dir_,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 name + QStringLiteral(".csr"), QStringLiteral("-CA"),
                 authority + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                 authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                 QStringLiteral("openssl.cnf"), QStringLiteral("-extensions"),
                 QStringLiteral("server"), QStringLiteral("-out"), name + QStringLiteral(".pem")},
                host);
}

} // namespace vantora::testing
