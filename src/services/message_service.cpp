/*
 * Turns tuition notices, report cards, debt reminders, absence alerts and custom texts into outbox
 * documents, and lists and requeues what is there. Each queue_* method checks the actor's right,
 * collects recipients with their template values, and hands them to queue(), which checks right,
 * channel and configuration, fills in the words and writes the documents in one call. Nothing is
 * sent from here. The period a caller puts on a recipient decides what counts as a repeat for the
 * same student, kind and channel, so changing it changes how often a family can be written to.
 */
#include "services/message_service.h"

#include "repositories/class_repository.h"
#include "repositories/lesson_repository.h"
#include "services/class_service.h"
#include "services/server_time.h"
#include "services/tuition_notice_service.h"
#include "services/tuition_service.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/message_template.h"
#include "utils/money.h"
#include "utils/period.h"
#include "utils/study_constants.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "services.message_service")

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString NOT_ALLOWED = u"Bạn không có quyền gửi loại tin nhắn này."_s;
const QString CUSTOM_TEXT_REQUIRED = u"Vui lòng nhập nội dung tin nhắn."_s;
// Both the offset and the limit in outbox() come from this, so that pages neither overlap nor
// leave gaps.
constexpr int PAGE_SIZE = 100;

// Whatever is not e-mail is worded as a phone number; queue() refuses channels other than the two
// before a summary is made.
QString channel_contact_name(const QString &channel)
{
    return channel == models::CHANNEL_EMAIL ? u"email phụ huynh"_s : u"số điện thoại phụ huynh"_s;
}

} // namespace

// The queued count is told even when it is 0; the other parts appear only when there is something
// to tell. With queued 12, already 0 and two skipped names on the e-mail channel the parts are the
// first and the third, joined by "; " and closed with a full stop.
QString QueueOutcome::summary(const QString &channel) const
{
    QStringList parts{u"Đã xếp %1 tin vào hàng gửi"_s.arg(queued)};
    if (already > 0)
        parts << u"%1 tin đã có trong hàng gửi từ trước"_s.arg(already);
    // The count goes in first, which leaves %2 and %3 as the lowest markers for the two-string
    // call after it.
    if (!skipped.isEmpty())
        parts << u"%1 học sinh chưa có %2: %3"_s.arg(skipped.size())
                     .arg(channel_contact_name(channel), skipped.join(u", "_s));
    return parts.join(u"; "_s) + u"."_s;
}

QString MessageService::key_of(const QString &kind)
{
    if (kind == models::MESSAGE_TUITION_NOTICE || kind == models::MESSAGE_DEBT_REMINDER)
        return u"tuition"_s;
    if (kind == models::MESSAGE_ABSENCE)
        return u"attendance"_s;
    if (kind == models::MESSAGE_REPORT_CARD)
        return u"learning"_s;
    // Custom messages and any kind not listed above end here. may_send() reads the empty key as
    // "administrator only", so a new kind stays closed to other roles until it is given a key.
    return {};
}

// Takes two steps: the actor must belong to a center and not be the super administrator, then the
// kind's key decides. A kind under "tuition" asks has_permission("tuition"), while a kind without
// a key asks for the center administrator's role.
bool MessageService::may_send(const QString &kind, const Actor &actor)
{
    if (actor.center_id.isEmpty() || actor.role == UserRole::SUPER_ADMIN)
        return false;
    const QString key = key_of(kind);
    return key.isEmpty() ? actor.role == UserRole::CENTER_ADMIN : actor.has_permission(key);
}

// The value is cleaned before callers test it for emptiness, and queue() stores this same cleaned
// value as the address. A channel other than e-mail reads the phone field.
QString MessageService::contact(const store::Document &student, const QString &channel)
{
    return clean_text(
        student.text(channel == models::CHANNEL_EMAIL ? u"parent_email"_s : u"parent_phone"_s));
}

