#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vantora::testing {

// A helper server of the tests' own (a Python script in this folder) on a free loopback port,
// with a certificate for localhost signed by an authority made for it. What it received is
// written as OUT/N.json, read back by received().
class LocalPeer
{
public:
    virtual ~LocalPeer();

    quint16 port() const { return port_; }
    // The authority that signed the peer's certificate, and one that did not.
    QString ca_file() const;
    QString stranger_ca_file() const;
    // Every message or request received so far, in order.
    QList<QJsonObject> received() const;

protected:
    LocalPeer();
    void start(const QString &script, QStringList arguments);
    QString certificate() const;
    QString key() const;

private:
    QTemporaryDir dir_;
    QString out_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// A real SMTP server (aiosmtpd) that asks for a login and TLS.
class LocalMailServer : public LocalPeer
{
public:
    enum class Mode { normal, refuse_recipient, drop, slow };

    static constexpr char USER[] = "thu-ngan";
    static constexpr char PASSWORD[] = "mật khẩu thư";

    explicit LocalMailServer(bool smtps = false, Mode mode = Mode::normal);
};

// The text-message gateway's stand-in: HTTPS, a bearer token, a JSON body.
class LocalSmsGateway : public LocalPeer
{
public:
    static constexpr char TOKEN[] = "token-cua-trung-tam";

    explicit LocalSmsGateway(bool slow = false);
    QString url() const;
};

} // namespace vantora::testing
