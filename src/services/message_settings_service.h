#pragma once

#include "models/message_settings.h"
#include "repositories/message_settings_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/result.h"
#include "utils/sms_gateway.h"
#include "utils/smtp_sender.h"

#include <cstdint>
#include <optional>

namespace vantora {

struct MessageSettings
{
    models::MessageSettingsData data;
    std::int64_t revision = 0; // 0: none stored yet
};

// The center's channels to its families and the words of each kind of message. Only the
// center's administrator changes them; whoever may send a kind reads them. The SMTP password
// and the gateway's token are read from this installation's .env when a message is sent.
class MessageSettingsService
{
public:
    // The stored settings, else the program's defaults (revision 0); none for another center's
    // actor or one without a center.
    std::optional<MessageSettings> get_settings(const Actor &actor) const;
    ResultWith<MessageSettings> save_settings(const models::MessageSettingsData &data,
                                              std::int64_t revision, const Actor &actor);

    // The channels as the senders take them; failure when the center has not set them up.
    static ResultWith<SmtpSettings> smtp_settings(const models::MessageSettingsData &data);
    static ResultWith<SmsGatewaySettings> sms_settings(const models::MessageSettingsData &data);

    // "Gửi thử": one message with the settings as typed (saved or not) to an address (e-mail) or
    // a phone number (text message). It waits for the server: call it off the screens' thread.
    static Result send_test(const models::MessageSettingsData &data, const QString &to,
                            const Actor &actor);

    // Refusals of the settings as typed, the first that applies.
    static Result check(const models::MessageSettingsData &data);

private:
    MessageSettingsRepository settings_;
    AuditService audit_;
};

} // namespace vantora
