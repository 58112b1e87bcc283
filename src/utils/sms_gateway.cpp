/*
 * Sends one text message as an HTTPS POST and turns each outcome into a Result with a Vietnamese
 * message. send first checks the address, then has body fill and validate the template, and only
 * then sets up the transfer, so a bad setting is reported without contacting the service. When the
 * transfer fails, the technical detail goes to the log and the caller gets a sentence chosen by
 * the kind of failure.
 */
#include "utils/sms_gateway.h"

#include "utils/curl_transfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSms, "utils.sms_gateway")

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The text as it stands between a JSON string's quotes.
QString json_contents(const QString &text)
{
    // Qt does the escaping: a"b becomes ["a\"b"], and dropping two bytes at each end leaves a\"b.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

} // namespace

SmsGateway::SmsGateway(SmsGatewaySettings settings)
    : settings_(std::move(settings))
{}

ResultWith<QByteArray> SmsGateway::body(const QString &body_template, const QString &phone,
                                        const QString &text)
{
    QString filled = body_template;
    // The placeholders must stand inside quotes in the template, as in "to": "{phone}", because
    // only the strings' contents are put in. {phone} is filled first, so a literal "{phone}" in
    // the message text stays as typed.
    filled.replace(u"{phone}"_s, json_contents(phone)).replace(u"{text}"_s, json_contents(text));
    QJsonParseError error;
    QJsonDocument::fromJson(filled.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return ResultWith<QByteArray>::failure(
            u"Mẫu nội dung gửi tin nhắn không phải JSON hợp lệ."_s);
    return ResultWith<QByteArray>::success({}, filled.toUtf8());
}

Result SmsGateway::send(const QString &phone, const QString &text) const
{
    const QUrl url(settings_.url);
    // The token travels in the request: never over a plain connection.
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return Result::failure(u"Địa chỉ cổng tin nhắn phải bắt đầu bằng https://."_s);
    const ResultWith<QByteArray> request = body(settings_.body_template, phone, text);
    if (!request.ok)
        return Result::failure(request.message);

    CurlTransfer transfer;
    transfer.set_url(settings_.url);
    if (!settings_.ca_file.isEmpty())
        transfer.set_ca_file(settings_.ca_file);
    // The first limit is capped at 15 seconds: a timeout_ms of 30000 gives 15000 and 30000, while
    // 10000 gives 10000 for both.
    transfer.set_timeout_ms(std::min(settings_.timeout_ms, 15000), settings_.timeout_ms);
    transfer.add_header(u"Content-Type: application/json"_s);
    // Without a token no Authorization header is sent at all, rather than an empty bearer value.
    if (!settings_.token.isEmpty())
        transfer.add_header(u"Authorization: Bearer "_s + settings_.token);
    transfer.set_post_body(*request.value);
    if (transfer.perform())
        return Result::success();

    qCWarning(lcSms).noquote() << "text message to" << phone << "failed:" << transfer.error_text()
                               << "status" << transfer.response_code();
    const QString host = url.host();
    using F = CurlTransfer::Failure;
    switch (transfer.failure()) {
    case F::cannot_connect:
        return Result::failure(u"Không kết nối được cổng tin nhắn %1."_s.arg(host));
    case F::timed_out:
        return Result::failure(
            u"Cổng tin nhắn không trả lời kịp (quá %1 giây)."_s.arg(settings_.timeout_ms / 1000));
    case F::tls:
        return Result::failure(
            u"Không thiết lập được kết nối bảo mật với cổng tin nhắn %1."_s.arg(host));
    case F::dropped:
        return Result::failure(u"Cổng tin nhắn ngắt kết nối giữa chừng."_s);
    case F::refused:
        // 401 and 403 are HTTP's answers for missing or insufficient credentials, so the user is
        // pointed to the token setting; other codes are shown as numbers.
        if (transfer.response_code() == 401 || transfer.response_code() == 403)
            return Result::failure(u"Cổng tin nhắn từ chối mã truy cập (SMS_GATEWAY_TOKEN)."_s);
        return Result::failure(u"Cổng tin nhắn báo lỗi %1."_s.arg(transfer.response_code()));
    // Takes the failure kinds that have no message of their own here.
    default:
        return Result::failure(u"Gửi tin nhắn không thành công."_s);
    }
}

} // namespace vantora
