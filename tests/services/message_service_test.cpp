/*
 * Checks the path of a message to a family, from the center's words and settings through the
 * stored outbox to a mail server run by the test. The fixture prepares a center, a class, three
 * students and their May bills, so a test has only to set up a channel. MessageService then writes
 * messages to the outbox, OutboxSender takes them from there, and the tests compare the stored
 * records with the mails that arrived. Mail settings have to be saved before anything is queued by
 * e-mail, as an unset channel is refused. The settings revision kept by the fixture ties one save
 * to the next.
 */
#include "service_fixture.h"

#include "documents/message_attachment.h"
#include "models/base.h"
#include "models/class.h"
#include "models/lesson.h"
#include "models/message.h"
#include "repositories/class_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/message_repository.h"
#include "repositories/student_repository.h"
#include "services/message_service.h"
#include "services/message_settings_service.h"
#include "services/outbox_sender.h"
#include "services/tuition_service.h"
#include "support/installation_process.h"
#include "support/message_peers.h"
#include "support/pdf_tools.h"
#include "support/study_records.h"
#include "support/test_server.h"
#include "utils/id_text.h"
#include "utils/message_template.h"
#include "utils/study_constants.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// The month SetUp makes bills for, so notices for it have something to tell. Messages show it
// turned round, as 05/2024.
const QString MAY = u"2024-05"_s;

// A place has to match a known name exactly: spaces, capitals and an empty pair of braces are
// refused, while a text without places is accepted.
TEST(MessageTemplate, OnlyKnownPlacesAreAcceptedAndFilledOnce)
{
    struct Case
    {
        QString text;
        bool ok;
    };
    const Case cases[] = {
        {u"Em {ten_hoc_sinh} lớp {lop}, tháng {thang}: {so_tien}, hạn {han_nop}."_s, true},
        {u"{ngay} – {ten_trung_tam}"_s, true},
        {u"Không có chỗ điền"_s, true},
        {u"Em {ten hoc sinh}"_s, false},
        {u"Em {TEN_HOC_SINH}"_s, false},
        {u"{}"_s, false},
        {u"{so_tien} và {phone}"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(message_template::check(c.text).ok, c.ok) << c.text.toStdString();
    // {ten} stands in the text twice but is named once in the refusal, and the valid {lop} between
    // them is not named at all.
    EXPECT_EQ(message_template::check(u"Em {ten}, {lop}, {ten}"_s).message,
              u"Mẫu tin nhắn có chỗ điền không hợp lệ: {ten}. Chỉ dùng: {ten_hoc_sinh}, {lop}, "
              "{thang}, {so_tien}, {han_nop}, {ngay}, {ten_trung_tam}."_s);
    // A value that holds a place is not filled again.
    EXPECT_EQ(message_template::fill(u"{ten_hoc_sinh} – {lop}"_s,
                                     {{u"ten_hoc_sinh"_s, u"An {lop}"_s}, {u"lop"_s, u"TA1"_s}}),
              u"An {lop} – TA1"_s);
}

// Holds the common starting point: An and Bình can be reached by e-mail and phone, Chí by neither.
// Hence the counts of two queued and one skipped in the e-mail tests.
class MessageServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm Ánh Dương"_s, u"AD"_s);
        admin_ = center_admin_actor(
            insert_user(u"admin"_s, UserRole::CENTER_ADMIN, center_, u"Quản Trị"_s), center_);
        models::ClassData data;
        data.code = u"TA1"_s;
        data.name = u"Tiếng Anh 1"_s;
        // This fee is the amount the notice test expects to read as 1.500.000 đ.
        data.tuition_fee = 1'500'000;
        class_ = ClassRepository().insert(models::build_class_doc(center_, data));
        const QStringList names = {u"Nguyễn Văn An"_s, u"Trần Thị Bình"_s, u"Lê Chí"_s};
        // The numbers given to the students start at 1, while the list indexes used by the tests
        // start at 0: An is students_[0]. All three are enrolled from January, well before the
        // month billed.
        for (int i = 0; i < names.size(); ++i) {
            students_ << insert_student(center_, i + 1, names[i]);
            insert_enrollment(center_, class_, students_.last(), QDate(2024, 1, 8));
        }
        // Chí's family has no e-mail address.
        set_contacts(students_[0], u"an.ph@example.vn"_s, u"0901000001"_s);
        set_contacts(students_[1], u"binh.ph@example.vn"_s, u"0901000002"_s);
        // Has to come after the enrollments, which decide who is billed. If it fails, googletest
        // does not run the test body.
        ASSERT_TRUE(TuitionService().make_month_bills(MAY, {}, admin_).ok);
    }

    // Both fields go into the update each time, so a caller that gives only a phone number also
    // writes an empty e-mail address.
    void set_contacts(const QString &student, const QString &email, const QString &phone) const
    {
        store::Document fields{{u"parent_email"_s, email}, {u"parent_phone"_s, phone}};
        StudentRepository().update(student, fields);
    }

    // Points the center at the given server. The settings are built from defaults, not from the
    // stored ones, so a gateway or absence alerts saved earlier are not carried over. It can be
    // called again to change servers within a test, because it keeps the revision of its own last
    // save.
    void use_mail_server(const LocalMailServer &server, int per_minute = 600)
    {
        models::MessageSettingsData settings;
        settings.smtp_host = u"localhost"_s;
        settings.smtp_port = server.port();
        settings.smtp_user = QString::fromUtf8(LocalMailServer::USER);
        settings.sender_name = u"Trung tâm Ánh Dương"_s;
        settings.sender_address = u"hocphi@anhduong.edu.vn"_s;
        settings.per_minute = per_minute;
        const auto saved = MessageSettingsService().save_settings(settings, revision_, admin_);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        // The next save has to name this revision. With the old one it would be refused as a
        // change made on another computer.
        revision_ = saved.value->revision;
        // The password and the certificate file reach the sender through the environment, not
        // through the saved settings. A test that wants a wrong password therefore sets it after
        // this call.
        qputenv("SMTP_PASSWORD", QByteArray(LocalMailServer::PASSWORD));
        qputenv("SMTP_CA_FILE", server.ca_file().toLocal8Bit());
    }

    // Environment variables belong to the process and would outlive the test, so they are removed
    // before the next one can see them.
    void TearDown() override
    {
        qunsetenv("SMTP_PASSWORD");
        qunsetenv("SMTP_CA_FILE");
        ServiceTest::TearDown();
    }

    // Oldest first, with the id deciding between equal times, so that outbox()[0] is the same
    // message from one call to the next. The limit of 1000 is far above what the tests here queue.
    std::vector<store::Document> outbox() const
    {
        return MessageRepository().find_all({}, 0, 1000, {{u"created_at"_s, 1}, {u"_id"_s, 1}});
    }

    QString center_, class_;
    QStringList students_;
    Actor admin_;
    // Zero is the revision of a center that has never saved its settings. It moves on in
    // use_mail_server; tests that save directly do not update it and so can use it for one save.
    std::int64_t revision_ = 0;
};

