// A second installation for the tests: a process of its own with its own client, signed in as a
// center administrator, that does one thing when told to. It prints "ready" once connected, waits
// for a line on standard input (so that several start their write together), then prints the
// service's answer as "ok<TAB>message" or "refused<TAB>message".
//
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID enroll CLASS_ID STUDENT_ID...
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID create-class CODE ROOM WEEKDAY START END
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID set-opening METHOD AMOUNT YYYY-MM-DD
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID record-count YYYY-MM-DD BOOK COUNTED
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID convert-lead LEAD_ID [CLASS_ID]
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID save-lead LEAD_ID REVISION INTEREST
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID schedule-test LEAD_ID EXAMINER_ID ISO_TIME
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID mark ASSIGNMENT_ID STUDENT_ID STATUS
//       SCORE SEEN
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID comment CLASS_ID MONTH STUDENT_ID SEEN
//       TEXT
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID send-outbox
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID link-staff USER_ID NAME
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID close-staff STAFF_ID MONTH BONUS SEEN
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID pay-staff STAFF_ID MONTH SEEN PAYER_ID
//   vantora_installation URI DATABASE CENTER_ID ACTOR_ID restore ARCHIVE BACKUPS_FOLDER
//       (as the system administrator)

#include "config/database.h"
#include "config/settings.h"
#include "models/base.h"
#include "services/admission_service.h"
#include "services/assignment_service.h"
#include "services/backup_service.h"
#include "services/cash_book_service.h"
#include "services/class_service.h"
#include "services/learning_service.h"
#include "services/outbox_sender.h"
#include "services/placement_test_service.h"
#include "services/staff_pay_service.h"
#include "services/staff_service.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

vantora::Result run(const QStringList &args, const vantora::Actor &actor)
{
    vantora::ClassService service;
    const QString command = args.value(0);
    if (command == u"enroll"_s)
        return service.enroll_students(args.value(1), args.mid(2), actor);
    if (command == u"create-class"_s) {
        vantora::models::ClassData data;
        data.code = args.value(1);
        data.name = u"Lớp "_s + data.code;
        data.room = args.value(2);
        data.schedule = {{args.value(3).toInt(), args.value(4), args.value(5), {}}};
        const auto created = service.create_class(data, actor);
        return {created.ok, created.message};
    }
    vantora::CashBookService cash_book;
    if (command == u"set-opening"_s)
        return cash_book.set_opening(args.value(1), args.value(2),
                                     QDate::fromString(args.value(3), Qt::ISODate), {}, actor);
    if (command == u"record-count"_s)
        return cash_book.record_count_difference({QDate::fromString(args.value(1), Qt::ISODate),
                                                  args.value(2).toLongLong(),
                                                  args.value(3).toLongLong()},
                                                 actor);
    if (command == u"schedule-test"_s) {
        const vantora::models::PlacementTestData data{
            args.value(1),
            {},
            QDateTime::fromString(args.value(3), Qt::ISODate),
            u"Toán"_s,
            args.value(2)};
        const auto scheduled = vantora::PlacementTestService().schedule_test(data, actor);
        return {scheduled.ok, scheduled.message};
    }
    if (command == u"convert-lead"_s || command == u"save-lead"_s) {
        vantora::AdmissionService admissions;
        const auto lead = admissions.get_lead(args.value(1), actor);
        if (!lead.ok)
            return vantora::Result::failure(lead.message);
        if (command == u"save-lead"_s) {
            vantora::models::LeadData data = vantora::models::lead_data(lead.value->lead);
            data.interest = args.value(3);
            return admissions.update_lead(args.value(1), data, args.value(2).toLongLong(), actor);
        }
        const vantora::LeadConversion conversion{
            vantora::AdmissionService::student_data_for(lead.value->lead), args.value(2),
            vantora::models::new_id().to_hex()};
        const auto converted = admissions.convert_to_student(args.value(1), conversion, actor);
        return {converted.ok, converted.message};
    }
    if (command == u"mark"_s) {
        vantora::MarkInput mark{args.value(2), args.value(3)};
        if (!args.value(4).isEmpty())
            mark.score = args.value(4).toDouble();
        mark.seen = args.value(5).toLongLong();
        const auto saved = vantora::AssignmentService().save_marks(actor, args.value(1), {mark});
        return {saved.ok, saved.message};
    }
    if (command == u"comment"_s) {
        const vantora::CommentInput comment{args.value(3), args.value(5),
                                            args.value(4).toLongLong()};
        const auto saved = vantora::LearningService().save_comments(actor, args.value(1),
                                                                    args.value(2), {comment});
        return {saved.ok, saved.message};
    }
    if (command == u"send-outbox"_s) {
        const auto sent = vantora::OutboxSender(actor).send_all(
            [](const vantora::OutboxSender::Outcome &) { return true; }, false);
        return vantora::Result::success(u"%1 sent, %2 failed"_s.arg(sent.sent).arg(sent.failed));
    }
    if (command == u"link-staff"_s) {
        vantora::models::StaffRecordData data;
        data.user_id = args.value(1);
        data.full_name = args.value(2);
        data.start_on = QDate(2024, 1, 1);
        const auto created = vantora::StaffService().create_record(data, actor);
        return {created.ok, created.message};
    }
    if (command == u"close-staff"_s)
        return vantora::StaffPayService().close_month(args.value(1), args.value(2),
                                                      {{}, {}, args.value(3), {}, {}},
                                                      args.value(4).toLongLong(), actor);
    if (command == u"pay-staff"_s) {
        // Two people paying at once: the payer's own account.
        vantora::Actor payer = actor;
        payer.id = args.value(4);
        return vantora::StaffPayService().pay_month(args.value(1), args.value(2),
                                                    args.value(3).toLongLong(), u"cash"_s, payer);
    }
    if (command == u"restore"_s) {
        const vantora::Actor super_admin{actor.id, actor.name, vantora::UserRole::SUPER_ADMIN, {}};
        const auto restored =
            vantora::BackupService(super_admin, args.value(2)).restore(args.value(1));
        return {restored.ok, restored.message};
    }
    return vantora::Result::failure(u"unknown command"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::cerr << "usage: vantora_installation URI DATABASE CENTER_ID ACTOR_ID COMMAND ...\n";
        return 2;
    }
    vantora::Settings settings;
    settings.mongodb_uri = args[0];
    settings.mongodb_database = args[1];
    vantora::set_settings(settings);
    const vantora::Actor actor{args[3], u"Máy khác"_s, vantora::UserRole::CENTER_ADMIN, args[2]};
    if (!vantora::check_connection().ok)
        return 3;
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const vantora::Result result = run(args.mid(4), actor);
    std::cout << (result.ok ? "ok\t" : "refused\t") << result.message.toStdString() << std::endl;
    vantora::close_connection();
    return 0;
}
