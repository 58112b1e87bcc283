/*
 * Real sends go over TLS to mail and SMS servers started on the local machine, and the tests
 * compare both the returned Result and what the server recorded. Helper functions build working
 * settings from a running server, so the server has to exist first and stay alive during the send.
 * Failure tables start from those working settings and then change one setting or the server's
 * behaviour, so the expected message can be traced to that one cause. A failed send must also
 * leave the server's record empty.
 */
#include "support/message_peers.h"
#include "utils/sms_gateway.h"
#include "utils/smtp_sender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using testing::LocalMailServer;
using testing::LocalSmsGateway;

// The port and CA file come from the given server, so these settings fit that instance and no
// other.
SmtpSettings settings_for(const LocalMailServer &server, bool smtps)
{
    SmtpSettings settings;
    settings.host = u"localhost"_s;
    settings.port = server.port();
    settings.security = smtps ? SmtpSettings::Security::smtps : SmtpSettings::Security::starttls;
    settings.user = QString::fromUtf8(LocalMailServer::USER);
    settings.password = QString::fromUtf8(LocalMailServer::PASSWORD);
    settings.sender_name = u"Trung tâm Ánh Dương"_s;
    settings.sender_address = u"hocphi@anhduong.edu.vn"_s;
    // Lets the client accept the test server's certificate; the stranger case below swaps this
    // file to make the handshake fail.
    settings.ca_file = server.ca_file();
    // The slow-answer case expects this limit in its message as 3 seconds, so the two must change
    // together.
    settings.timeout_ms = 3000;
    return settings;
}

// A fixed UTC+7 offset (09:30 here is 02:30 UTC) keeps the result independent of the machine's
// clock and zone. Whole seconds matter because the mail date format carries no milliseconds.
const QDateTime SENT_AT(QDate(2027, 1, 5), QTime(9, 30), QTimeZone(7 * 3600));

MailMessage notice()
{
    MailMessage message;
    message.to = u"me.lan@example.vn"_s;
    // Too long for one encoded word of 75 characters once in base64, so the sender has to split it
    // and the server must get the same text back.
    message.subject =
        u"Thông báo học phí tháng 01/2027 – Nguyễn Thị Ngọc Ánh lớp Tiếng Anh giao tiếp nâng cao"_s;
    message.text =
        u"Kính gửi phụ huynh em Nguyễn Thị Ngọc Ánh,\nHọc phí tháng 01/2027: 1.500.000 đ.\n"_s;
    // The explicit length keeps the bytes after the embedded NUL, where a plain C string would
    // stop at 9 bytes. The 12 includes the literal's closing NUL. NUL and 0xFF show that the
    // attachment travels as binary data.
    message.attachments.append({u"ThongBao_HS00001_2027-01.pdf"_s, u"application/pdf"_s,
                                QByteArray("%PDF-1.4\n\0\xff", 12)});
    message.message_id = u"665f1c2a9b3e4d0012345678"_s;
    return message;
}

// The parameter is true for TLS from the first byte (SMTPS) and false for an upgrade by STARTTLS.
class MailChannel : public ::testing::TestWithParam<bool>
{
};

TEST_P(MailChannel, DeliversVietnameseTextAndThePdfOverTls)
{
    const bool smtps = GetParam();
    const LocalMailServer server(smtps);
    const MailMessage message = notice();

    const Result sent = SmtpSender(settings_for(server, smtps)).send(message, SENT_AT);
    // Stops here on failure, with the sender's own message, since the checks below need a
    // delivered mail.
    ASSERT_TRUE(sent.ok) << sent.message.toStdString();

    const QList<QJsonObject> received = server.received();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject mail = received.first();
    EXPECT_EQ(mail[u"mail_from"_s].toString(), u"hocphi@anhduong.edu.vn"_s);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray{message.to});
    // The server reports the decoded subject, so this covers the encoding and joining of the split
    // words.
    EXPECT_EQ(mail[u"subject"_s].toString(), message.subject);
    EXPECT_EQ(mail[u"from"_s].toString(), u"Trung tâm Ánh Dương <hocphi@anhduong.edu.vn>"_s);
    EXPECT_EQ(mail[u"text"_s].toString().trimmed(), message.text.trimmed());
    // The bare id gains angle brackets and the domain of the sender address.
    EXPECT_EQ(mail[u"message_id"_s].toString(), u"<665f1c2a9b3e4d0012345678@anhduong.edu.vn>"_s);
    // QDateTime equality compares instants, so a different offset for the same moment would also
    // pass.
    EXPECT_EQ(QDateTime::fromString(mail[u"date"_s].toString(), Qt::RFC2822Date), SENT_AT);
    const QJsonArray attachments = mail[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject pdf = attachments.first().toObject();
    EXPECT_EQ(pdf[u"file_name"_s].toString(), message.attachments.first().file_name);
    EXPECT_EQ(pdf[u"type"_s].toString(), u"application/pdf"_s);
    // The server hands the attachment back as base64 inside JSON, which cannot hold raw bytes.
    EXPECT_EQ(QByteArray::fromBase64(pdf[u"data"_s].toString().toLatin1()),
              message.attachments.first().data);
}