// All queuing ends here. The refusals come first and leave the outbox untouched; after them a
// single student without a contact is only skipped, so the other families still get their message.
ResultWith<QueueOutcome> MessageService::queue(const QString &kind, const QString &channel,
                                               const std::vector<Recipient> &recipients,
                                               const Actor &actor,
                                               const models::MessageTemplate &words)
{
    using R = ResultWith<QueueOutcome>;
    // Asked again although the queue_* methods have asked: this method is public and can be called
    // directly.
    if (!may_send(kind, actor))
        return R::failure(NOT_ALLOWED);
    if (channel != models::CHANNEL_EMAIL && channel != models::CHANNEL_SMS)
        return R::failure(u"Vui lòng chọn kênh gửi."_s);
    // get_settings() gives nothing only for an actor without a center or a super administrator. A
    // center that has saved no settings gets the defaults and is judged by the channel check
    // below.
    const std::optional<MessageSettings> settings = settings_.get_settings(actor);
    if (!settings)
        return R::failure(NOT_ALLOWED);
    // Refused before anything is queued: a message that no channel can carry would only fail.
    const Result configured =
        channel == models::CHANNEL_EMAIL
            ? Result{MessageSettingsService::smtp_settings(settings->data).ok,
                     MessageSettingsService::smtp_settings(settings->data).message}
            : Result{MessageSettingsService::sms_settings(settings->data).ok,
                     MessageSettingsService::sms_settings(settings->data).message};
    if (!configured.ok)
        return R::failure(configured.message);
    // Only the text decides: words with a subject but an empty text still give way to the center's
    // template, subject included.
    const models::MessageTemplate chosen =
        words.text.isEmpty() ? settings->data.template_of(kind) : words;

    // A center that is not found does not stop the queuing; its name is then filled in as empty
    // text.
    const std::optional<store::Document> center = centers_.find_by_id(actor.center_id);
    const QString center_name = center ? center->text(u"name"_s) : QString();
    // Read once, so that every document of the batch carries the same server time.
    const QDateTime now = server_now();

    QueueOutcome outcome;
    std::vector<store::Document> documents;
    for (const Recipient &recipient : recipients) {
        const QString to = contact(recipient.student, channel);
        // The student is named in the outcome, so that the user can see whose contact is missing
        // and add it.
        if (to.isEmpty()) {
            outcome.skipped << recipient.student.text(u"full_name"_s);
            continue;
        }
        // A copy, because the recipients are const. The two inserts below replace values a caller
        // may have given under the same names.
        QHash<QString, QString> values = recipient.values;
        values.insert(u"ten_hoc_sinh"_s, recipient.student.text(u"full_name"_s));
        values.insert(u"ten_trung_tam"_s, center_name);
        models::MessageData data;
        data.kind = kind;
        data.channel = channel;
        data.student_id = id_text(recipient.student.get(u"_id"_s));
        data.to = to;
        // Cleaned after filling, so that text brought in by the values is covered too. The body
        // below is only trimmed at its ends, which keeps its line breaks.
        data.subject = clean_text(message_template::fill(chosen.subject, values));
        data.text = message_template::fill(chosen.text, values).trimmed();
        data.period = recipient.period;
        data.attachment_of = recipient.attachment_of;
        documents.push_back(models::build_message_doc(actor.center_id, data, actor.id, now));
    }
    // The repository returns how many documents were new, and the rest were there before: 20
    // documents with 15 new give already = 5. Skipped students never became documents and are in
    // neither number.
    outcome.queued = messages_.queue(documents);
    outcome.already = std::int64_t(documents.size()) - outcome.queued;
    // A repeat that adds nothing leaves no audit entry. Custom messages have no key and are filed
    // under "settings".
    if (outcome.queued > 0)
        audit_.log(actor.id, actor.name,
                   u"Gửi %1 tin %2"_s.arg(outcome.queued).arg(models::message_kind_title(kind)),
                   key_of(kind).isEmpty() ? u"settings"_s : key_of(kind), {}, actor.center_id);
    // Still a success when nothing was queued; the summary tells the user why.
    return R::success(outcome.summary(channel), outcome);
}

