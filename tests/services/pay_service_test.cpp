#include "money_fixture.h"
#include "support/printers.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/pay.h"
#include "repositories/payslip_repository.h"
#include "services/pay_service.h"
#include "services/server_time.h"
#include "store/client.h"
#include "store/command_counter.h"
#include "store/database.h"
#include "store/date.h"
#include "support/study_records.h"
#include "support/test_server.h"
#include "utils/clock.h"
#include "utils/id_text.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// The month key is year and month with a dash; messages to the user write the same month as
// 04/2024.
const QString APRIL = u"2024-04"_s;

// The totals in the tests start from this seed. In April `lan_` teaches 13 lessons: 8 × 150,000 +
// 4 × 200,000 + 1 × 100,000 = 2,100,000. `minh_` teaches 5 with no rate at all, so his pay is 0
// until a test gives him one.
class PayServiceTest : public MoneyTest
{
protected:
    void SetUp() override
    {
        // The base fills in the ids that the inserts below use.
        MoneyTest::SetUp();
        insert_rate(lan_, math_, 150'000);
        insert_rate(lan_, literature_, 200'000);
        // `lan_` has no rate for `english_`, so her one lesson there is paid at this default.
        insert_rate(lan_, {}, 100'000);
        insert_lessons(math_, QDate(2024, 4, 1), 8, lan_);
        insert_lessons(literature_, QDate(2024, 4, 10), 4, lan_);
        insert_lesson(english_, QDate(2024, 4, 20), lan_, u"08:00"_s); // standing in for Minh
        insert_lessons(english_, QDate(2024, 4, 1), 5, minh_);
        // Outside April: they count in their own months.
        insert_lesson(math_, QDate(2024, 3, 31), lan_);
        // 31 March and 1 May touch April on either side, so a month range one day too wide would
        // show up as an extra 150,000 in the totals.
        insert_lesson(math_, QDate(2024, 5, 1), lan_);
        service_.emplace();
    }

    // Reads the payslip through the service as the admin, so a draft comes back recomputed from
    // the present lessons. A refusal is reported with EXPECT, since ASSERT cannot be used in a
    // function that returns a value; the caller then gets an empty record.
    PayslipRecord record_of(const QString &teacher_id, const QString &month = APRIL) const
    {
        const auto result = service_->get_payslip(teacher_id, month, admin());
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(PayslipRecord{});
    }
    // Reads the stored documents past the service, sorted by id so that the order is the same on
    // each call.
    std::vector<store::Document> payslips() const
    {
        return PayslipRepository().find_all({}, 0, 0, {{u"_id"_s, 1}});
    }

    // GoogleTest constructs the fixture before calling SetUp, so the optional puts off building
    // the service until the database has been seeded.
    std::optional<PayService> service_;
};

// One class's row in a payslip. An empty rate means the class has none for this teacher, and its
// amount is then expected to be 0.
struct ExpectedLine
{
    QString code;
    std::int64_t lessons;
    std::optional<std::int64_t> rate;
    std::int64_t amount;
};

void expect_lines(const PayslipRecord &record, const QList<ExpectedLine> &expected)
{
    // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(record.lines.size(), expected.size()) << record.teacher_name.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].code.toStdString());
        EXPECT_EQ(record.lines[i].class_code, expected[i].code);
        EXPECT_EQ(record.lines[i].lessons, expected[i].lessons);
        EXPECT_EQ(record.lines[i].rate, expected[i].rate);
        EXPECT_EQ(record.lines[i].amount, expected[i].amount);
    }
}

TEST_F(PayServiceTest, TheMonthsPayIsTheLessonsTaughtTimesTheRateInTwoRoundTrips)
{
    // The server's day, read every few minutes, is read already.
    server_today();
    store::CommandCounter::reset();
    const auto sheet = service_->month_sheet(APRIL, accountant());
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    ASSERT_TRUE(sheet.ok);
    ASSERT_EQ(sheet.value->teachers.size(), 2u);

    // By given name: Trần Thị Lan, then Lê Văn Minh.
    const PayslipRecord &minh = sheet.value->teachers[1];
    EXPECT_EQ(minh.teacher_name, u"Lê Văn Minh"_s);
    expect_lines(minh, {{u"ANH6A"_s, 5, std::nullopt, 0}});
    EXPECT_TRUE(minh.has_missing_rate());
    EXPECT_EQ(minh.total, 0);
    EXPECT_EQ(pay_status_label(minh.status), u"Chưa chốt"_s);

    // Two classes at their own rates, and a lesson standing in at the default rate.
    const PayslipRecord &lan = sheet.value->teachers[0];
    expect_lines(lan, {{u"ANH6A"_s, 1, 100'000, 100'000},
                       {u"TOAN6A"_s, 8, 150'000, 1'200'000},
                       {u"VAN6A"_s, 4, 200'000, 800'000}});
    EXPECT_EQ(lan.lessons, 13);
    EXPECT_EQ(lan.total, 2'100'000);
    EXPECT_EQ(sheet.value->total, 2'100'000);

    // The same with ten times the lessons: the same round trips.
    for (int day = 1; day <= 30; ++day)
        for (const QString &start : {u"07:00"_s, u"09:00"_s, u"14:00"_s})
            insert_lesson(day % 2 ? math_ : english_, QDate(2024, 4, day), day % 3 ? lan_ : minh_,
                          start);
    store::CommandCounter::reset();
    service_->month_sheet(APRIL, accountant());
    EXPECT_EQ(store::CommandCounter::count(), 2u);
}

// A rate or a payslip another tool stored with money that is no whole amount in range counts
// nothing, and the page says how many it left out.
TEST_F(PayServiceTest, MoneyThatIsNoWholeAmountIsLeftOutOfThePayAndSaid)
{
    store::Collection rates = get_database().collection(u"pay_rates"_s);
    const store::Document fallback = *rates.find_one(
        {{u"teacher_id"_s, models::to_object_id(lan_)}, {u"per_lesson"_s, std::int64_t{100'000}}});
    const store::Value rate_id = fallback.get(u"_id"_s);
    const QString payslip = insert_paid_payslip(minh_, APRIL, 1, local(QDate(2024, 4, 30), 10));
    store::Collection payslips = get_database().collection(u"payslips"_s);
    for (const BadMoney &bad : BAD_MONEY) {
        SCOPED_TRACE(bad.name);
        store::Document rate = fallback;
        put_money(rate, u"per_lesson"_s, bad.value);
        rate.remove(u"_id"_s);
        rates.replace_one({{u"_id"_s, rate_id}}, rate);
        store::Document paid = *payslips.find_one({{u"_id"_s, models::to_object_id(payslip)}});
        put_money(paid, u"total"_s, bad.value);
        paid.remove(u"_id"_s);
        payslips.replace_one({{u"_id"_s, models::to_object_id(payslip)}}, paid);

        const auto sheet = service_->month_sheet(APRIL, accountant());
        ASSERT_TRUE(sheet.ok);
        EXPECT_EQ(sheet.message, u"2 bản ghi có số tiền không hợp lệ đã được bỏ qua."_s);
        ASSERT_EQ(sheet.value->teachers.size(), 2u);
        // Lan's lesson standing in had only the default rate; Minh's payslip counts nothing.
        EXPECT_EQ(sheet.value->teachers[0].total, 2'000'000);
        EXPECT_EQ(sheet.value->teachers[1].total, 0);
        EXPECT_EQ(sheet.value->total, 2'000'000);
    }
}

TEST_F(PayServiceTest, ScheduledLessonsWithoutAttendanceAreListedByDay)
{
    const auto classes = get_database().collection(u"classes"_s);
    // Mondays and Thursdays; April's Mondays are the 1st, 8th, 15th, 22nd and 29th.
    insert_class(center_, u"REN"_s, lan_,
                 {{1, u"18:00"_s, u"19:30"_s, {}}, {4, u"18:00"_s, u"19:30"_s, {}}});
    const QString late =
        insert_class(center_, u"MUON"_s, minh_,
                     {{3, u"07:00"_s, u"08:30"_s, {}}, {3, u"09:00"_s, u"10:30"_s, {}}});
    classes.update_many(
        {{u"_id"_s, models::to_object_id(late)}},
        {{u"$set"_s, store::Document{{u"start_date"_s, store::Date(QDate(2024, 4, 20))}}}});
    const QString done = insert_class(center_, u"XONG"_s, lan_, {{2, u"18:00"_s, u"19:30"_s, {}}});
    classes.update_many({{u"_id"_s, models::to_object_id(done)}},
                        {{u"$set"_s, store::Document{{u"status"_s, u"finished"_s}}}});
    const auto ren = classes.find_one({{u"code"_s, u"REN"_s}});
    const QString ren_id = id_text(ren->get(u"_id"_s));
    for (int day : {1, 4, 8, 11, 15})
        insert_lesson(ren_id, QDate(2024, 4, day), lan_);
    // Marked by a stand-in: the lesson is marked all the same.
    insert_lesson(ren_id, QDate(2024, 4, 18), minh_);
    insert_lesson(late, QDate(2024, 4, 24), minh_, u"07:00"_s);

    const auto unmarked = [this](const QString &month) {
        std::map<QString, QList<QDate>> by_teacher;
        const auto sheet = service_->month_sheet(month, accountant());
        for (const PayslipRecord &record : sheet.value->teachers)
            by_teacher[record.teacher_name] = record.unmarked;
        return by_teacher;
    };
    const auto april = unmarked(APRIL);
    EXPECT_EQ(april.at(u"Trần Thị Lan"_s),
              (QList<QDate>{QDate(2024, 4, 22), QDate(2024, 4, 25), QDate(2024, 4, 29)}));
    EXPECT_EQ(april.at(u"Lê Văn Minh"_s), QList<QDate>{QDate(2024, 4, 24)});
    // This month up to today (Wednesday 1 May): both lessons of the day.
    const auto may = unmarked(u"2024-05"_s);
    EXPECT_TRUE(may.at(u"Trần Thị Lan"_s).isEmpty());
    EXPECT_EQ(may.at(u"Lê Văn Minh"_s), (QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 1)}));
}

TEST_F(PayServiceTest, ClosingStoresADraftThatIsRecomputedUntilPaid)
{
    // The note as a program writing decomposed letters gives it: stored composed.
    const Result closed = service_->close_month(
        lan_, APRIL, u"300.000"_s, u"100000"_s,
        u"  Thưởng chuyên cần "_s.normalized(QString::NormalizationForm_D), admin());
    ASSERT_TRUE(closed.ok) << closed.message.toStdString();
    EXPECT_EQ(closed.message, u"Đã chốt lương Trần Thị Lan tháng 04/2024: 2.300.000 đ."_s);
    std::vector<store::Document> stored = payslips();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].keys(),
              (std::vector<QString>{u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                    u"teacher_id"_s, u"month"_s, u"lines"_s, u"bonus"_s,
                                    u"deduction"_s, u"note"_s, u"total"_s, u"status"_s,
                                    u"paid_at"_s, u"paid_by"_s, u"close_audit_id"_s}));
    EXPECT_EQ(stored[0].text(u"status"_s), u"draft"_s);
    EXPECT_EQ(stored[0].get(u"total"_s).as_int64(), 2'300'000);
    EXPECT_EQ(stored[0].text(u"note"_s), u"Thưởng chuyên cần"_s);
    EXPECT_EQ(models::pay_lines(stored[0].get(u"lines"_s)).size(), 3);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Chốt lương Trần Thị Lan tháng 04/2024"_s);
    EXPECT_EQ(audit_records().back().text(u"module"_s), u"income"_s);
    // The same close again (its reply lost, or from a screen that missed it): done, one record,
    // kept under the id the payslip names.
    const std::size_t records = audit_records().size();
    EXPECT_TRUE(service_
                    ->close_month(lan_, APRIL, u"300.000"_s, u"100000"_s, u"Thưởng chuyên cần"_s,
                                  admin(), nullptr)
                    .ok);
    EXPECT_EQ(audit_records().size(), records);
    EXPECT_EQ(audit_records().back().get(u"_id"_s), payslips()[0].get(u"close_audit_id"_s));

    // A lesson saved later in the month: the draft follows it, on screen and when closed again.
    insert_lesson(math_, QDate(2024, 4, 25), lan_);
    EXPECT_EQ(record_of(lan_).total, 2'450'000);
    EXPECT_EQ(record_of(lan_).status, u"draft"_s);
    ASSERT_TRUE(service_->close_month(lan_, APRIL, u"300000"_s, {}, {}, admin()).ok);
    stored = payslips();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].get(u"total"_s).as_int64(), 2'550'000);
    EXPECT_EQ(stored[0].get(u"deduction"_s).as_int64(), 0);
}

TEST_F(PayServiceTest, AMonthHasEndedByTheServersDay)
{
    // The fixture's day is 1 May 2024.
    for (const auto &[month, ended] :
         {std::pair{u"2024-04"_s, true}, std::pair{u"2024-05"_s, false},
          std::pair{u"2024-06"_s, false}, std::pair{u"04/2024"_s, false}})
        EXPECT_EQ(service_->month_has_ended(month), ended) << month.toStdString();
    // The last evening of April at the center, whatever this computer's zone: not yet ended.
    const ServerClockScope server([] { return local(QDate(2024, 4, 30), 23); });
    EXPECT_FALSE(service_->month_has_ended(u"2024-04"_s));
    // Already May at the center while still April on a computer on UTC.
    const ServerClockScope later([] { return local(QDate(2024, 5, 1), 0, 30); });
    EXPECT_TRUE(service_->month_has_ended(u"2024-04"_s));
}

TEST_F(PayServiceTest, PayingFreezesThePayslipAndALaterLessonIsReportedNotPaid)
{
    ASSERT_TRUE(service_->close_month(lan_, APRIL, u"300000"_s, u"100000"_s, {}, admin()).ok);
    EXPECT_EQ(service_->pay_month(lan_, APRIL, accountant(), nullptr, u"card"_s).message,
              u"Hình thức thanh toán không hợp lệ."_s);
    const Result paid =
        service_->pay_month(lan_, APRIL, accountant(), nullptr, models::METHOD_TRANSFER);
    ASSERT_TRUE(paid.ok) << paid.message.toStdString();
    EXPECT_EQ(paid.message, u"Đã trả lương Trần Thị Lan tháng 04/2024: 2.300.000 đ."_s);
    const store::Document stored = payslips().front();
    // Recorded under the payslip's id, so that a payment found again is recorded once.
    EXPECT_EQ(audits_->find_by_id(id_text(stored.get(u"_id"_s)))->text(u"action"_s),
              u"Trả lương Trần Thị Lan tháng 04/2024: 2.300.000 đ"_s);
    EXPECT_EQ(stored.text(u"status"_s), u"paid"_s);
    EXPECT_EQ(*stored.get(u"paid_at"_s).as_datetime(),
              store::DateTime::from_qdatetime(ServiceTest::fixed_now()));
    EXPECT_EQ(id_text(stored.get(u"paid_by"_s)), accountant_);
    EXPECT_EQ(stored.text(u"method"_s), models::METHOD_TRANSFER);
    EXPECT_EQ(record_of(lan_).method, models::METHOD_TRANSFER);

    // A lesson of April saved (or corrected onto her) after the payment.
    insert_lesson(literature_, QDate(2024, 4, 27), lan_);
    const PayslipRecord record = record_of(lan_);
    EXPECT_EQ(record.total, 2'300'000);
    EXPECT_EQ(record.lessons, 13);
    EXPECT_TRUE(record.changed_since_paid);
    EXPECT_EQ(record.lessons_now, 14);
    EXPECT_EQ(record.amount_now, 2'300'000);
    EXPECT_EQ(payslips().front(), stored);

    // Nothing changes it any more.
    EXPECT_EQ(service_->close_month(lan_, APRIL, {}, {}, {}, admin()).message,
              u"Phiếu lương Trần Thị Lan tháng 04/2024 đã trả, không thể thay đổi."_s);
    EXPECT_EQ(service_->pay_month(lan_, APRIL, admin()).message,
              u"Phiếu lương Trần Thị Lan tháng 04/2024 đã được trả."_s);
    EXPECT_EQ(payslips().front(), stored);
}

// This computer's clock far off the server's: the month is judged and the payment stamped by the
// server's time, so the payslip enters every installation's cash book on the same day.
TEST_F(PayServiceTest, PayingFollowsTheServersClock)
{
    // Two days after the fixture's clock, 3 May 2024, so that a payment stamped with the usual
    // test time would be noticed.
    const QDateTime server = ServiceTest::fixed_now().addDays(2);
    struct Case
    {
        const char *name;
        qint64 computer_off_by_s;
    };
    // Against that server time the computer stands at 4 May 2023, 3 May 2025 and 2 May 2024. In
    // the first case April 2024 is still to come by its own clock, yet closing has to succeed.
    for (const Case &c : {Case{"a year behind", -365LL * 86400},
                          Case{"a year ahead", 365LL * 86400}, Case{"a day behind", -86400}}) {
        SCOPED_TRACE(c.name);
        // A paid payslip cannot be closed again, so each case starts without the one the case
        // before it paid.
        get_database().collection(u"payslips"_s).delete_many({});
        clock::set_clock_for_tests([&] { return server.addSecs(c.computer_off_by_s); });
        // The server's time is set apart from the computer's until the end of this scope;
        // elsewhere in these tests it follows the test clock.
        ServerClockScope at([&] { return server; });
        ASSERT_TRUE(service_->close_month(lan_, APRIL, {}, {}, {}, admin()).ok);
        const Result paid = service_->pay_month(lan_, APRIL, accountant());
        // Put back before the check below, which leaves the test if it fails, and before `c` and
        // `server` go out of scope, as the callback refers to them.
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        ASSERT_TRUE(paid.ok) << paid.message.toStdString();
        const store::Document stored = payslips().front();
        EXPECT_EQ(*stored.get(u"paid_at"_s).as_datetime(), store::DateTime::from_qdatetime(server));
        EXPECT_EQ(*stored.get(u"updated_at"_s).as_datetime(),
                  store::DateTime::from_qdatetime(server));
    }
    // A month that has not started on the server cannot be closed, whatever this computer says.
    clock::set_clock_for_tests([&] { return server.addDays(60); });
    ServerClockScope at([&] { return server; });
    EXPECT_EQ(service_->close_month(lan_, u"2024-06"_s, {}, {}, {}, admin()).message,
              u"Chưa đến tháng 06/2024, chưa thể tính lương."_s);
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
}

// Gives the refusal cases public access to ids and actors. Their lambdas reach the fixture through
// a `PayRefusalTest` reference, and C++ does not let a test body use the base's protected members
// through such a reference.
class PayRefusalTest : public PayServiceTest
{
public:
    Actor as(const QString &id, UserRole role, const QString &center,
             const QStringList &keys = {}) const
    {
        return actor_for(id, role, center, keys);
    }
    QString lan() const { return lan_; }
    QString minh() const { return minh_; }
    QString stranger() const { return stranger_; }
    QString staff() const { return staff_; }
    QString center() const { return center_; }
    Actor admin_actor() const { return admin(); }
};

// A call that must fail and the exact message it must give. The call may first close a month
// itself, when the refusal under test comes at payment.
struct Refusal
{
    const char *name;
    std::function<Result(PayService &, const PayRefusalTest &)> call;
    QString message;
};

// The cases run in turn on one database. The order is free as long as no case leaves behind the
// state another one relies on being absent, such as April closed for `lan_`.
TEST_F(PayRefusalTest, RefusalsWriteNothing)
{
    const QString no_right = u"Bạn không có quyền quản lý thu nhập giáo viên."_s;
    const std::vector<Refusal> cases = {
        {"a teacher",
         [](PayService &s, const PayRefusalTest &t) {
             return s.close_month(t.lan(), APRIL, {}, {}, {},
                                  t.as(t.lan(), UserRole::TEACHER, t.center()));
         },
         no_right},
        {"staff, even granted the key",
         [](PayService &s, const PayRefusalTest &t) {
             // The actor holds both permission keys and is still refused, so the role decides here
             // and not the keys.
             return s.close_month(
                 t.lan(), APRIL, {}, {}, {},
                 t.as(t.staff(), UserRole::STAFF, t.center(), {u"income"_s, u"finance"_s}));
         },
         no_right},
        {"a month that is not one",
         [](PayService &s, const PayRefusalTest &t) {
             return s.close_month(t.lan(), u"2024-13"_s, {}, {}, {}, t.admin_actor());
         },
         u"Tháng không hợp lệ."_s},
        {"a month to come",
         [](PayService &s, const PayRefusalTest &t) {
             return s.close_month(t.lan(), u"2024-06"_s, {}, {}, {}, t.admin_actor());
         },
         u"Chưa đến tháng 06/2024, chưa thể tính lương."_s},
        {"another center's teacher",
         [](PayService &s, const PayRefusalTest &t) {
             // Same message as for someone who is not a teacher, so the answer does not tell that
             // the person exists in another center.
             return s.close_month(t.stranger(), APRIL, {}, {}, {}, t.admin_actor());
         },
         u"Không tìm thấy giáo viên."_s},
        {"not a teacher",
         [](PayService &s, const PayRefusalTest &t) {
             return s.close_month(t.staff(), APRIL, {}, {}, {}, t.admin_actor());
         },
         u"Không tìm thấy giáo viên."_s},
        {"a bonus with decimals",
         [](PayService &s, const PayRefusalTest &t) {
             // Dots group thousands, but a comma with decimals is refused rather than rounded.
             return s.close_month(t.lan(), APRIL, u"100.000,50"_s, {}, {}, t.admin_actor());
         },
         u"Số tiền không hợp lệ."_s},
        {"a negative deduction",
         [](PayService &s, const PayRefusalTest &t) {
             return s.close_month(t.lan(), APRIL, {}, u"-5000"_s, {}, t.admin_actor());
         },
         u"Số tiền không hợp lệ."_s},
        {"a deduction above the pay",
         [](PayService &s, const PayRefusalTest &t) {
             // One đồng over the limit: pay and bonus make 2,100,001 against a deduction of
             // 2,100,002. The bonus counts towards what may be deducted.
             return s.close_month(t.lan(), APRIL, u"1"_s, u"2.100.002"_s, {}, t.admin_actor());
         },
         u"Khấu trừ không được lớn hơn tổng thu nhập."_s},
        {"paying a month not closed",
         [](PayService &s, const PayRefusalTest &t) {
             return s.pay_month(t.lan(), APRIL, t.admin_actor());
         },
         u"Chưa chốt lương Trần Thị Lan tháng 04/2024."_s},
        {"paying with a class without a rate",
         [](PayService &s, const PayRefusalTest &t) {
             // Closing is allowed while a rate is missing; only the payment is refused. The bonus
             // makes the total 50,000, so the refusal cannot be the one for an empty payslip.
             EXPECT_TRUE(s.close_month(t.minh(), APRIL, u"50000"_s, {}, {}, t.admin_actor()).ok);
             return s.pay_month(t.minh(), APRIL, t.admin_actor());
         },
         u"Lớp ANH6A chưa có đơn giá, chưa thể trả lương."_s},
        {"paying nothing",
         [](PayService &s, const PayRefusalTest &t) {
             // `lan_` has no lessons in February, so this closes with a total of 0, which is
             // allowed; paying it is not.
             EXPECT_TRUE(s.close_month(t.lan(), u"2024-02"_s, {}, {}, {}, t.admin_actor()).ok);
             return s.pay_month(t.lan(), u"2024-02"_s, t.admin_actor());
         },
         u"Phiếu lương chưa có số tiền để trả."_s},
    };
    for (const Refusal &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const auto before = payslips();
        const Result result = refusal.call(*service_, *this);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, refusal.message);
        // Checked after each case, so the trace names the refusal that let a payment through.
        for (const store::Document &payslip : payslips())
            EXPECT_NE(payslip.text(u"status"_s), u"paid"_s);
    }
    // Only the two closings the cases made themselves were stored.
    EXPECT_EQ(payslips().size(), 2u);
    // Viewing is refused as well as changing: a teacher cannot open the center's sheet.
    EXPECT_FALSE(service_->month_sheet(APRIL, as(lan(), UserRole::TEACHER, center())).ok);
}