// The prefix names these runs StartTlsAndSmtps/MailChannel, apart from the plain MailChannel tests
// below.
INSTANTIATE_TEST_SUITE_P(StartTlsAndSmtps, MailChannel, ::testing::Bool());

TEST(MailChannel, FailuresAreReportedInVietnameseAndNothingIsDelivered)
{
    struct Case
    {
        const char *name;
        LocalMailServer::Mode mode;
        // Null leaves the working settings as they are. The lambdas capture nothing, so they
        // convert to this pointer type, and they get the server as an argument to reach its files.
        void (*change)(SmtpSettings &, const LocalMailServer &);
        QString message;
    };
    const Case cases[] = {
        {"recipient refused", LocalMailServer::Mode::refuse_recipient, nullptr,
         u"Máy chủ thư từ chối địa chỉ nhận me.lan@example.vn."_s},
        {"closed mid-message", LocalMailServer::Mode::drop, nullptr,
         u"Máy chủ thư ngắt kết nối giữa chừng; thư chưa được gửi."_s},
        {"slow answer", LocalMailServer::Mode::slow, nullptr,
         u"Máy chủ thư không trả lời kịp (quá 3 giây)."_s},
        {"wrong password", LocalMailServer::Mode::normal,
         [](SmtpSettings &s, const LocalMailServer &) { s.password = u"sai"_s; },
         u"Máy chủ thư từ chối đăng nhập: sai tên đăng nhập hoặc mật khẩu (SMTP_PASSWORD)."_s},
        {"certificate of a stranger", LocalMailServer::Mode::normal,
         [](SmtpSettings &s, const LocalMailServer &server) {
             s.ca_file = server.stranger_ca_file();
         },
         u"Không thiết lập được kết nối bảo mật với máy chủ thư localhost."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so a mail recorded by an earlier case cannot affect the
        // emptiness check.
        const LocalMailServer server(false, c.mode);
        SmtpSettings settings = settings_for(server, false);
        if (c.change)
            c.change(settings, server);
        const Result sent = SmtpSender(settings).send(notice(), SENT_AT);
        EXPECT_FALSE(sent.ok);
        EXPECT_EQ(sent.message, c.message);
        EXPECT_TRUE(server.received().isEmpty());
    }
}

TEST(MailChannel, NoServerListeningIsACannotConnect)
{
    quint16 port = 0;
    {
        // Borrows a port and closes the server at the end of the block, leaving a port on which
        // nobody listens.
        const LocalMailServer gone;
        port = gone.port();
    }
    SmtpSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = port;
    settings.sender_address = u"hocphi@anhduong.edu.vn"_s;
    const Result sent = SmtpSender(settings).send(notice(), SENT_AT);
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.message, u"Không kết nối được máy chủ thư 127.0.0.1:%1."_s.arg(port));
}

// A raw line break would end the Subject header and start a Bcc one. CR and LF each become a
// space, hence the two spaces expected, and the envelope keeps its single recipient.
TEST(MailChannel, ALineBreakInTheSubjectAddsNoHeader)
{
    const LocalMailServer server;
    MailMessage message = notice();
    message.subject = u"Học phí\r\nBcc: other@example.vn"_s;
    ASSERT_TRUE(SmtpSender(settings_for(server, false)).send(message, SENT_AT).ok);
    // value(0) yields an empty object if nothing arrived, so the checks fail instead of reading
    // out of range.
    const QJsonObject mail = server.received().value(0);
    EXPECT_EQ(mail[u"rcpt_tos"_s].toArray(), QJsonArray{message.to});
    EXPECT_EQ(mail[u"subject"_s].toString(), u"Học phí  Bcc: other@example.vn"_s);
}

