/*
 * Checks, stores and tries out a center's message settings, and turns them into the settings the
 * e-mail and SMS senders take. Saving and test sending share one path: the form's data is cleaned,
 * then checked, and only then stored or used. The mail password and the gateway token are not
 * taken from that data but read from the program's configuration when sender settings are built.
 * MessageService uses the same two builders to find out whether a channel is set up.
 */
#include "services/message_settings_service.h"

#include "config/settings.h"
#include "models/message.h"
#include "utils/clean_text.h"
#include "utils/message_template.h"
#include "utils/validators.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString SETTINGS_MODULE = u"settings"_s;
const QString NOT_ALLOWED = u"Chỉ quản trị trung tâm được sửa cài đặt tin nhắn."_s;
const QString CHANGED_ELSEWHERE =
    u"Cài đặt tin nhắn vừa được thay đổi ở máy khác. Vui lòng tải lại."_s;
const QString NO_EMAIL = u"Trung tâm chưa cài đặt máy chủ gửi thư."_s;
const QString NO_SMS = u"Trung tâm chưa cài đặt cổng gửi tin nhắn."_s;

// Starts from a full copy, so that fields not touched here, such as the port, the security mode
// and the rate, pass through unchanged.
models::MessageSettingsData cleaned(const models::MessageSettingsData &data)
{
    models::MessageSettingsData clean = data;
    clean.smtp_host = clean_text(data.smtp_host);
    clean.smtp_user = clean_text(data.smtp_user);
    clean.sender_name = clean_text(data.sender_name);
    clean.sender_address = clean_text(data.sender_address);
    clean.gateway_url = clean_text(data.gateway_url);
    // Body template and message texts are only normalized to composed Unicode and trimmed at the
    // ends, which keeps their inner line breaks.
    clean.gateway_body_template =
        data.gateway_body_template.normalized(QString::NormalizationForm_C).trimmed();
    for (models::MessageTemplate &own : clean.templates) {
        own.subject = clean_text(own.subject);
        own.text = own.text.normalized(QString::NormalizationForm_C).trimmed();
    }
    return clean;
}

// The revision travels with the data because save_settings() needs it back to notice a change made
// elsewhere.
MessageSettings from_doc(const store::Document &doc)
{
    return {models::message_settings_from(doc), doc.get(u"revision"_s).as_int64()};
}

} // namespace

// Expects data that went through cleaned(). An empty mail host or gateway address means the
// channel is not in use, and its other fields are then not looked at; a center may save with
// either, both or neither. The first problem found is the one returned.
Result MessageSettingsService::check(const models::MessageSettingsData &data)
{
    if (!data.smtp_host.isEmpty()) {
        if (data.smtp_port < 1 || data.smtp_port > 65535)
            return Result::failure(u"Cổng máy chủ thư không hợp lệ (1 – 65535)."_s);
        if (data.smtp_security != u"starttls"_s && data.smtp_security != u"smtps"_s)
            return Result::failure(u"Vui lòng chọn kiểu bảo mật STARTTLS hoặc SSL/TLS."_s);
        // validate_email() gives a value when the address is wrong, so a true result here means
        // refusal.
        if (data.sender_address.isEmpty() || validate_email(data.sender_address))
            return Result::failure(u"Vui lòng nhập địa chỉ gửi thư hợp lệ."_s);
    }
    if (!data.gateway_url.isEmpty()) {
        const QUrl url(data.gateway_url);
        if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
            return Result::failure(u"Địa chỉ cổng tin nhắn phải bắt đầu bằng https://."_s);
        // Without both places the request would lack the number or the words, and every message
        // through the gateway would be useless.
        if (!data.gateway_body_template.contains(u"{phone}"_s) ||
            !data.gateway_body_template.contains(u"{text}"_s))
            return Result::failure(u"Mẫu nội dung gửi cổng tin nhắn cần có {phone} và {text}."_s);
        // A trial body built from a sample number and text shows a template that cannot be built
        // now, at saving, instead of when messages are sent.
        const ResultWith<QByteArray> body =
            SmsGateway::body(data.gateway_body_template, u"0901234567"_s, u"Thử"_s);
        if (!body.ok)
            return Result::failure(body.message);
    }
    // The rate and the absence channel are checked even when no channel is set up. The upper limit
    // of 600 a minute comes to ten a second.
    if (data.per_minute < 1 || data.per_minute > 600)
        return Result::failure(u"Số tin mỗi phút phải từ 1 đến 600."_s);
    if (data.absence_channel != models::CHANNEL_EMAIL &&
        data.absence_channel != models::CHANNEL_SMS)
        return Result::failure(u"Vui lòng chọn kênh gửi báo vắng."_s);
    // Subject and text of each template pass the same check that custom messages pass before
    // queuing.
    for (const models::MessageTemplate &own : data.templates) {
        if (!models::message_kinds().contains(own.kind))
            return Result::failure(u"Loại tin nhắn không hợp lệ."_s);
        for (const QString &text : {own.subject, own.text}) {
            const Result known = message_template::check(text);
            if (!known.ok)
                return known;
        }
    }
    return Result::success();
}

// Nothing means the actor has no settings to read; a center that never saved any gets default
// ones. Callers must keep the two apart: the first is a refusal, the second a normal start.
std::optional<MessageSettings> MessageSettingsService::get_settings(const Actor &actor) const
{
    if (actor.center_id.isEmpty() || actor.role == UserRole::SUPER_ADMIN)
        return std::nullopt;
    const std::optional<store::Document> stored = settings_.find_for_center(actor.center_id);
    if (!stored)
        return MessageSettings{};
    return from_doc(*stored);
}