// Queuing is repeatable: a second request reports the same families as already served instead of
// writing to them again.
TEST_F(MessageServiceTest, NoticesAreQueuedOncePerStudentAndMonthWithTheCentersWords)
{
    const LocalMailServer server;
    use_mail_server(server);
    MessageService service;
    const auto first = service.queue_tuition_notices(MAY, {}, models::CHANNEL_EMAIL, admin_);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.value->queued, 2);
    // A family without an address does not fail the request. It is reported by the child's name so
    // that staff can follow it up.
    EXPECT_EQ(first.value->skipped, QStringList{u"Lê Chí"_s});
    EXPECT_EQ(first.message,
              u"Đã xếp 2 tin vào hàng gửi; 1 học sinh chưa có email phụ huynh: Lê Chí."_s);

    const std::vector<store::Document> queued = outbox();
    ASSERT_EQ(queued.size(), 2u);
    // Compares the whole list in order, so a field that is added, dropped or moved fails here.
    EXPECT_EQ(queued[0].keys(),
              (std::vector<QString>{u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                    u"kind"_s, u"channel"_s, u"student_id"_s, u"to"_s, u"subject"_s,
                                    u"text"_s, u"attachment_file_id"_s, u"attachment_of"_s,
                                    u"status"_s, u"attempts"_s, u"last_error"_s, u"sent_at"_s,
                                    u"created_by"_s, u"dedup_key"_s}));
    // Picks An's message by its address, so the test does not depend on which of the two was
    // stored first.
    const store::Document &an =
        queued[0].text(u"to"_s) == u"an.ph@example.vn"_s ? queued[0] : queued[1];
    EXPECT_EQ(an.text(u"subject"_s), u"Thông báo học phí tháng 05/2024 – Nguyễn Văn An"_s);
    EXPECT_TRUE(an.text(u"text"_s).contains(u"tháng 05/2024 lớp TA1: 1.500.000 đ"_s))
        << an.text(u"text"_s).toStdString();
    EXPECT_TRUE(an.text(u"text"_s).contains(u"Trung tâm Ánh Dương"_s));
    EXPECT_EQ(an.text(u"status"_s), models::MESSAGE_QUEUED);

    // Again (or after a lost answer): nothing new.
    const auto again = service.queue_tuition_notices(MAY, {}, models::CHANNEL_EMAIL, admin_);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.value->queued, 0);
    EXPECT_EQ(again.value->already, 2);
    EXPECT_EQ(outbox().size(), 2u);
    // By text message each family gets one too, Chí's included.
    models::MessageSettingsData sms = MessageSettingsService().get_settings(admin_)->data;
    // Changes a copy of the stored settings rather than starting anew, which keeps the mail server
    // in place.
    sms.gateway_url = u"https://sms.example.vn/send"_s;
    sms.gateway_body_template = uR"({"to":"{phone}","text":"{text}"})"_s;
    ASSERT_TRUE(MessageSettingsService().save_settings(sms, revision_, admin_).ok);
    set_contacts(students_[2], {}, u"0901000003"_s);
    // An and Bình already have this month's notice by e-mail and still count as queued here: the
    // channel is part of what makes two notices the same. With Chí's new number that gives three.
    EXPECT_EQ(service.queue_tuition_notices(MAY, {}, models::CHANNEL_SMS, admin_).value->queued, 3);
}