TEST(MailChannel, EncodedWordsStayWithinTheirLength)
{
    EXPECT_EQ(SmtpSender::encoded_words(u"Hoc phi 01/2027"_s), u"Hoc phi 01/2027"_s);
    // The text is 40 × 2 + 4 = 84 bytes in UTF-8, or 112 base64 characters. The markers around
    // each word take 12 of the 75 allowed, so it needs at least two words. Plain ASCII, as above,
    // stays unencoded.
    const QString words = SmtpSender::encoded_words(QString(40, u'Ư') + u"😀"_s);
    for (const QString &word : words.split(u' ')) {
        EXPECT_TRUE(word.startsWith(u"=?UTF-8?B?"_s)) << word.toStdString();
        EXPECT_LE(word.size(), 75);
    }
}

// The values are positional and must follow the field order of SmsGatewaySettings. In the template
// {phone} and {text} stand inside JSON quotes, and brand is fixed text that must arrive unchanged.
SmsGatewaySettings gateway_settings(const LocalSmsGateway &gateway)
{
    return {gateway.url(), QString::fromLatin1(LocalSmsGateway::TOKEN),
            uR"({"to": "{phone}", "message": "{text}", "brand": "ANHDUONG"})"_s, gateway.ca_file(),
            3000};
}

TEST(SmsChannel, PostsTheTemplateWithItsValuesAsJsonStrings)
{
    const LocalSmsGateway gateway;
    // Quotes and a line break would make the body invalid JSON if pasted in unescaped.
    const QString text = u"Em Ánh vắng mặt \"buổi\" 05/01.\nTrung tâm"_s;
    const Result sent = SmsGateway(gateway_settings(gateway)).send(u"0901234567"_s, text);
    ASSERT_TRUE(sent.ok) << sent.message.toStdString();
    const QList<QJsonObject> received = gateway.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first()[u"path"_s].toString(), u"/send"_s);
    // Parsing the body proves the escaping: broken JSON would give an empty object and fail the
    // comparisons.
    const QJsonObject body =
        QJsonDocument::fromJson(received.first()[u"body"_s].toString().toUtf8()).object();
    EXPECT_EQ(body[u"to"_s].toString(), u"0901234567"_s);
    EXPECT_EQ(body[u"message"_s].toString(), text);
    EXPECT_EQ(body[u"brand"_s].toString(), u"ANHDUONG"_s);
}

TEST(SmsChannel, RefusalsAndFailures)
{
    struct Case
    {
        const char *name;
        bool slow;
        void (*change)(SmsGatewaySettings &, const LocalSmsGateway &);
        QString message;
    };
    const Case cases[] = {
        {"wrong token", false,
         [](SmsGatewaySettings &s, const LocalSmsGateway &) { s.token = u"sai"_s; },
         u"Cổng tin nhắn từ chối mã truy cập (SMS_GATEWAY_TOKEN)."_s},
        {"plain http", false,
         [](SmsGatewaySettings &s, const LocalSmsGateway &) {
             // Keeps host and port, so the scheme alone causes the refusal.
             s.url.replace(u"https:"_s, u"http:"_s);
         },
         u"Địa chỉ cổng tin nhắn phải bắt đầu bằng https://."_s},
        {"template not JSON", false,
         [](SmsGatewaySettings &s, const LocalSmsGateway &) {
             // {phone} stands outside quotes here. Neither the template as written nor one with
             // 0901234567 pasted in is JSON, as a JSON number cannot start with 0.
             s.body_template = u"{\"to\": {phone}}"_s;
         },
         u"Mẫu nội dung gửi tin nhắn không phải JSON hợp lệ."_s},
        {"certificate of a stranger", false,
         [](SmsGatewaySettings &s, const LocalSmsGateway &g) { s.ca_file = g.stranger_ca_file(); },
         u"Không thiết lập được kết nối bảo mật với cổng tin nhắn localhost."_s},
        {"slow answer", true, nullptr, u"Cổng tin nhắn không trả lời kịp (quá 3 giây)."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LocalSmsGateway gateway(c.slow);
        SmsGatewaySettings settings = gateway_settings(gateway);
        if (c.change)
            c.change(settings, gateway);
        const Result sent = SmsGateway(settings).send(u"0901234567"_s, u"Nhắc học phí"_s);
        EXPECT_FALSE(sent.ok);
        EXPECT_EQ(sent.message, c.message);
        // Covers the wrong-token case too: a request the gateway turned down must not appear in
        // its record.
        EXPECT_TRUE(gateway.received().isEmpty());
    }
}

} // namespace
} // namespace vantora