ResultWith<MessageSettings>
MessageSettingsService::save_settings(const models::MessageSettingsData &data,
                                      std::int64_t revision, const Actor &actor)
{
    using R = ResultWith<MessageSettings>;
    // Stricter than reading: get_settings() serves the center's other roles too, while saving is
    // the administrator's alone.
    if (actor.center_id.isEmpty() || actor.role != UserRole::CENTER_ADMIN)
        return R::failure(NOT_ALLOWED);
    // Cleaned before the check, so that the values checked are exactly the ones stored.
    const models::MessageSettingsData clean = cleaned(data);
    const Result checked = check(clean);
    if (!checked.ok)
        return R::failure(checked.message);

    // Saves only on top of the revision the user loaded. If two administrators both load revision
    // 4, the first save goes through and the second, still holding 4, gets nothing back and is
    // told to reload instead of overwriting the first.
    const std::optional<store::Document> saved = settings_.save_at_revision(
        actor.center_id, revision, models::message_settings_fields(clean));
    if (!saved)
        return R::failure(CHANGED_ELSEWHERE);
    // Logged after the save, so that refused attempts leave no entry.
    audit_.log(actor.id, actor.name, u"Sửa cài đặt tin nhắn"_s, SETTINGS_MODULE, {},
               actor.center_id);
    // Built from the stored document, so the page receives the current revision and can save again
    // without reloading.
    return R::success(u"Đã lưu cài đặt tin nhắn."_s, from_doc(*saved));
}

// Tries the data as it stands in the form, which need not be saved first. The message goes
// straight to the sender within this call, past the outbox, so the user gets the sender's own
// answer.
Result MessageSettingsService::send_test(const models::MessageSettingsData &data, const QString &to,
                                         const Actor &actor)
{
    if (actor.center_id.isEmpty() || actor.role != UserRole::CENTER_ADMIN)
        return Result::failure(NOT_ALLOWED);
    const models::MessageSettingsData clean = cleaned(data);
    if (const Result checked = check(clean); !checked.ok)
        return checked;
    const QString address = clean_text(to);
    const QString text = u"Tin nhắn gửi thử từ Vantora. Nếu nhận được tin này, cài đặt gửi tin "
                         "cho phụ huynh đã đúng."_s;
    // The "@" picks the channel: an address with one is tried by e-mail, anything else is taken as
    // a phone number.
    if (address.contains(u'@')) {
        if (validate_email(address))
            return Result::failure(u"Email nhận thư thử không hợp lệ."_s);
        const ResultWith<SmtpSettings> smtp = smtp_settings(clean);
        if (!smtp.ok)
            return Result::failure(smtp.message);
        const Result sent = SmtpSender(*smtp.value)
                                .send({address, u"Vantora: thư gửi thử"_s, text, {}, {}},
                                      QDateTime::currentDateTime());
        // A failure is handed on as it is, because the sender's message tells the user what to
        // correct.
        return sent.ok ? Result::success(u"Đã gửi thư thử đến %1."_s.arg(address)) : sent;
    }
    if (address.isEmpty() || validate_phone(address))
        return Result::failure(u"Vui lòng nhập email hoặc số điện thoại nhận tin thử."_s);
    const ResultWith<SmsGatewaySettings> gateway = sms_settings(clean);
    if (!gateway.ok)
        return Result::failure(gateway.message);
    const Result sent = SmsGateway(*gateway.value).send(address, text);
    return sent.ok ? Result::success(u"Đã gửi tin nhắn thử đến %1."_s.arg(address)) : sent;
}

// Fails when the host or the sender address is missing, which is also how queue() learns that
// e-mail cannot be used.
ResultWith<SmtpSettings>
MessageSettingsService::smtp_settings(const models::MessageSettingsData &data)
{
    if (data.smtp_host.isEmpty() || data.sender_address.isEmpty())
        return ResultWith<SmtpSettings>::failure(NO_EMAIL);
    SmtpSettings smtp;
    smtp.host = data.smtp_host;
    smtp.port = data.smtp_port;
    // Any value other than "smtps" gives STARTTLS; there is no branch without encryption.
    smtp.security = data.smtp_security == u"smtps"_s ? SmtpSettings::Security::smtps
                                                     : SmtpSettings::Security::starttls;
    smtp.user = data.smtp_user;
    // Looked up by a fixed name with no center in it, so the centers served by one installation
    // share this value.
    smtp.password = configured_value("SMTP_PASSWORD");
    smtp.sender_name = data.sender_name;
    smtp.sender_address = data.sender_address;
    smtp.ca_file = configured_value("SMTP_CA_FILE");
    return ResultWith<SmtpSettings>::success({}, smtp);
}

ResultWith<SmsGatewaySettings>
MessageSettingsService::sms_settings(const models::MessageSettingsData &data)
{
    if (data.gateway_url.isEmpty())
        return ResultWith<SmsGatewaySettings>::failure(NO_SMS);
    // The fields are given by position, so their order must follow the struct's: address and body
    // template from the center's data, token and CA file from the configuration.
    return ResultWith<SmsGatewaySettings>::success(
        {}, {data.gateway_url, configured_value("SMS_GATEWAY_TOKEN"), data.gateway_body_template,
             configured_value("SMS_GATEWAY_CA_FILE"), 30000});
}

} // namespace vantora
