/*
 * Takes one queued message at a time, delivers it by text message or e-mail and writes the outcome
 * back over its claim. send_all drives send_one, which claims, delivers through _deliver and marks
 * the message sent or failed. The settings are read at the first delivery and shared by the later
 * ones and by the pacing, so a changed setting takes effect with a new sender.
 */
#include "services/outbox_sender.h"

#include "models/message.h"
#include "services/server_time.h"
#include "utils/id_text.h"
#include "utils/sms_gateway.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcOutbox, "services.outbox_sender")

using namespace Qt::StringLiterals;

namespace vantora {

OutboxSender::OutboxSender(Actor actor, AttachmentMaker attachments)
    : actor_(std::move(actor))
    , attachments_(std::move(attachments))
{}

Result OutboxSender::_deliver(const store::Document &message)
{
    // With nothing stored the defaults are used, and the channel's own check below decides whether
    // they are enough to send.
    if (!settings_) {
        const std::optional<MessageSettings> stored = MessageSettingsService().get_settings(actor_);
        settings_ = stored ? stored->data : models::MessageSettingsData{};
    }
    const QString to = message.text(u"to"_s);
    if (message.text(u"channel"_s) == models::CHANNEL_SMS) {
        const ResultWith<SmsGatewaySettings> gateway =
            MessageSettingsService::sms_settings(*settings_);
        if (!gateway.ok)
            return Result::failure(gateway.message);
        return SmsGateway(*gateway.value).send(to, message.text(u"text"_s));
    }
    const ResultWith<SmtpSettings> smtp = MessageSettingsService::smtp_settings(*settings_);
    if (!smtp.ok)
        return Result::failure(smtp.message);
    MailMessage mail{to,
                     message.text(u"subject"_s),
                     message.text(u"text"_s),
                     {},
                     id_text(message.get(u"_id"_s))};
    if (!message.text(u"attachment_of"_s).isEmpty() && attachments_) {
        // A file that cannot be made fails the message, so the mail does not go out without it.
        const ResultWith<MailAttachment> attachment = attachments_(message, actor_);
        if (!attachment.ok)
            return Result::failure(attachment.message);
        mail.attachments.append(*attachment.value);
    }
    return SmtpSender(*smtp.value).send(mail, server_now());
}

std::optional<bool> OutboxSender::send_one()
{
    const std::optional<store::Document> claimed =
        messages_.claim_next(actor_.center_id, server_now());
    if (!claimed)
        return std::nullopt;
    const QString id = id_text(claimed->get(u"_id"_s));
    const Result delivered = _deliver(*claimed);
    if (delivered.ok) {
        messages_.mark_sent(id, server_now());
        return true;
    }
    qCWarning(lcOutbox).noquote() << "message" << id << "failed:" << delivered.message;
    messages_.mark_failed(id, delivered.message, server_now());
    return false;
}

OutboxSender::Outcome OutboxSender::send_all(const std::function<bool(const Outcome &)> &keep_going,
                                             bool paced)
{
    Outcome outcome;
    // Asked before the first claim too: a stop already requested sends nothing.
    while (keep_going(outcome)) {
        QElapsedTimer since;
        since.start();
        const std::optional<bool> sent = send_one();
        // Only an empty queue ends the loop here; a failed message is counted and the next one is
        // taken.
        if (!sent)
            break;
        (*sent ? outcome.sent : outcome.failed) += 1;
        if (!paced || !settings_)
            continue;
        // At 20 messages a minute the interval is 3000 ms, counted from before the send: one that
        // took 1200 ms is followed by a wait of 1800 ms. A setting of 0 would divide by zero and
        // is taken as 1.
        const qint64 interval = 60000 / std::max(1, settings_->per_minute);
        while (since.elapsed() < interval && keep_going(outcome))
            QThread::msleep(50);
    }
    return outcome;
}

} // namespace vantora