// Each family gets its own child's card of the class and month, made when it is sent.
TEST_F(MessageServiceTest, ReportCardsAreQueuedOnceAndEachFamilyGetsItsChildsCard)
{
    const LocalMailServer server;
    use_mail_server(server);
    MessageService service;
    const auto first = service.queue_report_cards(class_, MAY, models::CHANNEL_EMAIL, admin_);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.message,
              u"Đã xếp 2 tin vào hàng gửi; 1 học sinh chưa có email phụ huynh: Lê Chí."_s);
    EXPECT_EQ(service.queue_report_cards(class_, MAY, models::CHANNEL_EMAIL, admin_).value->already,
              2);
    // Month 13 has the right shape but does not exist, and is refused as a month.
    EXPECT_EQ(
        service.queue_report_cards(class_, u"2024-13"_s, models::CHANNEL_EMAIL, admin_).message,
        u"Tháng không hợp lệ."_s);
    // An accountant may send tuition notices but not report cards, though class, month and channel
    // are the same as in the accepted request.
    EXPECT_EQ(service
                  .queue_report_cards(class_, MAY, models::CHANNEL_EMAIL,
                                      role_actor(UserRole::ACCOUNTANT, center_))
                  .ok,
              false);
    // The month stands between bars in the key, so a card for another month gets a different key
    // and is not taken for a repeat.
    for (const store::Document &message : outbox()) {
        EXPECT_EQ(message.text(u"kind"_s), models::MESSAGE_REPORT_CARD);
        EXPECT_TRUE(message.text(u"dedup_key"_s).contains(u"|2024-05|"_s));
    }

    // The queue holds no finished card. The function given here makes the attachment when the
    // message is sent.
    const OutboxSender::Outcome outcome =
        OutboxSender(admin_, &documents::message_attachment)
            .send_all([](const OutboxSender::Outcome &) { return true; }, false);
    EXPECT_EQ(outcome.sent, 2);
    const QTemporaryDir dir;
    for (const QJsonObject &mail : server.received()) {
        const QString to = mail[u"rcpt_tos"_s].toArray()[0].toString();
        // The two addresses begin with "an." and "binh.", so the start of the address tells which
        // child's card has to be in this mail.
        const QString child = to.startsWith(u"an."_s) ? u"Nguyễn Văn An"_s : u"Trần Thị Bình"_s;
        EXPECT_EQ(mail[u"subject"_s].toString(), u"Phiếu liên lạc tháng 05/2024 – %1"_s.arg(child));
        const QJsonArray attachments = mail[u"attachments"_s].toArray();
        ASSERT_EQ(attachments.size(), 1);
        // Named after the recipient, so the second card does not overwrite the first.
        const QString pdf = QDir(dir.path()).filePath(to + u".pdf"_s);
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(attachments[0][u"data"_s].toString().toLatin1()));
        // Closing writes out what is still buffered; the PDF tools open the file by its path and
        // need all of it.
        file.close();
        const QString text = pdf_text(pdf);
        EXPECT_TRUE(text.contains(u"PHIẾU LIÊN LẠC"_s));
        EXPECT_TRUE(text.contains(child));
        // Finding the child's name would also succeed in a file with the cards of the whole class;
        // the page count would catch one with a page for each child.
        EXPECT_EQ(pdf_page_count(pdf), 1);
    }
}

