/*
 * Runs Python helper servers as child processes for tests that need a real TLS peer. The base
 * constructor prepares a temporary folder with certificates and an output folder; a derived
 * constructor then calls start(), which blocks until the child prints its port. Messages come back
 * through JSON files that received() reads from the output folder. If start() throws, the base
 * part is already built, so its destructor still ends the child.
 */
#include "support/message_peers.h"

#include "support/test_certificates.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace vantora::testing {

namespace {

// Debian's own interpreter, which has python3-aiosmtpd (another python3 on PATH may not).
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace

LocalPeer::LocalPeer()
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for a local peer");
    const TestCertificates certificates(dir_.path());
    certificates.make_authority(QStringLiteral("ca"), QStringLiteral("Peer CA"));
    certificates.make_authority(QStringLiteral("stranger-ca"), QStringLiteral("Stranger CA"));
    certificates.make_server_certificate(QStringLiteral("server"), QStringLiteral("ca"),
                                         QStringLiteral("localhost"));
    out_ = QDir(dir_.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(out_);
}

LocalPeer::~LocalPeer()
{
    // process_ is null when start() was never reached. Closing the child's standard input gives it
    // an end of file to exit on, and a kill follows after five seconds. Waiting here also ends the
    // child before dir_ is deleted.
    if (process_) {
        process_->closeWriteChannel();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
}

QString LocalPeer::ca_file() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("ca.pem"));
}

QString LocalPeer::stranger_ca_file() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("stranger-ca.pem"));
}

QString LocalPeer::certificate() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("server.pem"));
}

QString LocalPeer::key() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("server.key"));
}

void LocalPeer::start(const QString &script, QStringList arguments)
{
    arguments.prepend(QStringLiteral(VANTORA_SOURCE_DIR "/tests/support/") + script);
    arguments << QStringLiteral("--cert") << certificate() << QStringLiteral("--key") << key()
              << QStringLiteral("--out") << out_;
    process_ = std::make_unique<QProcess>();
    // Standard error goes straight to the test's own, so standard output holds only what the ready
    // pattern has to search.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test program that crashes must not leave its peer running.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start(python(), arguments);
    QDeadlineTimer deadline(20000);
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral("ready (\\d+)\n"));
    QRegularExpressionMatch match;
    // Output is gathered across reads because the line may arrive in pieces. The pattern needs the
    // newline, so "ready 40" followed by "123" and a newline gives 40123, not 40. A child that
    // exits early ends the wait before the 20 seconds are up.
    while (!(match = ready.match(QString::fromUtf8(output))).hasMatch() && !deadline.hasExpired()) {
        if (!process_->waitForReadyRead(int(deadline.remainingTime())))
            break;
        output += process_->readAllStandardOutput();
    }
    if (!match.hasMatch())
        throw std::runtime_error(script.toStdString() +
                                 " did not start (scripts/deps installs python3-aiosmtpd)");
    port_ = quint16(match.captured(1).toUInt());
}

QList<QJsonObject> LocalPeer::received() const
{
    QList<std::pair<int, QJsonObject>> numbered;
    for (const QFileInfo &info :
         QDir(out_).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            numbered.append(
                {info.baseName().toInt(), QJsonDocument::fromJson(file.readAll()).object()});
    }
    // Sorted by number, since by name 10.json would come before 2.json.
    std::sort(numbered.begin(), numbered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QJsonObject> objects;
    for (const auto &entry : numbered)
        objects.append(entry.second);
    return objects;
}

LocalMailServer::LocalMailServer(bool smtps, Mode mode)
{
    // Indexed by the Mode value, so the order must match the enum: refuse_recipient is 1 and gives
    // "refuse-rcpt".
    static const char *const MODES[] = {"normal", "refuse-rcpt", "drop", "slow"};
    start(QStringLiteral("mail_server.py"),
          {QStringLiteral("--security"),
           smtps ? QStringLiteral("smtps") : QStringLiteral("starttls"), QStringLiteral("--user"),
           QString::fromUtf8(USER), QStringLiteral("--password"), QString::fromUtf8(PASSWORD),
           QStringLiteral("--mode"), QString::fromLatin1(MODES[int(mode)])});
}

LocalSmsGateway::LocalSmsGateway(bool slow)
{
    start(QStringLiteral("sms_gateway_server.py"),
          {QStringLiteral("--token"), QString::fromLatin1(TOKEN), QStringLiteral("--mode"),
           slow ? QStringLiteral("slow") : QStringLiteral("normal")});
}

QString LocalSmsGateway::url() const
{
    // The host must be the name localhost, which the certificate was issued for, rather than a
    // numeric address.
    return QStringLiteral("https://localhost:%1/send").arg(port());
}

} // namespace vantora::testing
