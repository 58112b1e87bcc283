/*
 * Seeds the records that the pay and cash book tests start from, and writes lessons, rates,
 * receipts, cash entries and payslips straight into their collections without going through the
 * services. SetUp has to run first, because the insert helpers reuse the ids it stores: center_
 * owns what they write, except for receipts, which take their center as an argument. Helpers that
 * return a string give the new document's id as hex.
 */
#include "money_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/lesson.h"
#include "models/pay.h"
#include "store/database.h"
#include "store/date.h"
#include "support/study_records.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {

void MoneyTest::SetUp()
{
    ServiceTest::SetUp();
    center_ = insert_center(u"Hà Nội"_s, u"HN"_s);
    other_center_ = insert_center(u"Đà Nẵng"_s, u"DN"_s);
    admin_ = insert_user(u"hn.admin"_s, UserRole::CENTER_ADMIN, center_, u"Quản Trị"_s);
    accountant_ = insert_user(u"hn.ketoan"_s, UserRole::ACCOUNTANT, center_, u"Kế Toán"_s);
    staff_ = insert_user(u"hn.nv"_s, UserRole::STAFF, center_, u"Nhân Viên"_s, {}, {u"finance"_s});
    lan_ = insert_user(u"gv.lan"_s, UserRole::TEACHER, center_, u"Trần Thị Lan"_s);
    minh_ = insert_user(u"gv.minh"_s, UserRole::TEACHER, center_, u"Lê Văn Minh"_s);
    stranger_ = insert_user(u"dn.gv"_s, UserRole::TEACHER, other_center_, u"Giáo Viên Khác"_s);
    // Centers come before users and users before classes, since each insert needs the ids made
    // above it. Lan gets two classes and Minh one, so a test can tell a teacher's own class from
    // one where they stand in.
    math_ = insert_class(center_, u"TOAN6A"_s, lan_);
    literature_ = insert_class(center_, u"VAN6A"_s, lan_);
    english_ = insert_class(center_, u"ANH6A"_s, minh_);
    student_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
}

Actor MoneyTest::actor_for(const QString &id, UserRole role, const QString &center_id,
                           const QStringList &permissions) const
{
    return {id, u"Người Thao Tác"_s, role, center_id, permissions};
}

QString MoneyTest::insert_lesson(const QString &class_id, const QDate &day,
                                 const QString &teacher_id, const QString &start) const
{
    // Only the start varies: 19:30 is written for every lesson.
    models::LessonData data{class_id, day, start, u"19:30"_s, teacher_id, {}, {}};
    return get_database()
        .collection(u"lessons"_s)
        .insert_one(models::build_lesson_doc(center_, data, admin_))
        .to_hex();
}

void MoneyTest::insert_lessons(const QString &class_id, const QDate &first, int count,
                               const QString &teacher_id) const
{
    // Dates roll over the end of a month: three lessons from 30 April fall on 30 April, 1 May and
    // 2 May. A count of zero stores nothing.
    for (int i = 0; i < count; ++i)
        insert_lesson(class_id, first.addDays(i), teacher_id);
}

void MoneyTest::insert_rate(const QString &teacher_id, const QString &class_id,
                            std::int64_t per_lesson) const
{
    // An empty class_id makes this the teacher's default rate, which applies to classes without a
    // rate of their own.
    get_database()
        .collection(u"pay_rates"_s)
        .insert_one(models::build_pay_rate_doc(center_, teacher_id, class_id, per_lesson));
}

QString MoneyTest::insert_receipt(const QString &center_id, const QString &number,
                                  const QString &student_id, const QDateTime &paid_at,
                                  std::int64_t total, const QString &status) const
{
    store::Document receipt = models::base_fields(center_id);
    receipt.set(u"number"_s, number);
    receipt.set(u"student_id"_s, models::to_object_id(student_id));
    receipt.set(u"payer_name"_s, u"Phụ Huynh"_s);
    receipt.set(u"paid_at"_s, store::DateTime::from_qdatetime(paid_at));
    receipt.set(u"method"_s, u"cash"_s);
    // No lines are stored, so the total is simply the number passed in and does not add up from
    // anything.
    receipt.set(u"lines"_s, store::Array{});
    receipt.set(u"total"_s, total);
    receipt.set(u"note"_s, QString());
    receipt.set(u"collected_by"_s, models::to_object_id(admin_));
    receipt.set(u"status"_s, status);
    return get_database().collection(u"receipts"_s).insert_one(receipt).to_hex();
}

QString MoneyTest::insert_entry(const QString &kind, const QString &category, std::int64_t amount,
                                const QDate &day, const QString &status) const
{
    store::Document entry = models::build_cash_entry_doc(
        center_, {kind, category, amount, day, u"Ghi sổ"_s, models::METHOD_CASH}, admin_,
        clock::now_utc());
    // Set after the builder has run, so the caller's status replaces whatever the builder put
    // there.
    entry.set(u"status"_s, status);
    return get_database().collection(u"cash_entries"_s).insert_one(entry).to_hex();
}

QString MoneyTest::insert_paid_payslip(const QString &teacher_id, const QString &month,
                                       std::int64_t total, const QDateTime &paid_at) const
{
    // Lines, bonus and deduction are empty or zero while the total is the caller's, so a test can
    // pick any paid amount without inserting lessons or rates.
    store::Document payslip =
        models::build_payslip_doc(center_, teacher_id, month, {}, 0, 0, {}, total);
    payslip.set(u"status"_s, models::PAYSLIP_PAID);
    payslip.set(u"paid_at"_s, store::DateTime::from_qdatetime(paid_at));
    payslip.set(u"paid_by"_s, models::to_object_id(admin_));
    return get_database().collection(u"payslips"_s).insert_one(payslip).to_hex();
}

void put_money(store::Document &doc, const QString &key, const std::optional<store::Value> &value)
{
    if (value)
        doc.set(key, *value);
    else
        doc.remove(key);
}

QDateTime local(const QDate &day, int hour, int minute)
{
    // The zone is the center's and not the computer's, so 00:30 on 1 May is May here even where
    // UTC still has 30 April.
    return QDateTime(day, QTime(hour, minute), clock::center_zone());
}

} // namespace vantora::testing
