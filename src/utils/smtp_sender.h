#pragma once

#include "utils/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace vantora {

// How an installation reaches the center's own mail server. The password comes from the
// installation's .env, never from the database.
struct SmtpSettings
{
    enum class Security { starttls, smtps };

    QString host;
    int port = 587;
    Security security = Security::starttls;
    QString user;
    QString password;
    QString sender_name;
    QString sender_address;
    // A CA bundle replacing the system's (a center's own authority); certificates are always
    // checked.
    QString ca_file;
    int timeout_ms = 30000;
};

struct MailAttachment
{
    QString file_name;
    QString type;
    QByteArray data;
};

struct MailMessage
{
    QString to;
    QString subject;
    QString text;
    QList<MailAttachment> attachments;
    // The same for every try of one message, so that a mail delivered once but unconfirmed and
    // sent again is one message to the recipient's program. Empty: a new one.
    QString message_id;
};

// Sends one message over SMTP with libcurl: UTF-8 subject and sender name as encoded words, the
// text as quoted-printable UTF-8, attachments in base64, a Message-ID of the sender's domain and
// the given time as its Date. Failures come back in Vietnamese.
class SmtpSender
{
public:
    explicit SmtpSender(SmtpSettings settings);

    // `keep_going` is asked now and then during the transfer; false abandons it.
    Result send(const MailMessage &message, const QDateTime &now,
                const std::function<bool()> &keep_going = {}) const;

    // A header value in RFC 2047 encoded words (one line, no line breaks).
    static QString encoded_words(const QString &text);

private:
    SmtpSettings settings_;
};

} // namespace vantora
