#pragma once

#include "store/document.h"

#include <QList>
#include <QString>

namespace vantora::models {

// A kind's words: the subject of its e-mail and the text of both channels.
struct MessageTemplate
{
    QString kind;
    QString subject;
    QString text;
};

// How a center reaches its families. The SMTP password and the gateway's token are not here:
// they come from each installation's .env.
struct MessageSettingsData
{
    QString smtp_host;
    int smtp_port = 587;
    QString smtp_security = QStringLiteral("starttls"); // "starttls" or "smtps"
    QString smtp_user;
    QString sender_name;
    QString sender_address;
    QString gateway_url;
    QString gateway_body_template;
    bool absence_alerts = false;
    QString absence_channel = QStringLiteral("sms");
    int per_minute = 30;
    QList<MessageTemplate> templates;

    // The kind's template, else the program's own words for it.
    MessageTemplate template_of(const QString &kind) const;
};

// The program's own words for each kind, offered until the center writes its own.
const QList<MessageTemplate> &default_templates();

store::Document message_settings_fields(const MessageSettingsData &data);
MessageSettingsData message_settings_from(const store::Document &doc);

} // namespace vantora::models
