/*
 * Holds the program's own message templates and converts a center's message settings to and from
 * their stored document. message_settings_fields and message_settings_from mirror each other key
 * by key, so a setting added to one needs the same key in the other. template_of joins the two
 * sources of wording: the center's templates first, then the built-in ones.
 */
#include "models/message_settings.h"

#include "models/base.h"
#include "models/message.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

const QList<MessageTemplate> &default_templates()
{
    // The initialisers go by position: kind, subject, text. Names in braces such as {thang} are
    // plain characters here and stay in the returned template, so whoever sends the message has to
    // replace them. Adjacent literals join into one string, which is why the pieces end with a
    // space where a word break is needed.
    static const QList<MessageTemplate> templates = {
        {MESSAGE_TUITION_NOTICE, u"Thông báo học phí tháng {thang} – {ten_hoc_sinh}"_s,
         u"Kính gửi phụ huynh em {ten_hoc_sinh},\n{ten_trung_tam} xin gửi thông báo học phí "
         "tháng {thang} lớp {lop}: {so_tien}, hạn nộp {han_nop}. Thông báo có mã QR chuyển "
         "khoản kèm theo.\nTrân trọng."_s},
        {MESSAGE_DEBT_REMINDER, u"Nhắc học phí – {ten_hoc_sinh}"_s,
         u"Kính gửi phụ huynh em {ten_hoc_sinh}, học phí tháng {thang} còn {so_tien} chưa "
         "nộp. Kính mong phụ huynh hoàn tất sớm. {ten_trung_tam}."_s},
        {MESSAGE_ABSENCE, u"Thông báo vắng học – {ten_hoc_sinh}"_s,
         u"{ten_trung_tam} thông báo: em {ten_hoc_sinh} vắng buổi học lớp {lop} ngày {ngay}."_s},
        {MESSAGE_REPORT_CARD, u"Phiếu liên lạc tháng {thang} – {ten_hoc_sinh}"_s,
         u"Kính gửi phụ huynh em {ten_hoc_sinh},\n{ten_trung_tam} gửi phiếu liên lạc tháng "
         "{thang} lớp {lop} kèm theo.\nTrân trọng."_s},
        {MESSAGE_CUSTOM, u"Thông báo từ {ten_trung_tam}"_s, u""_s},
    };
    return templates;
}

MessageTemplate MessageSettingsData::template_of(const QString &kind) const
{
    // The first entry of the kind wins, even when its subject or text is empty; the built-in words
    // are not mixed in field by field.
    for (const MessageTemplate &own : templates)
        if (own.kind == kind)
            return own;
    for (const MessageTemplate &program : default_templates())
        if (program.kind == kind)
            return program;
    // A kind found in neither list still comes back under its own name, with empty subject and
    // text.
    return {kind, {}, {}};
}

store::Document message_settings_fields(const MessageSettingsData &data)
{
    store::Array templates;
    for (const MessageTemplate &own : data.templates)
        templates.push_back(store::Document{
            {u"kind"_s, own.kind}, {u"subject"_s, own.subject}, {u"text"_s, own.text}});
    return {{u"smtp_host"_s, data.smtp_host},
            {u"smtp_port"_s, data.smtp_port},
            {u"smtp_security"_s, data.smtp_security},
            {u"smtp_user"_s, data.smtp_user},
            {u"sender_name"_s, data.sender_name},
            {u"sender_address"_s, data.sender_address},
            {u"gateway_url"_s, data.gateway_url},
            {u"gateway_body_template"_s, data.gateway_body_template},
            {u"absence_alerts"_s, data.absence_alerts},
            {u"absence_channel"_s, data.absence_channel},
            {u"per_minute"_s, data.per_minute},
            {u"templates"_s, templates}};
}

MessageSettingsData message_settings_from(const store::Document &doc)
{
    // The reads below assign each scalar member, so defaults of the struct such as port 587 apply
    // to newly made settings, not to what is read from a document.
    MessageSettingsData data;
    data.smtp_host = doc.text(u"smtp_host"_s);
    data.smtp_port = int(doc.get(u"smtp_port"_s).as_int64());
    data.smtp_security = doc.text(u"smtp_security"_s);
    data.smtp_user = doc.text(u"smtp_user"_s);
    data.sender_name = doc.text(u"sender_name"_s);
    data.sender_address = doc.text(u"sender_address"_s);
    data.gateway_url = doc.text(u"gateway_url"_s);
    data.gateway_body_template = doc.text(u"gateway_body_template"_s);
    data.absence_alerts = doc.get(u"absence_alerts"_s).truthy();
    data.absence_channel = doc.text(u"absence_channel"_s);
    data.per_minute = int(doc.get(u"per_minute"_s).as_int64());
    // Appended in stored order, which keeps template_of's first match the same after saving and
    // loading.
    for (const store::Value &value : doc.get(u"templates"_s).as_array()) {
        const store::Document &own = value.as_document();
        data.templates.append({own.text(u"kind"_s), own.text(u"subject"_s), own.text(u"text"_s)});
    }
    return data;
}

} // namespace vantora::models