// Joins two reads: the month's notices give amounts and classes, the student documents give names
// and contacts. The month serves as the period, so a second run in the same month adds only
// students who had no notice on this channel yet.
ResultWith<QueueOutcome> MessageService::queue_tuition_notices(const QString &month,
                                                               const QString &class_id,
                                                               const QString &channel,
                                                               const Actor &actor)
{
    using R = ResultWith<QueueOutcome>;
    // Asked before the notices are read, so that amounts are not gathered for an actor who may not
    // send them.
    if (!may_send(models::MESSAGE_TUITION_NOTICE, actor))
        return R::failure(NOT_ALLOWED);
    const ResultWith<TuitionNotices> notices =
        TuitionNoticeService().month_notices(month, class_id, actor);
    if (!notices.ok)
        return R::failure(notices.message);
    // The ids are collected first so that the students come from one call instead of one per
    // notice.
    QStringList ids;
    for (const NoticeRecord &notice : notices.value->notices)
        ids << notice.student_id;
    QHash<QString, store::Document> students;
    for (store::Document &student : students_.find_by_ids(ids))
        students.insert(id_text(student.get(u"_id"_s)), std::move(student));

    std::vector<Recipient> recipients;
    for (const NoticeRecord &notice : notices.value->notices) {
        const auto student = students.constFind(notice.student_id);
        // Without the student document there is no name or address to write to; such a notice is
        // in none of the outcome's counts.
        if (student == students.constEnd())
            continue;
        // A notice can have several lines, so {lop} is a list of class codes.
        QStringList classes;
        for (const NoticeRecord::Line &line : notice.lines)
            classes << line.class_code;
        // The amount is what is left to pay at this moment and is written into the text now; a
        // later payment does not change a queued message. A notice without a valid due date fills
        // {han_nop} with empty text. The last field asks for the month's attachment.
        recipients.push_back(
            {*student,
             month,
             {{u"lop"_s, classes.join(u", "_s)},
              {u"thang"_s, month_label(month)},
              {u"so_tien"_s, money::format(notice.left())},
              {u"han_nop"_s,
               notice.due_date.isValid() ? notice.due_date.toString(u"dd/MM/yyyy"_s) : QString()}},
             month});
    }
    return queue(models::MESSAGE_TUITION_NOTICE, channel, recipients, actor);
}

ResultWith<QueueOutcome> MessageService::queue_report_cards(const QString &class_id,
                                                            const QString &month,
                                                            const QString &channel,
                                                            const Actor &actor)
{
    using R = ResultWith<QueueOutcome>;
    if (!may_send(models::MESSAGE_REPORT_CARD, actor))
        return R::failure(NOT_ALLOWED);
    // Completing the month to its first day lets the date parser judge it: "2025-03" becomes
    // 2025-03-01 and passes, "2025-13" becomes 2025-13-01 and is refused. The month is used as the
    // period and in the attachment reference, so a malformed one must not get further.
    if (!QDate::fromString(month + u"-01"_s, Qt::ISODate).isValid())
        return R::failure(u"Tháng không hợp lệ."_s);
    const std::optional<store::Document> stored_class = ClassService().get_class(class_id, actor);
    if (!stored_class)
        return R::failure(u"Không tìm thấy lớp học."_s);
    std::vector<Recipient> recipients;
    // The attachment reference holds class and month and is the same for the whole roster; which
    // child it is about is in the message's student id.
    for (const EnrolledStudent &enrolled : ClassService().get_roster(class_id, actor))
        recipients.push_back(
            {enrolled.student,
             month,
             {{u"lop"_s, stored_class->text(u"code"_s)}, {u"thang"_s, month_label(month)}},
             models::report_card_attachment_of(class_id, month)});
    return queue(models::MESSAGE_REPORT_CARD, channel, recipients, actor);
}