TEST_F(MessageServiceTest, AnAbsenceAlertGoesOncePerLessonOnlyWhenTheCenterTurnedThemOn)
{
    const LocalMailServer server;
    use_mail_server(server);
    models::LessonData lesson;
    lesson.class_id = class_;
    lesson.date = QDate(2024, 4, 29);
    lesson.start = u"18:00"_s;
    lesson.end = u"19:30"_s;
    // Covers the three outcomes: An is absent with an address and gets an alert, Bình is present
    // and appears in no count, and Chí is absent without an address and is reported as skipped.
    lesson.attendance = {{students_[0], ATTENDANCE_ABSENT, {}},
                         {students_[1], ATTENDANCE_PRESENT, {}},
                         {students_[2], ATTENDANCE_ABSENT, {}}};
    const QString lesson_id =
        LessonRepository().insert(models::build_lesson_doc(center_, lesson, admin_.id));
    MessageService service;
    // Off by default: nothing.
    EXPECT_EQ(service.queue_absence_alerts(lesson_id, admin_).value->queued, 0);
    EXPECT_TRUE(outbox().empty());

    // Starts from the stored settings, as the alerts go out through the mail server saved above.
    models::MessageSettingsData settings = MessageSettingsService().get_settings(admin_)->data;
    settings.absence_alerts = true;
    settings.absence_channel = models::CHANNEL_EMAIL;
    const auto saved = MessageSettingsService().save_settings(settings, revision_, admin_);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    const auto alerts = service.queue_absence_alerts(lesson_id, admin_);
    ASSERT_TRUE(alerts.ok) << alerts.message.toStdString();
    EXPECT_EQ(alerts.value->queued, 1);
    EXPECT_EQ(alerts.value->skipped, QStringList{u"Lê Chí"_s});
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].text(u"text"_s),
              u"Trung tâm Ánh Dương thông báo: em Nguyễn Văn An vắng buổi học lớp TA1 ngày "
              "29/04/2024."_s);
    // Saved again (a correction): no second alert.
    EXPECT_EQ(service.queue_absence_alerts(lesson_id, admin_).value->queued, 0);
}

