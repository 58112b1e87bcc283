/*
 * Builds the messages that wait in the outbox, and the short texts that identify them.
 * build_message_doc turns a MessageData into a whole document and stores the key from
 * message_dedup_key in it, so document and key come from the same values. A report card's class
 * and month travel as one text, joined by one function and split by its counterpart.
 */
#include "models/message.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

const QStringList &message_kinds()
{
    static const QStringList kinds = {MESSAGE_TUITION_NOTICE, MESSAGE_DEBT_REMINDER,
                                      MESSAGE_ABSENCE, MESSAGE_REPORT_CARD, MESSAGE_CUSTOM};
    return kinds;
}

QString message_kind_title(const QString &kind)
{
    if (kind == MESSAGE_TUITION_NOTICE)
        return u"Thông báo học phí"_s;
    if (kind == MESSAGE_DEBT_REMINDER)
        return u"Nhắc nợ"_s;
    if (kind == MESSAGE_ABSENCE)
        return u"Báo vắng"_s;
    if (kind == MESSAGE_REPORT_CARD)
        return u"Phiếu liên lạc"_s;
    // MESSAGE_CUSTOM ends here, and so does a kind that none of the tests above knows.
    return u"Tin nhắn khác"_s;
}

QString report_card_attachment_of(const QString &class_id, const QString &month)
{
    return class_id + u'/' + month;
}

std::pair<QString, QString> report_card_class_and_month(const QString &attachment_of)
{
    // Splits at the first slash: "c1/2027-01" gives "c1" and "2027-01"; a text without a slash
    // gives two empty strings.
    const qsizetype slash = attachment_of.indexOf(u'/');
    if (slash < 0)
        return {};
    return {attachment_of.left(slash), attachment_of.mid(slash + 1)};
}

QString message_dedup_key(const MessageData &data)
{
    // An empty period keeps its place: custom, s1, no period and email give "custom|s1||email".
    // The address and the wording stay out, so a reworded message has the same key.
    return QStringList{data.kind, data.student_id, data.period, data.channel}.join(u'|');
}

store::Document build_message_doc(const QString &center_id, const MessageData &data,
                                  const QString &created_by, const QDateTime &at)
{
    // The id is chosen here, so that a queuing tried again knows its own messages.
    store::Document doc{{u"_id"_s, new_id()}};
    const store::Document base = base_fields(center_id, at);
    for (std::size_t i = 0; i < base.size(); ++i)
        doc.set(base.key_at(i), base.value_at(i));
    doc.set(u"kind"_s, data.kind);
    doc.set(u"channel"_s, data.channel);
    doc.set(u"student_id"_s, store::Value(to_object_id(data.student_id)));
    doc.set(u"to"_s, data.to);
    doc.set(u"subject"_s, data.subject);
    doc.set(u"text"_s, data.text);
    doc.set(u"attachment_file_id"_s, store::Value());
    doc.set(u"attachment_of"_s, data.attachment_of);
    doc.set(u"status"_s, MESSAGE_QUEUED);
    doc.set(u"attempts"_s, 0);
    doc.set(u"last_error"_s, u""_s);
    doc.set(u"sent_at"_s, store::Value());
    doc.set(u"created_by"_s, store::Value(to_object_id(created_by)));
    doc.set(u"dedup_key"_s, message_dedup_key(data));
    return doc;
}

} // namespace vantora::models