// One message per debt row, with that student's months and total put together. The period is a day
// rather than a month, which lets a family be reminded again tomorrow but not twice today.
ResultWith<QueueOutcome> MessageService::queue_debt_reminders(const QString &class_id,
                                                              const QString &channel,
                                                              const Actor &actor)
{
    using R = ResultWith<QueueOutcome>;
    if (!may_send(models::MESSAGE_DEBT_REMINDER, actor))
        return R::failure(NOT_ALLOWED);
    const ResultWith<std::vector<DebtRow>> debts = TuitionService().get_debts(class_id, actor);
    if (!debts.ok)
        return R::failure(debts.message);
    // The server's date, not this machine's: installations whose clocks differ must arrive at the
    // same period, or a family could be reminded twice.
    const QString today = server_today().toString(Qt::ISODate);
    std::vector<Recipient> recipients;
    for (const DebtRow &debt : *debts.value) {
        QStringList months;
        for (const QString &month : debt.months)
            months << month_label(month);
        recipients.push_back({debt.student,
                              today,
                              {{u"thang"_s, months.join(u", "_s)},
                               {u"so_tien"_s, money::format(debt.total)},
                               {u"ngay"_s, server_today().toString(u"dd/MM/yyyy"_s)}},
                              {}});
    }
    return queue(models::MESSAGE_DEBT_REMINDER, channel, recipients, actor);
}

// The channel is not a parameter here; it comes from the center's settings. Alerts switched off or
// nobody absent is a success with an empty message, so the caller has no error to show.
ResultWith<QueueOutcome> MessageService::queue_absence_alerts(const QString &lesson_id,
                                                              const Actor &actor)
{
    using R = ResultWith<QueueOutcome>;
    if (!may_send(models::MESSAGE_ABSENCE, actor))
        return R::failure(NOT_ALLOWED);
    const std::optional<MessageSettings> settings = settings_.get_settings(actor);
    if (!settings || !settings->data.absence_alerts)
        return R::success({}, {});
    const std::optional<store::Document> lesson = LessonRepository().find_by_id(lesson_id);
    // The lesson is read by id alone, so its center must be compared here. A lesson of another
    // center gets the same answer as one that does not exist.
    if (!lesson || id_text(lesson->get(u"center_id"_s)) != actor.center_id)
        return R::failure(u"Không tìm thấy buổi học."_s);
    // Only the absent status counts; marks with other statuses send nothing.
    QStringList absent;
    for (const store::Value &mark : lesson->get(u"attendance"_s).as_array())
        if (mark.as_document().text(u"status"_s) == ATTENDANCE_ABSENT)
            absent << id_text(mark.as_document().get(u"student_id"_s));
    if (absent.isEmpty())
        return R::success({}, {});
    // A missing class or date only leaves its place in the text empty; the family is still told of
    // the absence.
    const std::optional<store::Document> stored_class =
        ClassRepository().find_by_id(id_text(lesson->get(u"class_id"_s)));
    const auto day = lesson->get(u"date"_s).as_date();
    std::vector<Recipient> recipients;
    // With the lesson's id as the period, saving the lesson again alerts only the newly absent: if
    // A and B were absent at first and C is added later, the second run queues C alone.
    for (const store::Document &student : students_.find_by_ids(absent))
        recipients.push_back(
            {student,
             lesson_id,
             {{u"lop"_s, stored_class ? stored_class->text(u"code"_s) : QString()},
              {u"ngay"_s, day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : QString()}},
             {}});
    return queue(models::MESSAGE_ABSENCE, settings->data.absence_channel, recipients, actor);
}

