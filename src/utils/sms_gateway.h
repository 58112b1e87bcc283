#pragma once

#include "utils/result.h"

#include <QByteArray>
#include <QString>

namespace vantora {

// A text-message service reached over HTTPS: a JSON body made from the center's template with
// {phone} and {text}, and the token (from the installation's .env) as a bearer token.
struct SmsGatewaySettings
{
    QString url;
    QString token;
    QString body_template;
    // A CA bundle replacing the system's; certificates are always checked.
    QString ca_file;
    int timeout_ms = 30000;
};

class SmsGateway
{
public:
    explicit SmsGateway(SmsGatewaySettings settings);

    Result send(const QString &phone, const QString &text) const;

    // The template with both values put in as JSON strings' contents, so that a quote or a
    // line break in a text cannot change the body's shape; refused unless the result is JSON.
    static ResultWith<QByteArray> body(const QString &body_template, const QString &phone,
                                       const QString &text);

private:
    SmsGatewaySettings settings_;
};

} // namespace vantora