// No screen record is passed in here, so a closing may write over the other installation's draft.
// What must hold is one payslip per month, and no payment reported as done twice.
TEST_F(PayServiceTest, TwoInstallationsClosingOrPayingAtOnceLeaveOnePayslip)
{
    // The other installation writes between this one's reading and its own write: its draft
    // (before the update, before the insert) or its payment (before this one's payment).
    store::Client other(TestServer::get().uri(database_name_));
    store::Collection theirs = other.database(database_name_).collection(u"payslips"_s);
    // Ten rounds of closing, then ten of paying.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A new month each round, from January 2022 to August 2023, so that no round meets the
        // payslip of another.
        const QDate first = QDate(2022, 1, 1).addMonths(round);
        const QString month = first.toString(u"yyyy-MM"_s);
        insert_lesson(math_, first.addDays(4), lan_);
        const bool paying = round >= 10;
        // The clock reading at which the other one writes: paying reads it twice (the server's
        // time, which the test server leaves to this clock, and the audit record).
        const int race_at = round % (paying ? 2 : 3);
        int readings = 0;
        bool raced = false;
        if (paying) {
            // The draft to be paid is made before the clock is replaced, so that this closing's
            // clock readings are not counted.
            ASSERT_TRUE(service_->close_month(lan_, month, {}, {}, {}, admin()).ok);
        }
        // The clock serves as a hook inside the service call: the service reads it between its
        // database steps, and `race_at` picks the reading at which the other write slips in.
        // Varying it by round tries different gaps between the steps.
        clock::set_clock_for_tests([&] {
            if (readings++ == race_at && !raced) {
                raced = true;
                // The payment filters on draft, so it changes nothing if this installation has
                // already paid. The draft inserted in the other branch has a total of 0, which
                // tells it apart from this one's 150,000.
                if (paying)
                    theirs.update_many({{u"month"_s, month}, {u"status"_s, u"draft"_s}},
                                       {{u"$set"_s, store::Document{{u"status"_s, u"paid"_s}}}});
                else
                    theirs.insert_one(models::build_payslip_doc(center_, lan_, month, {}, 0, 0,
                                                                u"máy khác"_s, 0));
            }
            return ServiceTest::fixed_now();
        });
        const Result result = paying ? service_->pay_month(lan_, month, admin())
                                     : service_->close_month(lan_, month, {}, {}, {}, admin());
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        // Without this the round could pass with no race at all, for example if the service came
        // to read the clock fewer times.
        EXPECT_TRUE(raced);
        const auto stored = PayslipRepository().find_all({{u"month"_s, month}});
        ASSERT_EQ(stored.size(), 1u);
        if (paying) {
            // One of the two paid it.
            EXPECT_EQ(stored[0].text(u"status"_s), u"paid"_s);
            // Losing the race is fine, but only with the message that the payslip has been paid
            // already.
            if (!result.ok) {
                EXPECT_EQ(result.message, u"Phiếu lương Trần Thị Lan tháng %1 đã được trả."_s.arg(
                                              month_label(month)));
            }
        } else {
            EXPECT_TRUE(result.ok) << result.message.toStdString();
            // One lesson of `math_` at 150,000. The other draft carried 0, so this closing's
            // figures are the ones that remain.
            EXPECT_EQ(stored[0].get(u"total"_s).as_int64(), 150'000);
        }
    }
}

