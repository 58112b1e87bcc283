#pragma once

#include <QString>

namespace vantora::testing {

// Certificates made with openssl in a folder for one test run: authorities (NAME.pem, NAME.key)
// and server certificates for a host signed by one of them.
class TestCertificates
{
public:
    // Writes the folder's openssl.cnf; failures throw.
    explicit TestCertificates(QString dir);

    void make_authority(const QString &name, const QString &common_name) const;
    void make_server_certificate(const QString &name, const QString &authority,
                                 const QString &host) const;
    QString pem(const QString &name) const;
    QString key(const QString &name) const;

private:
    QString dir_;
};

} // namespace vantora::testing