// Permission depends on the kind of message as well as the role: a teacher may report an absence
// but not send a tuition notice.
TEST_F(MessageServiceTest, WhoMaySendWhat)
{
    const LocalMailServer server;
    // With mail set up, the refusal at the end can only come from the actor's rights and not from
    // a missing channel.
    use_mail_server(server);
    const Actor teacher = role_actor(UserRole::TEACHER, center_);
    const Actor staff_without = {
        u"65a000000000000000000077"_s, u"NV"_s, UserRole::STAFF, center_, {u"students"_s}};
    // Has the same role and center as the one above; the listed permission is what changes the
    // answer from refused to allowed.
    const Actor staff_tuition = {
        u"65a000000000000000000078"_s, u"NV"_s, UserRole::STAFF, center_, {u"tuition"_s}};
    const Actor accountant = role_actor(UserRole::ACCOUNTANT, center_);
    struct Case
    {
        const char *name;
        QString kind;
        Actor actor;
        bool allowed;
    };
    const Case cases[] = {
        {"admin notices", models::MESSAGE_TUITION_NOTICE, admin_, true},
        {"accountant notices", models::MESSAGE_TUITION_NOTICE, accountant, true},
        {"staff with tuition", models::MESSAGE_DEBT_REMINDER, staff_tuition, true},
        {"staff without tuition", models::MESSAGE_TUITION_NOTICE, staff_without, false},
        {"teacher notices", models::MESSAGE_TUITION_NOTICE, teacher, false},
        {"teacher absences", models::MESSAGE_ABSENCE, teacher, true},
        {"accountant custom", models::MESSAGE_CUSTOM, accountant, false},
        {"admin custom", models::MESSAGE_CUSTOM, admin_, true},
        {"system administrator", models::MESSAGE_TUITION_NOTICE, super_actor(insert_super_admin()),
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageService::may_send(c.kind, c.actor), c.allowed) << c.name;
    // The table asks may_send directly. This goes through the queuing call, to show that it
    // applies the rule too and leaves the outbox empty.
    const auto refused =
        MessageService().queue_tuition_notices(MAY, {}, models::CHANNEL_EMAIL, staff_without);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Bạn không có quyền gửi loại tin nhắn này."_s);
    EXPECT_TRUE(outbox().empty());
}

// The administrator may send and the bills exist, so the channel is all that is missing. Mail and
// text messages each have their own refusal.
TEST_F(MessageServiceTest, AChannelNotSetUpQueuesNothing)
{
    const auto refused =
        MessageService().queue_tuition_notices(MAY, {}, models::CHANNEL_EMAIL, admin_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Trung tâm chưa cài đặt máy chủ gửi thư."_s);
    EXPECT_EQ(MessageService().queue_debt_reminders({}, models::CHANNEL_SMS, admin_).message,
              u"Trung tâm chưa cài đặt cổng gửi tin nhắn."_s);
    EXPECT_TRUE(outbox().empty());
}

TEST_F(MessageServiceTest, SettingsAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char *name;
        // The lambdas below capture nothing and so convert to a plain function pointer.
        void (*change)(models::MessageSettingsData &);
        QString message;
    };
    const Case cases[] = {
        {"port", [](models::MessageSettingsData &d) { d.smtp_port = 70000; },
         u"Cổng máy chủ thư không hợp lệ (1 – 65535)."_s},
        {"sender", [](models::MessageSettingsData &d) { d.sender_address = u"hocphi@"_s; },
         u"Vui lòng nhập địa chỉ gửi thư hợp lệ."_s},
        {"plain gateway",
         [](models::MessageSettingsData &d) {
             // The body is valid here, so that the address without https is the one thing to
             // refuse.
             d.gateway_url = u"http://sms.example.vn"_s;
             d.gateway_body_template = uR"({"p":"{phone}","t":"{text}"})"_s;
         },
         u"Địa chỉ cổng tin nhắn phải bắt đầu bằng https://."_s},
        {"body without text",
         [](models::MessageSettingsData &d) {
             d.gateway_url = u"https://sms.example.vn"_s;
             d.gateway_body_template = uR"({"p":"{phone}"})"_s;
         },
         u"Mẫu nội dung gửi cổng tin nhắn cần có {phone} và {text}."_s},
        {"unknown place",
         [](models::MessageSettingsData &d) {
             d.templates = {{models::MESSAGE_ABSENCE, u"Vắng"_s, u"Em {ten_hs} vắng"_s}};
         },
         u"Mẫu tin nhắn có chỗ điền không hợp lệ: {ten_hs}. Chỉ dùng: {ten_hoc_sinh}, {lop}, "
         "{thang}, {so_tien}, {han_nop}, {ngay}, {ten_trung_tam}."_s},
    };
    // Each case starts from settings with a host and a valid sender and spoils one thing, so the
    // message expected belongs to that change.
    for (const Case &c : cases) {
        models::MessageSettingsData data;
        data.smtp_host = u"mail.example.vn"_s;
        data.sender_address = u"hocphi@example.vn"_s;
        c.change(data);
        // Revision 0 stays right through the loop as long as a refused save stores nothing. Had
        // one been stored, the accepted save with revision 0 further down would fail.
        const auto saved = MessageSettingsService().save_settings(data, 0, admin_);
        EXPECT_FALSE(saved.ok) << c.name;
        EXPECT_EQ(saved.message, c.message) << c.name;
    }
    EXPECT_EQ(MessageSettingsService()
                  .save_settings({}, 0, role_actor(UserRole::ACCOUNTANT, center_))
                  .message,
              u"Chỉ quản trị trung tâm được sửa cài đặt tin nhắn."_s);
    // A save from a screen read before another one's is refused.
    ASSERT_TRUE(MessageSettingsService().save_settings({}, 0, admin_).ok);
    // The save just before moved the revision on, so 0 is now out of date, even though the
    // settings are the same.
    EXPECT_EQ(MessageSettingsService().save_settings({}, 0, admin_).message,
              u"Cài đặt tin nhắn vừa được thay đổi ở máy khác. Vui lòng tải lại."_s);
}

TEST_F(MessageServiceTest, TheSenderDeliversEachQueuedMessageAndKeepsFailuresWithTheirError)
{
    const LocalMailServer server;
    use_mail_server(server);
    ASSERT_TRUE(MessageService().queue_tuition_notices(MAY, {}, models::CHANNEL_EMAIL, admin_).ok);
    const OutboxSender::Outcome outcome =
        OutboxSender(admin_, [](const store::Document &message, const Actor &) {
            return ResultWith<MailAttachment>::success(
                {}, {u"ThongBao_%1.pdf"_s.arg(message.text(u"attachment_of"_s)),
                     u"application/pdf"_s, QByteArray("%PDF-1.4")});
        }).send_all([](const OutboxSender::Outcome &) { return true; }, false);
    EXPECT_EQ(outcome.sent, 2);
    EXPECT_EQ(outcome.failed, 0);
    const QList<QJsonObject> mails = server.received();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0][u"attachments"_s].toArray()[0][u"file_name"_s].toString(),
              u"ThongBao_2024-05.pdf"_s);
    for (const store::Document &message : outbox()) {
        EXPECT_EQ(message.text(u"status"_s), models::MESSAGE_SENT);
        EXPECT_EQ(message.get(u"attempts"_s).as_int64(), 1);
        EXPECT_FALSE(message.get(u"sent_at"_s).is_null());
    }

    // A server that refuses the families' addresses: kept as failed with the reason, and sent
    // again only when asked.
    const LocalMailServer refusing(false, LocalMailServer::Mode::refuse_recipient);
    use_mail_server(refusing);
    // Reminders are another kind of message, so the notices sent above do not stand in their way.
    ASSERT_TRUE(MessageService().queue_debt_reminders({}, models::CHANNEL_EMAIL, admin_).ok);
    const OutboxSender::Outcome refused =
        OutboxSender(admin_).send_all([](const OutboxSender::Outcome &) { return true; }, false);
    EXPECT_EQ(refused.failed, 2);
    std::vector<store::Document> failed;
    // The outbox now holds two sent notices and two failed reminders; only the reminders are
    // wanted here.
    for (const store::Document &message : outbox())
        if (message.text(u"status"_s) == models::MESSAGE_FAILED)
            failed.push_back(message);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_TRUE(failed[0].text(u"last_error"_s).startsWith(u"Máy chủ thư từ chối địa chỉ nhận"_s));
    MessageService service;
    const QString id = id_text(failed[0].get(u"_id"_s));
    // The caller says which status it saw. The message is failed, not sent, so the request counts
    // as made from an outdated screen and changes nothing.
    EXPECT_EQ(service.resend(id, models::MESSAGE_SENT, admin_).message,
              u"Tin nhắn vừa được thay đổi ở máy khác. Vui lòng tải lại."_s);
    ASSERT_TRUE(service.resend(id, models::MESSAGE_FAILED, admin_).ok);
    use_mail_server(server);
    // The result has three states: true for a message sent, false for one that was not, and no
    // value when nothing is waiting. The second call finds nothing, because the other reminder
    // stays failed until someone asks for it.
    EXPECT_EQ(*OutboxSender(admin_).send_one(), true);
    EXPECT_FALSE(OutboxSender(admin_).send_one().has_value());
    // Two notices and the one reminder sent again. The refusing server keeps its own list.
    EXPECT_EQ(server.received().size(), 3);
}

