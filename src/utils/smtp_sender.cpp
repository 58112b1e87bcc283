/*
 * Builds one mail from the settings and the message and hands it to libcurl, over smtps or over
 * smtp with TLS required. Values placed in headers are first reduced to a single line, and the
 * subject and sender name are also encoded when they are not plain ASCII. A failed transfer is
 * logged with its technical detail, while the caller gets a Vietnamese sentence from
 * failure_message.
 */
#include "utils/smtp_sender.h"

#include "utils/curl_transfer.h"

#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcSmtp, "utils.smtp_sender")

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Line breaks in a header would let a value add headers of its own.
QString one_line(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
}

// True for printable ASCII only; control characters such as a tab also count as not plain.
bool plain_ascii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QString failure_message(CurlTransfer::Failure failure, const SmtpSettings &settings,
                        const QString &to)
{
    using F = CurlTransfer::Failure;
    // There is no default, so compilers that check enum switches can point out a newly added
    // failure kind. The last three share the general sentence after the switch.
    switch (failure) {
    case F::cannot_connect:
        return u"Không kết nối được máy chủ thư %1:%2."_s.arg(settings.host).arg(settings.port);
    case F::timed_out:
        return u"Máy chủ thư không trả lời kịp (quá %1 giây)."_s.arg(settings.timeout_ms / 1000);
    case F::login_denied:
        return u"Máy chủ thư từ chối đăng nhập: sai tên đăng nhập hoặc mật khẩu (SMTP_PASSWORD)."_s;
    case F::tls:
        return u"Không thiết lập được kết nối bảo mật với máy chủ thư %1."_s.arg(settings.host);
    case F::starttls_refused:
        return u"Máy chủ thư %1 không hỗ trợ STARTTLS."_s.arg(settings.host);
    case F::recipient_refused:
        return u"Máy chủ thư từ chối địa chỉ nhận %1."_s.arg(to);
    case F::dropped:
        return u"Máy chủ thư ngắt kết nối giữa chừng; thư chưa được gửi."_s;
    case F::refused:
    case F::other:
    case F::none:
        break;
    }
    return u"Gửi thư không thành công."_s;
}

} // namespace

SmtpSender::SmtpSender(SmtpSettings settings)
    : settings_(std::move(settings))
{}

QString SmtpSender::encoded_words(const QString &text)
{
    // Line breaks become spaces before the ASCII test, so they alone do not cause encoding.
    const QString line = one_line(text);
    if (plain_ascii(line))
        return line;
    // Each word at most 75 characters: 45 bytes of UTF-8 give 60 of base64, cut between
    // characters so that no word splits one.
    QStringList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size();) {
        // A character outside the basic plane takes two QChars. Both are converted together, since
        // half a surrogate pair has no valid UTF-8.
        const qsizetype width = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, width).toUtf8();
        // The word is closed before it would pass 45 bytes. With "ế" at 3 bytes each, 15 fill a
        // word and the 16th starts the next. The 12 characters of framing make 72 in total.
        if (chunk.size() + bytes.size() > 45) {
            words << u"=?UTF-8?B?%1?="_s.arg(QString::fromLatin1(chunk.toBase64()));
            chunk.clear();
        }
        chunk += bytes;
        i += width;
    }
    if (!chunk.isEmpty())
        words << u"=?UTF-8?B?%1?="_s.arg(QString::fromLatin1(chunk.toBase64()));
    // Decoders drop the space between neighbouring encoded words, so joining adds nothing to the
    // text; its own spaces are inside the base64.
    return words.join(u' ');
}

Result SmtpSender::send(const MailMessage &message, const QDateTime &now,
                        const std::function<bool()> &keep_going) const
{
    const QString to = one_line(message.to);
    const QString sender = one_line(settings_.sender_address);
    const bool smtps = settings_.security == SmtpSettings::Security::smtps;

    CurlTransfer transfer;
    transfer.set_url(
        u"%1://%2:%3"_s.arg(smtps ? u"smtps"_s : u"smtp"_s, settings_.host).arg(settings_.port));
    // smtps is encrypted from the start, but smtp begins in plain text. Requiring TLS makes the
    // transfer fail instead of sending the login and mail unencrypted.
    if (!smtps)
        transfer.set_require_tls();
    if (!settings_.ca_file.isEmpty())
        transfer.set_ca_file(settings_.ca_file);
    transfer.set_timeout_ms(std::min(settings_.timeout_ms, 15000), settings_.timeout_ms);
    // An empty user means no login is attempted.
    if (!settings_.user.isEmpty())
        transfer.set_login(settings_.user, settings_.password);
    // These are the envelope addresses the server acts on; the From and To headers below are what
    // the recipient sees, so both must be set.
    transfer.set_mail_from(sender);
    transfer.set_mail_recipients({to});

    const QString domain = sender.section(u'@', 1);
    const QString from = settings_.sender_name.isEmpty()
                             ? u"<%1>"_s.arg(sender)
                             : u"%1 <%2>"_s.arg(encoded_words(settings_.sender_name), sender);
    transfer.add_header(u"From: "_s + from);
    transfer.add_header(u"To: <%1>"_s.arg(to));
    transfer.add_header(u"Subject: "_s + encoded_words(message.subject));
    transfer.add_header(u"Date: "_s + now.toString(Qt::RFC2822Date));
    // A caller that may retry has to pass its own id, because a random one differs on each call.
    const QString id = message.message_id.isEmpty()
                           ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                           : one_line(message.message_id);
    transfer.add_header(u"Message-ID: <%1@%2>"_s.arg(id, domain));
    transfer.add_text_part(message.text, u"text/plain; charset=UTF-8"_s);
    for (const MailAttachment &attachment : message.attachments)
        transfer.add_attachment(attachment.data, one_line(attachment.file_name), attachment.type);
    // An empty function is not handed over, so the transfer then runs without a callback that
    // could abandon it.
    if (keep_going)
        transfer.set_progress(keep_going);

    if (transfer.perform())
        return Result::success();
    // Never the password: libcurl's text names the step and the server's answer only.
    qCWarning(lcSmtp).noquote() << "mail to" << to << "failed:" << transfer.error_text()
                                << "response" << transfer.response_code();
    return Result::failure(failure_message(transfer.failure(), settings_, to));
}

} // namespace vantora