// Passing the record a screen was showing makes the service compare it with what is stored now.
// The steps build on each other: a stale view of an unclosed month, a stale draft, and a total
// that moved although the draft did not.
TEST_F(PayServiceTest, AMonthIsClosedAndPaidOnlyAsTheScreenShowedIt)
{
    const QString changed =
        u"Phiếu lương Trần Thị Lan tháng 04/2024 vừa được thay đổi ở máy khác. Vui lòng tải lại."_s;
    const QString changed_before_paying =
        u"Phiếu lương Trần Thị Lan tháng 04/2024 vừa được thay đổi ở máy khác. Vui lòng tải lại "
        u"trước khi trả."_s;
    // A screen showing April not closed; another installation closes it with a bonus since.
    const PayslipRecord unclosed = record_of(lan_);
    // The same service plays the other installation here, as only the stored result matters.
    ASSERT_TRUE(service_->close_month(lan_, APRIL, u"50.000"_s, {}, u"Máy khác"_s, admin()).ok);
    EXPECT_EQ(service_->close_month(lan_, APRIL, u"300.000"_s, {}, {}, admin(), &unclosed).message,
              changed);
    EXPECT_EQ(service_->pay_month(lan_, APRIL, admin(), &unclosed).message, changed_before_paying);
    // The refused closing asked for 300,000; the other installation's 50,000 is still there.
    EXPECT_EQ(record_of(lan_).bonus, 50'000);

    // From a screen showing that draft the bonus is saved; that screen is then out of date.
    const PayslipRecord draft = record_of(lan_);
    // The same `draft` record is used twice: it matches before this closing and no longer after
    // it, since the closing changed the bonus.
    ASSERT_TRUE(service_->close_month(lan_, APRIL, u"300.000"_s, {}, {}, admin(), &draft).ok);
    EXPECT_EQ(service_->pay_month(lan_, APRIL, admin(), &draft).message, changed_before_paying);

    // A lesson stored after the screen was read: the total confirmed is not what would be paid.
    const PayslipRecord confirmed = record_of(lan_);
    // The stored draft still matches the screen, but the recomputed total goes from 2,400,000 to
    // 2,550,000. So the confirmed amount is checked separately from the draft.
    insert_lesson(math_, QDate(2024, 4, 25), lan_);
    EXPECT_EQ(service_->pay_month(lan_, APRIL, admin(), &confirmed).message,
              u"Lương Trần Thị Lan tháng 04/2024 nay là 2.550.000 đ, khác số tiền đã xác nhận. "
              u"Vui lòng tải lại trước khi trả."_s);
    const PayslipRecord fresh = record_of(lan_);
    ASSERT_TRUE(service_->pay_month(lan_, APRIL, admin(), &fresh).ok);
    EXPECT_EQ(record_of(lan_).status, u"paid"_s);
}

TEST_F(PayServiceTest, ASaveFromAScreenNeverOverwritesTheDraftAnotherInstallationWrote)
{
    store::Client other(TestServer::get().uri(database_name_));
    store::Collection theirs = other.database(database_name_).collection(u"payslips"_s);
    // Ten rounds of closing from a screen, then ten of paying from it, with the other
    // installation writing its own draft or bonus between this one's reading and its write.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QDate first = QDate(2021, 1, 1).addMonths(round);
        const QString month = first.toString(u"yyyy-MM"_s);
        insert_lesson(math_, first.addDays(4), lan_);
        const bool paying = round >= 10;
        if (paying) {
            ASSERT_TRUE(service_->close_month(lan_, month, {}, {}, {}, admin()).ok);
        }
        const PayslipRecord shown = record_of(lan_, month);
        // Closing reads the clock for the server's time, then to stamp its write: the other
        // one writes before either. Paying reads it once before its read of the draft, so
        // there the other writes after the screen read and before the service does.
        const int race_at = paying ? 0 : round % 2;
        int readings = 0;
        bool raced = false;
        clock::set_clock_for_tests([&] {
            if (readings++ == race_at && !raced) {
                raced = true;
                if (paying)
                    theirs.update_many({{u"month"_s, month}},
                                       {{u"$set"_s, store::Document{{u"bonus"_s, 50'000},
                                                                    {u"total"_s, 200'000}}}});
                else
                    theirs.insert_one(models::build_payslip_doc(center_, lan_, month, {}, 50'000, 0,
                                                                u"máy khác"_s, 200'000));
            }
            return ServiceTest::fixed_now();
        });
        const Result mine =
            paying ? service_->pay_month(lan_, month, admin(), &shown)
                   : service_->close_month(lan_, month, u"10.000"_s, {}, {}, admin(), &shown);
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        EXPECT_TRUE(raced);
        EXPECT_FALSE(mine.ok);
        EXPECT_TRUE(mine.message.contains(u"vừa được thay đổi ở máy khác"_s))
            << mine.message.toStdString();
        const auto stored = PayslipRepository().find_all({{u"month"_s, month}});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].get(u"bonus"_s).as_int64(), 50'000);
        EXPECT_EQ(stored[0].text(u"status"_s), u"draft"_s);
    }
    // The payment itself is written only over the draft as the service read it.
    const store::Document draft = PayslipRepository().find_all({{u"month"_s, u"2021-12"_s}})[0];
    EXPECT_FALSE(PayslipRepository().mark_paid(
        id_text(draft.get(u"_id"_s)), {}, 150'000, models::METHOD_CASH,
        store::DateTime::from_qdatetime(fixed_now()), admin().id,
        {{u"bonus"_s, 0}, {u"deduction"_s, 0}, {u"note"_s, QString()}}));
    EXPECT_EQ(PayslipRepository().find_by_id(id_text(draft.get(u"_id"_s)))->text(u"status"_s),
              u"draft"_s);
}

TEST_F(PayServiceTest, RatesAreCheckedFirstAndOnlyChangesWritten)
{
    const auto rates = service_->get_rates(minh_, {math_}, admin());
    ASSERT_TRUE(rates.ok);
    EXPECT_FALSE(rates.value->default_rate);
    ASSERT_EQ(rates.value->classes.size(), 2); // his own class and the one asked for
    EXPECT_EQ(rates.value->classes[0].code, u"ANH6A"_s);
    EXPECT_EQ(rates.value->classes[1].code, u"TOAN6A"_s);

    const std::size_t audits = audit_records().size();
    struct Case
    {
        QList<RateInput> inputs;
        QString message;
    };
    const QString other_class = insert_class(other_center_, u"DN1"_s, stranger_);
    for (const Case &refused : std::vector<Case>{
             {{{english_, u"120.000"_s}, {math_, u"12,5"_s}}, u"Số tiền không hợp lệ."_s},
             {{{english_, u"0"_s}}, u"Đơn giá phải lớn hơn 0."_s},
             {{{other_class, u"100000"_s}}, u"Không tìm thấy lớp học."_s},
         }) {
        EXPECT_EQ(service_->save_rates(minh_, refused.inputs, admin()).message, refused.message);
    }
    EXPECT_EQ(audit_records().size(), audits);
    EXPECT_FALSE(service_->get_rates(minh_, {}, admin()).value->classes[0].rate);

    ASSERT_TRUE(
        service_->save_rates(minh_, {{english_, u"120 000"_s}, {{}, u"90.000"_s}}, admin()).ok);
    EXPECT_EQ(record_of(minh_).total, 600'000);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Đặt đơn giá Lê Văn Minh mặc định: 90.000 đ"_s);
    // Unchanged texts write nothing; a blank one removes the rate.
    EXPECT_EQ(service_->save_rates(minh_, {{english_, u"120000"_s, 120'000}}, admin()).message,
              u"Đơn giá không thay đổi."_s);
    ASSERT_TRUE(service_->save_rates(minh_, {{english_, u""_s, 120'000}}, admin()).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Xóa đơn giá Lê Văn Minh lớp ANH6A"_s);
    EXPECT_EQ(record_of(minh_).total, 450'000); // the default now
}

// Each input carries the rate its screen showed. An input equal to that is left alone, and a
// changed one is saved only if the stored rate is still the one shown.
TEST_F(PayServiceTest, ARateIsNotWrittenOverOneStoredSinceTheScreenShowedIt)
{
    store::Client other(TestServer::get().uri(database_name_));
    store::Collection theirs = other.database(database_name_).collection(u"pay_rates"_s);
    // Picks out the one rate document for `minh_` and ANH6A, for the other installation's direct
    // writes.
    const store::Document english{{u"teacher_id"_s, models::to_object_id(minh_)},
                                  {u"class_id"_s, models::to_object_id(english_)}};
    // Reads through the service; ANH6A is the first of his classes. Empty means no rate is stored.
    const auto stored_english = [&] {
        return service_->get_rates(minh_, {}, admin()).value->classes[0].rate;
    };
    const QString stale = u"Đơn giá lớp ANH6A vừa được thay đổi ở máy khác. Vui lòng tải lại."_s;

    ASSERT_TRUE(service_->save_rates(minh_, {{english_, u"120.000"_s}}, admin()).ok);
    // The screen shows 120.000; the other installation has stored 150.000 since.
    theirs.update_many(english, {{u"$set"_s, store::Document{{u"per_lesson"_s, 150'000}}}});
    // Left as shown, it stays as the other stored it; the default typed here is saved.
    ASSERT_TRUE(
        service_->save_rates(minh_, {{english_, u"120.000"_s, 120'000}, {{}, u"90.000"_s}}, admin())
            .ok);
    // The user did not touch this field, so the newer 150,000 stays, and saving the default
    // alongside it is not held up.
    EXPECT_EQ(stored_english(), 150'000);
    // Both a new amount and a removal count as changes, so both are refused over a rate the user
    // has not seen.
    for (const QString &typed : {u"130.000"_s, u""_s})
        EXPECT_EQ(service_->save_rates(minh_, {{english_, typed, 120'000}}, admin()).message,
                  stale);
    EXPECT_EQ(stored_english(), 150'000);

    // The other installation writes between this one's check and its write: a new rate where
    // the screen showed none (odd rounds), or another rate over the one shown.
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        // Odd rounds start without a rate, so the race is about inserting. Even rounds start from
        // the rate the round before left, 201,000 in round 2, so it is about updating.
        if (round % 2)
            theirs.delete_many(english);
        // Taken before the clock is replaced, so that this reading cannot set off the other write.
        const std::optional<std::int64_t> shown = stored_english();
        // Runs from 201,000 to 210,000, different in each round and never the 99,000 typed here,
        // so the final check shows whose rate is stored.
        const std::int64_t theirs_now = 200'000 + 1'000 * round;
        bool raced = false;
        clock::set_clock_for_tests([&] {
            if (!raced) {
                // Set before the write, so that if the write itself reads the clock, it finds the
                // flag up and does not write again.
                raced = true;
                if (shown)
                    theirs.update_many(
                        english, {{u"$set"_s, store::Document{{u"per_lesson"_s, theirs_now}}}});
                else
                    theirs.insert_one(
                        models::build_pay_rate_doc(center_, minh_, english_, theirs_now));
            }
            return ServiceTest::fixed_now();
        });
        const Result mine = service_->save_rates(minh_, {{english_, u"99.000"_s, shown}}, admin());
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        EXPECT_TRUE(raced);
        EXPECT_EQ(mine.message, stale);
        // The message alone would not prove it: the other installation's rate must also still be
        // in place.
        EXPECT_EQ(stored_english(), theirs_now);
    }
}

// An xlsx file is a zip of XML parts, so the test unpacks two of them and looks at the raw cells
// instead of trusting the success message.
TEST_F(PayServiceTest, TheExportedSheetHoldsMoneyAsNumbers)
{
    ASSERT_TRUE(service_->close_month(lan_, APRIL, u"300000"_s, u"100000"_s, {}, admin()).ok);
    // Removes the folder and the exported file when the test ends, also when an ASSERT leaves it
    // early.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"luong.xlsx"_s);
    const Result exported = service_->export_month(APRIL, path, admin());
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    EXPECT_EQ(exported.message, u"Đã xuất bảng lương tháng 04/2024 ra file luong.xlsx."_s);
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, path, u"xl/worksheets/sheet1.xml"_s});
    // Also fails when the `unzip` program is not installed, as the process then never starts.
    ASSERT_TRUE(unzip.waitForFinished());
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // Pay for TOAN6A, 8 × 150,000. A bare number in a value element can be summed in a
    // spreadsheet, which a text such as 1.200.000 could not.
    EXPECT_TRUE(sheet.contains(u"<v>1200000</v>"_s));
    EXPECT_TRUE(sheet.contains(u"<v>2300000</v>"_s)); // the total
    // Texts are looked for in the shared string table, where cells refer to them by index; the
    // sheet part does not contain them.
    QProcess strings;
    strings.start(u"unzip"_s, {u"-p"_s, path, u"xl/sharedStrings.xml"_s});
    ASSERT_TRUE(strings.waitForFinished());
    const QString texts = QString::fromUtf8(strings.readAllStandardOutput());
    // Comes from the ANH6A line of `minh_`: a missing rate is spelled out in the export instead of
    // appearing as 0.
    EXPECT_TRUE(texts.contains(u"Chưa có đơn giá"_s));
    EXPECT_TRUE(texts.contains(u"Trần Thị Lan"_s));
}

} // namespace
} // namespace vantora::testing