// A server that drops the line mid-message or refuses the password: the notice is kept as
// failed with the reason in Vietnamese, and sent once when asked again.
TEST_F(MessageServiceTest, AFailedSendingIsKeptWithItsReasonAndARetrySendsItOnce)
{
    struct Case
    {
        const char *name;
        LocalMailServer::Mode mode;
        QByteArray password;
        QString error;
    };
    const Case cases[] = {
        {"closed mid-message", LocalMailServer::Mode::drop, LocalMailServer::PASSWORD,
         u"Máy chủ thư ngắt kết nối giữa chừng; thư chưa được gửi."_s},
        {"wrong password", LocalMailServer::Mode::normal, "sai",
         u"Máy chủ thư từ chối đăng nhập: sai tên đăng nhập hoặc mật khẩu (SMTP_PASSWORD)."_s},
    };
    // Lives through both cases, so its list grows; the count is therefore taken before each retry.
    const LocalMailServer good;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves one message sent and one failed. They would break the check below
        // that all messages failed with this case's error.
        for (const store::Document &message : outbox())
            MessageRepository().remove(id_text(message.get(u"_id"_s)));
        const LocalMailServer failing(false, c.mode);
        use_mail_server(failing);
        // Has to follow use_mail_server, which sets the right password.
        qputenv("SMTP_PASSWORD", c.password);
        ASSERT_TRUE(
            MessageService().queue_debt_reminders(class_, models::CHANNEL_EMAIL, admin_).ok);
        const OutboxSender::Outcome outcome = OutboxSender(admin_).send_all(
            [](const OutboxSender::Outcome &) { return true; }, false);
        EXPECT_EQ(outcome.failed, 2);
        // A mail cut off partway must not count as received, or the retry would give the family a
        // second copy.
        EXPECT_TRUE(failing.received().isEmpty());
        for (const store::Document &message : outbox()) {
            EXPECT_EQ(message.text(u"status"_s), models::MESSAGE_FAILED);
            EXPECT_EQ(message.text(u"last_error"_s), c.error);
        }

        const QString id = id_text(outbox()[0].get(u"_id"_s));
        const qsizetype before = good.received().size();
        // Also puts the right password back, which the retry needs after the wrong-password case.
        use_mail_server(good);
        ASSERT_TRUE(MessageService().resend(id, models::MESSAGE_FAILED, admin_).ok);
        const OutboxSender::Outcome retried = OutboxSender(admin_).send_all(
            [](const OutboxSender::Outcome &) { return true; }, false);
        // Two messages failed but one was asked for, so one is sent.
        EXPECT_EQ(retried.sent, 1);
        EXPECT_EQ(good.received().size(), before + 1);
        const store::Document resent = *MessageRepository().find_by_id(id);
        EXPECT_EQ(resent.text(u"status"_s), models::MESSAGE_SENT);
        // The failed try and the successful one: the count goes on from 1 to 2 when a message is
        // queued again, while the old error is cleared.
        EXPECT_EQ(resent.get(u"attempts"_s).as_int64(), 2);
        EXPECT_EQ(resent.text(u"last_error"_s), QString());
    }
}