ResultWith<QueueOutcome> MessageService::queue_custom(const QString &class_id,
                                                      const QString &channel,
                                                      const QString &subject, const QString &text,
                                                      const QString &send_id, const Actor &actor)
{
    using R = ResultWith<QueueOutcome>;
    if (!may_send(models::MESSAGE_CUSTOM, actor))
        return R::failure(NOT_ALLOWED);
    // Cleaned before the test for emptiness, so that a text of blanks is refused. If it went on as
    // empty, queue() would take the center's stored template instead of the user's words.
    const models::MessageTemplate words{models::MESSAGE_CUSTOM, clean_text(subject),
                                        text.normalized(QString::NormalizationForm_C).trimmed()};
    if (words.text.isEmpty())
        return R::failure(CUSTOM_TEXT_REQUIRED);
    // Subject and text are both checked before the class is read, so a bad part is reported with
    // nothing queued.
    for (const QString &part : {words.subject, words.text})
        if (const Result known = message_template::check(part); !known.ok)
            return R::failure(known.message);
    const std::optional<store::Document> stored_class = ClassService().get_class(class_id, actor);
    if (!stored_class)
        return R::failure(u"Không tìm thấy lớp học."_s);
    std::vector<Recipient> recipients;
    for (const EnrolledStudent &enrolled : ClassService().get_roster(class_id, actor))
        recipients.push_back({enrolled.student,
                              send_id,
                              {{u"lop"_s, stored_class->text(u"code"_s)},
                               {u"ngay"_s, server_today().toString(u"dd/MM/yyyy"_s)}},
                              {}});
    // Passing the words makes queue() use them in place of the center's template.
    return queue(models::MESSAGE_CUSTOM, channel, recipients, actor, words);
}

ResultWith<BaseRepository::Page> MessageService::outbox(const MessageRepository::Filter &filter,
                                                        int page, const Actor &actor) const
{
    using R = ResultWith<BaseRepository::Page>;
    if (actor.center_id.isEmpty() || actor.role == UserRole::SUPER_ADMIN)
        return R::failure(NOT_ALLOWED);
    // The center in the caller's filter is overwritten, so a filter cannot reach another center's
    // messages.
    MessageRepository::Filter own = filter;
    own.center_id = actor.center_id;
    // Pages count from 0 and a negative page is read as 0; page 2 skips 200 and returns up to 100.
    // Widening before the multiplication keeps a large page number from overflowing int.
    return R::success({},
                      messages_.list(own, std::int64_t(std::max(page, 0)) * PAGE_SIZE, PAGE_SIZE));
}

// The status the user saw goes along to requeue(), so that a message which has moved on since the
// page was loaded is not queued again on old information.
Result MessageService::resend(const QString &message_id, const QString &shown_status,
                              const Actor &actor)
{
    const std::optional<store::Document> message = messages_.find_by_id(message_id);
    if (!message || id_text(message->get(u"center_id"_s)) != actor.center_id)
        return Result::failure(u"Không tìm thấy tin nhắn."_s);
    // The kind comes from the stored message, so resending needs the same right as the first
    // sending.
    if (!may_send(message->text(u"kind"_s), actor))
        return Result::failure(NOT_ALLOWED);
    const QDateTime now = server_now();
    // The cut-off is ten minutes before the server's now. For a message claimed at 10:00, a try at
    // 10:05 has the cut-off 9:55 and is refused; a try at 10:11 has 10:01 and goes through.
    if (shown_status == models::MESSAGE_SENDING) {
        // Left "sending" by an installation that stopped mid-way; one still sending is not taken.
        if (!messages_.requeue(actor.center_id, message_id, shown_status, now,
                               now.addSecs(-STALE_SENDING_SECONDS)))
            return Result::failure(u"Tin nhắn đang được gửi từ một máy khác. Vui lòng đợi "
                                   "hơn 10 phút rồi thử lại."_s);
        return Result::success(u"Đã xếp lại tin nhắn vào hàng gửi."_s);
    }
    // Other states, such as still waiting in the queue, are refused: the message will go out
    // anyway.
    if (shown_status != models::MESSAGE_FAILED && shown_status != models::MESSAGE_SENT)
        return Result::failure(u"Chỉ gửi lại được tin đã gửi hoặc gửi lỗi."_s);
    if (!messages_.requeue(actor.center_id, message_id, shown_status, now))
        return Result::failure(u"Tin nhắn vừa được thay đổi ở máy khác. Vui lòng tải lại."_s);
    return Result::success(u"Đã xếp lại tin nhắn vào hàng gửi."_s);
}

} // namespace vantora