// Two processes empty one outbox at the same time. Ten rounds give them more chances to reach for
// the same message.
TEST_F(MessageServiceTest, TwoInstallationsSendingTheSameOutboxSendEachMessageOnce)
{
    const LocalMailServer server;
    use_mail_server(server);
    // A running total, since the server's list also grows over the rounds.
    std::int64_t expected = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 2; ++i) {
            // The key differs for each batch, such as round-3-1 for the second batch of the fourth
            // round, so the same words to the same class are queued anew.
            const auto queued = MessageService().queue_custom(
                class_, models::CHANNEL_EMAIL, u"Lịch nghỉ"_s, u"Lớp {lop} nghỉ ngày {ngay}."_s,
                u"round-%1-%2"_s.arg(round).arg(i), admin_);
            ASSERT_TRUE(queued.ok) << queued.message.toStdString();
            expected += queued.value->queued;
        }
        const auto results =
            run_together(TestServer::get().uri(database_name_), database_name_, center_, admin_.id,
                         {{u"send-outbox"_s}, {u"send-outbox"_s}});
        for (const Result &result : results)
            EXPECT_TRUE(result.ok) << result.message.toStdString();
        const QList<QJsonObject> mails = server.received();
        // A message sent twice makes the number too high, a lost one too low.
        EXPECT_EQ(mails.size(), expected);
        QSet<QString> ids;
        for (const QJsonObject &mail : mails)
            ids.insert(mail[u"message_id"_s].toString());
        // One lost and one sent twice would cancel out in the total. A repeated message id shows
        // up here, as the set keeps it once.
        EXPECT_EQ(ids.size(), mails.size());
    }
    // One attempt each means that no message was taken up by both installations, even where just
    // one mail came out of it.
    for (const store::Document &message : outbox())
        EXPECT_EQ(message.get(u"attempts"_s).as_int64(), 1);
}

} // namespace
} // namespace vantora::testing
