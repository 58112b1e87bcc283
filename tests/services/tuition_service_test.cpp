/*
 * Tests the tuition workflow end to end against a test database: making a month's bills,
 * collecting receipts, discounts, voiding, debts, notices and workbooks. A shared fixture seeds
 * two centers, three actors and one enrolled student, and the tests then call the services and
 * compare returned messages, stored documents, audit records and command counts. Control over time
 * drives the harder tests: there is a computer clock and a server clock, and a clock function can
 * run another installation's write at the moment it is read. A last group loses the server's
 * replies through a proxy and checks that a retry neither pays nor logs twice. Clock functions
 * often refer to locals of the test, so they are put back before those locals go.
 */
#include "money_fixture.h"
#include "service_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "models/class.h"
#include "models/receipt.h"
#include "models/tuition_bill.h"
#include "repositories/class_repository.h"
#include "repositories/receipt_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "services/class_service.h"
#include "services/dashboard_service.h"
#include "services/report_service.h"
#include "services/student_service.h"
#include "services/tuition_notice_service.h"
#include "services/tuition_service.h"
#include "store/client.h"
#include "store/command_counter.h"
#include "store/database_error.h"
#include "support/lost_reply_fixture.h"
#include "support/study_records.h"
#include "support/workbook_part.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::ReceiptData;
using models::ReceiptLine;

// The monthly fee in whole đồng. The tests rely on its arithmetic: a tenth is 150.000 and a half
// 750.000 without remainder, and it stays above the first payments of up to 1.000.000 that the
// race test makes, leaving 500.000 in its tenth round.
constexpr std::int64_t FEE = 1'500'000;
// Months are passed as year-month text with a two-digit month; "05/2024" and "2024-13" are
// refused. The fixture's fixed time falls in this month, so receipts dated fixed_now() are listed
// under it and June 2024 counts as a month ahead.
const QString MAY = u"2024-05"_s;

// The common world of these tests. Its helpers write classes through the repository but bills
// through the service, so bills have the layout and history that the service gives them, while
// classes can be put in another center or in a finished state directly.
class TuitionServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the service and repositories are constructed afterwards
        // through their optionals. A derived fixture that changes the surroundings can therefore
        // rebuild them with another emplace(), as LostReplyTest does.
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm Hà Nội"_s, u"HN"_s);
        other_center_ = insert_center(u"Trung tâm Huế"_s, u"HUE"_s);
        admin_ = center_admin_actor(
            insert_user(u"admin"_s, UserRole::CENTER_ADMIN, center_, u"Admin Trung Tâm"_s),
            center_);
        accountant_ = {insert_user(u"ketoan"_s, UserRole::ACCOUNTANT, center_, u"Kế Toán"_s),
                       u"Kế Toán"_s, UserRole::ACCOUNTANT, center_};
        // The permission key is given twice, to the stored user and to the Actor. The services are
        // handed the Actor, so a test that varies the rights has to vary that one, as
        // TuitionAccessTest does.
        staff_ = {insert_user(u"nhanvien"_s, UserRole::STAFF, center_, u"Nhân Viên"_s, {},
                              {u"tuition"_s}),
                  u"Nhân Viên"_s,
                  UserRole::STAFF,
                  center_,
                  {u"tuition"_s}};
        service_.emplace();
        bills_.emplace();
        receipts_.emplace();
        klass_ = add_class(u"TA1"_s, FEE);
        student_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        // Joined in January 2023 with no leaving date, so the student is billed for whichever
        // month of 2023 or 2024 a test picks. The loops that need ten or twelve fresh bills depend
        // on this.
        insert_enrollment(center_, klass_, student_, QDate(2023, 1, 5));
    }

    // Writes the class through the repository and returns its id. An empty center stands for
    // center_, because a default argument cannot name a non-static member; passing other_center_
    // makes a class that the first center must not find.
    QString add_class(const QString &code, std::int64_t fee, const QString &status = CLASS_ACTIVE,
                      const QString &center = {}) const
    {
        models::ClassData data;
        data.code = code;
        data.name = u"Lớp "_s + code;
        data.tuition_fee = fee;
        data.status = status;
        return ClassRepository().insert(
            models::build_class_doc(center.isEmpty() ? center_ : center, data));
    }
    // The student's bill of the class and month, made through the service.
    QString bill_of(const QString &student, const QString &klass, const QString &month = MAY)
    {
        // Makes the month for the whole center, so other enrolled students get their bills in the
        // same call. Bills that exist already are left alone, which lets a test call this for
        // several students of one month in a row.
        service_->make_month_bills(month, {}, admin_);
        const auto found = bills_->find_one({{u"student_id"_s, models::to_object_id(student)},
                                             {u"class_id"_s, models::to_object_id(klass)},
                                             {u"month"_s, month}});
        // An EXPECT rather than an ASSERT, as gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one. When no bill is found the test is marked
        // failed and goes on with an empty id.
        EXPECT_TRUE(found.has_value());
        return found ? id_text(found->get(u"_id"_s)) : QString();
    }
    // Fills the form a cashier would send. No id is set, so each call stands for a separate
    // payment; a test of retries sets data.id itself. The method is left at its default, which is
    // stored as "cash".
    ReceiptData receipt(const QList<ReceiptLine> &lines, const QString &student = {}) const
    {
        ReceiptData data;
        data.student_id = student.isEmpty() ? student_ : student;
        data.payer_name = u"Phụ huynh An"_s;
        data.lines = lines;
        return data;
    }
    // What confirmed receipts of center_ have paid on the bill. The repository returns a map, and
    // a bill missing from it has been paid nothing, hence 0. Void and unconfirmed receipts do not
    // count, nor do receipts of another center.
    std::int64_t paid(const QString &bill_id) const
    {
        const auto all = receipts_->paid_by_bills(center_, {bill_id});
        return all.contains(bill_id) ? all.at(bill_id) : 0;
    }
    std::vector<store::Document> stored_receipts() const
    {
        // Reads the receipts of all centers, since the filter is empty. The sort is on the
        // number's text, which matches the order of issue while numbers have six digits: PT000009
        // comes before PT000010. Past PT999999 the text order would differ, so the test of long
        // numbers asks the service for its list instead.
        return receipts_->find_all({}, 0, 0, {{u"number"_s, 1}});
    }

    QString center_;
    QString other_center_;
    Actor admin_;
    Actor accountant_;
    Actor staff_;
    QString klass_;
    QString student_;
    // Optionals, so that construction waits for SetUp() and a derived TearDown() can destroy these
    // before the base fixture is taken down.
    std::optional<TuitionService> service_;
    std::optional<TuitionBillRepository> bills_;
    std::optional<ReceiptRepository> receipts_;
};

TEST_F(TuitionServiceTest, BillsAndReceiptsAreStoredInTheirLayout)
{
    const QString bill_id = bill_of(student_, klass_);
    const store::Document bill = *bills_->find_by_id(bill_id);
    // Compares ordered vectors, so the test fixes the order of the stored fields as well as their
    // names. Adding a field to a new bill, or moving one, has to be matched here.
    EXPECT_EQ(bill.keys(),
              (std::vector<QString>{u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                    u"student_id"_s, u"class_id"_s, u"month"_s, u"amount"_s,
                                    u"discount"_s, u"discount_reason"_s, u"due_date"_s, u"note"_s,
                                    u"status"_s}));
    EXPECT_EQ(bill.get(u"amount"_s).as_int64(), FEE);
    // The due day of a bill made by the service is the 10th of the month it bills, here 10 May
    // 2024 for the month 2024-05.
    EXPECT_EQ(bill.get(u"due_date"_s).as_date()->to_qdate(), QDate(2024, 5, 10));
    EXPECT_EQ(bill.text(u"status"_s), u"open"_s);

    const auto result = service_->collect(receipt({{bill_id, 500'000}}), admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Đã thu 500.000 đ – phiếu thu PT000001."_s);
    const store::Document stored = stored_receipts().front();
    // The void fields are present from the start: voided_at is stored as null on a valid receipt,
    // so code that reads it can tell "not voided" by null without asking whether the field exists.
    EXPECT_EQ(stored.keys(), (std::vector<QString>{
                                 u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                 u"number"_s, u"student_id"_s, u"payer_name"_s, u"paid_at"_s,
                                 u"method"_s, u"lines"_s, u"total"_s, u"note"_s, u"collected_by"_s,
                                 u"status"_s, u"void_reason"_s, u"voided_by"_s, u"voided_at"_s}));
    EXPECT_EQ(stored.text(u"status"_s), u"valid"_s);
    EXPECT_EQ(stored.text(u"method"_s), u"cash"_s);
    EXPECT_EQ(stored.get(u"total"_s).as_int64(), 500'000);
    EXPECT_EQ(id_text(stored.get(u"collected_by"_s)), admin_.id);
    EXPECT_TRUE(stored.get(u"voided_at"_s).is_null());
    // The plain record printing needs.
    const ReceiptRecord &record = *result.value;
    // Number and code are padded differently: six digits after PT for the receipt, five after HS
    // for the student. Dereferencing result.value relies on the ASSERT on result.ok above, which
    // leaves the test when the collection failed.
    EXPECT_EQ(record.number, u"PT000001"_s);
    EXPECT_EQ(record.student_code, u"HS00001"_s);
    EXPECT_EQ(record.student_name, u"Nguyễn Văn An"_s);
    EXPECT_EQ(record.collector_name, u"Admin Trung Tâm"_s);
    ASSERT_EQ(record.lines.size(), 1);
    EXPECT_EQ(record.lines[0].class_code, u"TA1"_s);
    EXPECT_EQ(record.lines[0].month, MAY);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Thu học phí PT000001: 500.000 đ"_s);
}

// One enrollment period and whether May 2024 bills it. No value in left means the student is still
// enrolled; otherwise it is the first day on which the student is no longer there.
struct EnrollmentCase
{
    // Becomes part of the gtest test name, so it has to be unique within its table and made of
    // letters, digits and underscores.
    const char *name;
    QDate joined;
    std::optional<QDate> left;
    bool billed;
};

class MonthEnrollmentTest : public TuitionServiceTest,
                            public ::testing::WithParamInterface<EnrollmentCase>
{
};

// Bills one new class with one new student, limited by the class argument, so the fixture's own
// enrollment cannot disturb the count. The count is by student, so 0 or 1 is exactly the answer
// for the period of the case.
TEST_P(MonthEnrollmentTest, AMonthBillsTheEnrollmentsActiveInIt)
{
    const EnrollmentCase &c = GetParam();
    const QString klass = add_class(u"B1"_s, 900'000);
    const QString other = insert_student(center_, 2, u"Trần Bình"_s);
    insert_enrollment(center_, klass, other, c.joined, c.left);
    service_->make_month_bills(MAY, klass, admin_);
    EXPECT_EQ(bills_->count({{u"student_id"_s, models::to_object_id(other)}}), c.billed ? 1 : 0);
}

// The rows follow one rule: the later of joining and 1 May must come before the earlier of leaving
// and 1 June. Joined 31 May gives 31 May < 1 June, billed. Left 1 May gives 1 May < 1 May, not
// billed, while left 2 May gives 1 May < 2 May, one day and therefore a full bill. A student who
// left before joining fails the same comparison.
INSTANTIATE_TEST_SUITE_P(
    Periods, MonthEnrollmentTest,
    ::testing::Values(
        EnrollmentCase{"JoinedBefore", QDate(2024, 3, 1), std::nullopt, true},
        EnrollmentCase{"JoinedOnLastDay", QDate(2024, 5, 31), std::nullopt, true},
        EnrollmentCase{"JoinedAfter", QDate(2024, 6, 1), std::nullopt, false},
        EnrollmentCase{"LeftBeforeFirst", QDate(2024, 1, 1), QDate(2024, 4, 30), false},
        // left_at is the first day away: gone all of May, as the rosters count.
        EnrollmentCase{"LeftOnFirst", QDate(2024, 1, 1), QDate(2024, 5, 1), false},
        EnrollmentCase{"LeftOnSecond", QDate(2024, 1, 1), QDate(2024, 5, 2), true},
        EnrollmentCase{"LeftWithin", QDate(2024, 5, 3), QDate(2024, 5, 20), true},
        // A period without a day: left on the day of joining, or before it.
        EnrollmentCase{"NoDay", QDate(2024, 5, 10), QDate(2024, 5, 10), false},
        EnrollmentCase{"LeftBeforeJoining", QDate(2024, 5, 20), QDate(2024, 5, 10), false}),
    [](const auto &info) { return std::string(info.param.name); });

// The student is enrolled in TA1, in TA2 and in the finished class, and gets two bills because the
// finished one is left out. The rest of the test makes the same month again and checks that only
// enrollments without a bill get one.
TEST_F(TuitionServiceTest, MakingAMonthIsIdempotentAndSkipsFreeAndFinishedClasses)
{
    add_class(u"FREE"_s, 0);
    const QString finished = add_class(u"OLD"_s, 700'000, CLASS_FINISHED);
    insert_enrollment(center_, finished, student_, QDate(2023, 1, 5));
    const QString second = add_class(u"TA2"_s, 800'000);
    insert_enrollment(center_, second, student_, QDate(2024, 2, 5));

    // The counter is read straight after the call it measures, because the later checks issue
    // commands of their own and would be counted too.
    store::CommandCounter::reset();
    const auto first = service_->make_month_bills(MAY, {}, admin_);
    // One read, one bulk write and the audit record.
    EXPECT_EQ(store::CommandCounter::count(), 3u);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.message, u"Đã lập 2 phiếu học phí tháng 05/2024."_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Lập học phí tháng 05/2024: 2 phiếu"_s);

    // Finding nothing to make is a success with its own message and the value 0, not a refusal.
    // Pages may therefore offer the action again for a month already made.
    const auto again = service_->make_month_bills(MAY, {}, admin_);
    EXPECT_EQ(again.message, u"Không có phiếu học phí mới tháng 05/2024."_s);
    EXPECT_EQ(*again.value, 0);

    const QString late = insert_student(center_, 2, u"Lê Chi"_s);
    // A student who joins in the middle of the month is picked up by a later making. May then
    // holds the two earlier bills and this one, and June, with the same three enrollments still
    // running, gets three in one call.
    insert_enrollment(center_, second, late, QDate(2024, 5, 15));
    EXPECT_EQ(*service_->make_month_bills(MAY, second, admin_).value, 1);
    EXPECT_EQ(bills_->count({{u"month"_s, MAY}}), 3);
    EXPECT_EQ(service_->make_month_bills(u"2024-06"_s, {}, admin_).value, 3);
}

TEST_F(TuitionServiceTest, MakingAMonthRefusesWhatItCannotMake)
{
    const QString foreign = add_class(u"X1"_s, FEE, CLASS_ACTIVE, other_center_);
    EXPECT_EQ(service_->make_month_bills(u"2024-13"_s, {}, admin_).message,
              u"Tháng không hợp lệ."_s);
    // A class of another center is answered as if it did not exist, so the message gives away
    // nothing about that center. The count below has no filter and proves that neither refused
    // call wrote a bill in either center.
    EXPECT_EQ(service_->make_month_bills(MAY, foreign, admin_).message,
              u"Không tìm thấy lớp học."_s);
    EXPECT_EQ(bills_->count(), 0);
}

// Follows money over three bills and two receipts. The second class begins on 1 May, so April has
// one bill and May two. The first receipt pays April in full and 600.000 of May; the second pays
// the remaining 900.000 and the other class's 800.000, 1.700.000 in all.
TEST_F(TuitionServiceTest, PartialPaymentsSeveralBillsAndSeveralReceipts)
{
    const QString second = add_class(u"TA2"_s, 800'000);
    insert_enrollment(center_, second, student_, QDate(2024, 5, 1));
    const QString april = bill_of(student_, klass_, u"2024-04"_s);
    const QString may = bill_of(student_, klass_);
    const QString may2 = bill_of(student_, second);

    // Oldest month first, each with what is left.
    auto open = service_->get_open_bills(student_, admin_);
    ASSERT_EQ(open.value->size(), 3u);
    // Within one month the open bills are ordered by class code, so TA1 comes before TA2. A screen
    // that fills payments from the top therefore settles the oldest debt first.
    EXPECT_EQ(id_text(open.value->at(0).bill.get(u"_id"_s)), april);
    EXPECT_EQ(open.value->at(1).class_code, u"TA1"_s);
    EXPECT_EQ(open.value->at(2).class_code, u"TA2"_s);

    ASSERT_TRUE(service_->collect(receipt({{april, FEE}, {may, 600'000}}), admin_).ok);
    ReceiptData rest = receipt({{may, 900'000}, {may2, 800'000}});
    rest.method = models::PAYMENT_TRANSFER;
    const auto second_receipt = service_->collect(rest, accountant_);
    ASSERT_TRUE(second_receipt.ok) << second_receipt.message.toStdString();
    EXPECT_EQ(second_receipt.value->number, u"PT000002"_s);
    EXPECT_EQ(second_receipt.value->total, 1'700'000);
    EXPECT_EQ(paid(may), FEE);
    EXPECT_TRUE(service_->get_open_bills(student_, admin_).value->empty());

    // A month gathers its bills by the month billed but its receipts by the day paid. The paid
    // total is 1.500.000 + 800.000 = 2.300.000, without the April bill, although the receipt that
    // paid April is listed here because it was taken in May.
    const auto month = service_->get_month(MAY, {}, admin_);
    ASSERT_EQ(month.value->bills.size(), 2u);
    EXPECT_EQ(month.value->bills[0].state, u"Đã thu"_s);
    EXPECT_EQ(month.value->paid, FEE + 800'000);
    EXPECT_EQ(month.value->left, 0);
    ASSERT_EQ(month.value->receipts.size(), 2u);
    EXPECT_EQ(month.value->receipts[1].collector_name, u"Kế Toán"_s);
}

// One refused amount and the answer expected. The message is a plain UTF-8 literal, so the test
// converts it with QString::fromUtf8 before comparing.
struct CollectCase
{
    const char *name;
    std::int64_t amount; // on the student's bill; -1: no line at all
    const char *message;
};

class CollectRefusalTest : public TuitionServiceTest,
                           public ::testing::WithParamInterface<CollectCase>
{
};

// Each case starts from a bill with 1.000.000 paid, so 500.000 is left. That puts the limit in
// reach of one đồng: 500.001 is refused. The number of receipts and the paid total are compared
// afterwards, since a refusal must leave both as they were.
TEST_P(CollectRefusalTest, RefusedCollectionsWriteNothing)
{
    const CollectCase &c = GetParam();
    const QString bill = bill_of(student_, klass_);
    ASSERT_TRUE(service_->collect(receipt({{bill, 1'000'000}}), admin_).ok);
    const std::size_t before = stored_receipts().size();
    // -1 is taken as the mark for an empty receipt, so the case with a negative amount on a line
    // has to use another number, -5.
    const QList<ReceiptLine> lines =
        c.amount < 0 ? QList<ReceiptLine>{} : QList<ReceiptLine>{{bill, c.amount}};
    EXPECT_EQ(service_->collect(receipt(lines), admin_).message, QString::fromUtf8(c.message));
    EXPECT_EQ(stored_receipts().size(), before);
    EXPECT_EQ(paid(bill), 1'000'000);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, CollectRefusalTest,
    ::testing::Values(CollectCase{"NoLine", -1, "Chưa nhập số tiền thu."},
                      CollectCase{"Zero", 0, "Chưa nhập số tiền thu."},
                      CollectCase{"Negative", -5, "Chưa nhập số tiền thu."},
                      CollectCase{"MoreThanLeft", 500'001,
                                  "Số tiền thu vượt quá số còn nợ của lớp TA1 tháng 05/2024."}),
    [](const auto &info) { return std::string(info.param.name); });

// Goes through the reasons a bill can be refused although its amount would fit: another student's,
// another center's, a bad payment method, a cancelled bill. The last check counts receipts over
// both centers, so a refusal that had still written something would show.
TEST_F(TuitionServiceTest, CollectionRefusesBillsItMustNotTouch)
{
    const QString bill = bill_of(student_, klass_);
    const QString other_student = insert_student(center_, 2, u"Trần Bình"_s);
    insert_enrollment(center_, klass_, other_student, QDate(2023, 1, 5));
    const QString others_bill = bill_of(other_student, klass_);
    const QString foreign_class = add_class(u"X1"_s, FEE, CLASS_ACTIVE, other_center_);
    const QString foreign_student = insert_student(other_center_, 1, u"Huế"_s);
    insert_enrollment(other_center_, foreign_class, foreign_student, QDate(2023, 1, 5));
    Actor foreign_admin = center_admin_actor(
        insert_user(u"hue"_s, UserRole::CENTER_ADMIN, other_center_), other_center_);
    service_->make_month_bills(MAY, {}, foreign_admin);

    EXPECT_EQ(service_->collect(receipt({{others_bill, 1}}), admin_).message,
              u"Phiếu học phí không thuộc học sinh này."_s);
    // The same bill id that works for its own center is unknown to the other center's admin. The
    // wording differs from the case above, where the bill belongs to the center and can be named
    // as another student's.
    EXPECT_EQ(service_->collect(receipt({{bill, 1}}), foreign_admin).message,
              u"Không tìm thấy phiếu học phí."_s);
    ReceiptData bad_method = receipt({{bill, 1}});
    bad_method.method = u"card"_s;
    EXPECT_EQ(service_->collect(bad_method, admin_).message, u"Hình thức thu không hợp lệ."_s);
    // Cancelling works here because none of the refused collections above left money on the bill;
    // this step has to stay after them, as they need the bill open.
    ASSERT_TRUE(service_->cancel_bill(bill, admin_).ok);
    EXPECT_EQ(service_->collect(receipt({{bill, 1}}), admin_).message,
              u"Phiếu học phí lớp TA1 tháng 05/2024 đã hủy, không thể thu."_s);
    EXPECT_TRUE(stored_receipts().empty());
}

// Guards against a query per line. The cost of a receipt with one line is measured first and the
// receipt of twelve lines must cost exactly the same, so a read or write placed inside a loop over
// the lines makes the test fail.
TEST_F(TuitionServiceTest, AReceiptOfTwelveLinesCostsTheRoundTripsOfOne)
{
    QStringList bills;
    for (int month = 1; month <= 12; ++month)
        bills << bill_of(student_, klass_, u"2023-%1"_s.arg(month, 2, 10, QLatin1Char('0')));
    const QString single = bill_of(student_, klass_);

    store::CommandCounter::reset();
    ASSERT_TRUE(service_->collect(receipt({{single, FEE}}), admin_).ok);
    const auto one = store::CommandCounter::count();
    QList<ReceiptLine> lines;
    for (const QString &bill : bills)
        lines.append({bill, FEE});
    store::CommandCounter::reset();
    ASSERT_TRUE(service_->collect(receipt(lines), admin_).ok);
    EXPECT_EQ(store::CommandCounter::count(), one);
    // Bills, names, paid totals, highest number, the server's time, the insert, the receipts
    // numbered before it, the bills' revisions, the confirmation, the audit record.
    EXPECT_LE(one, 10u);
}

// Takes one receipt through its life: refused voids, the void, a second void, a retry, and the
// next number. The order matters, because the cancellation is refused only while the receipt is
// valid and the retry makes sense only after the void.
TEST_F(TuitionServiceTest, VoidingKeepsTheNumberAndTheBillOwesAgain)
{
    const QString bill = bill_of(student_, klass_);
    const QString receipt_id = service_->collect(receipt({{bill, FEE}}), admin_).value->id;
    EXPECT_EQ(service_->void_receipt(receipt_id, u"  "_s, admin_).message,
              u"Vui lòng nhập lý do hủy."_s);
    // Staff with the tuition key may collect and change bills, but voiding a receipt takes a
    // higher role. The accountant succeeds below with the same reason.
    EXPECT_EQ(service_->void_receipt(receipt_id, u"Thu nhầm"_s, staff_).message,
              u"Bạn không có quyền hủy phiếu thu."_s);
    EXPECT_EQ(service_->cancel_bill(bill, admin_).message,
              u"Phiếu học phí đã thu tiền, hãy hủy phiếu thu trước."_s);

    const Result voided = service_->void_receipt(receipt_id, u"Thu nhầm"_s, accountant_);
    ASSERT_TRUE(voided.ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Hủy phiếu thu PT000001: Thu nhầm"_s);
    // The second void differs in reason and in person, so it is answered as a new request on a
    // receipt that is already void. The same person with the same reason is taken for a retry,
    // gets success and adds no audit record.
    EXPECT_EQ(service_->void_receipt(receipt_id, u"Lần nữa"_s, admin_).message,
              u"Phiếu thu đã bị hủy."_s);
    // Tried again as if its reply had been lost: done, and still one record.
    const std::size_t records = audit_records().size();
    EXPECT_TRUE(service_->void_receipt(receipt_id, u"Thu nhầm"_s, accountant_).ok);
    EXPECT_EQ(audit_records().size(), records);
    EXPECT_EQ(paid(bill), 0);
    // Voiding gives the debt back by itself: what is left is worked out from the valid receipts,
    // so the bill owes the full 1.500.000 again and is open to a new collection.
    EXPECT_EQ(service_->get_open_bills(student_, admin_).value->front().left, FEE);

    const store::Document stored = *receipts_->find_by_id(receipt_id);
    EXPECT_EQ(stored.text(u"status"_s), u"void"_s);
    EXPECT_EQ(stored.text(u"void_reason"_s), u"Thu nhầm"_s);
    EXPECT_EQ(id_text(stored.get(u"voided_by"_s)), accountant_.id);
    EXPECT_FALSE(stored.get(u"voided_at"_s).is_null());
    // The next receipt takes the next number; the void one keeps its own.
    EXPECT_EQ(service_->collect(receipt({{bill, FEE}}), admin_).value->number, u"PT000002"_s);
}

// The void written, its reply lost: the retry finds it and logs it once, under the id stored.
TEST_F(TuitionServiceTest, AVoidRetriedAfterALostReplyIsLoggedOnce)
{
    const QString bill = bill_of(student_, klass_);
    const QString receipt_id = service_->collect(receipt({{bill, FEE}}), admin_).value->id;
    const std::size_t records = audit_records().size();
    const store::ObjectId audit_id = models::new_id();
    // Writes the void through the repository alone, with the audit record's id stored in it but no
    // record written. This is the state the database is in when the service's process lost contact
    // right after the void.
    ASSERT_TRUE(receipts_->void_valid(receipt_id, u"Thu nhầm"_s, accountant_.id,
                                      store::DateTime::from_qdatetime(fixed_now()), audit_id));
    // The first pass has to write the missing audit record and the second has to find it. Both
    // report success, and one record more than before is expected; its id is the one kept with the
    // void, so both passes aim at the same record.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result voided = service_->void_receipt(receipt_id, u"Thu nhầm"_s, accountant_);
        EXPECT_EQ(voided.message, u"Đã hủy phiếu thu PT000001."_s);
    }
    ASSERT_EQ(audit_records().size(), records + 1);
    EXPECT_EQ(*audit_records().back().get(u"_id"_s).as_object_id(), audit_id);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Hủy phiếu thu PT000001: Thu nhầm"_s);
}

TEST_F(TuitionServiceTest, BillsChangeOnlyWhileNothingIsPaid)
{
    const QString bill = bill_of(student_, klass_);
    using Change = TuitionService::BillChange;
    // The members of a change are amount, discount, reason and note, then the revision the screen
    // saw. Here the discount is one đồng above the amount. The limit itself is allowed, as the
    // message says from 0 up to the amount.
    EXPECT_EQ(service_->update_bill(bill, Change{FEE, FEE + 1, {}, {}}, admin_).message,
              u"Giảm trừ phải từ 0 đến số tiền học phí."_s);
    EXPECT_EQ(service_->update_bill(bill, Change{-1, 0, {}, {}}, admin_).message,
              u"Số tiền không hợp lệ."_s);
    ASSERT_TRUE(service_->update_bill(bill, Change{FEE, 300'000, u"Anh em ruột"_s, {}}, staff_).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Sửa phiếu học phí Nguyễn Văn An lớp TA1 tháng 05/2024"_s);
    // The discount comes off what is owed: 1.500.000 − 300.000 leaves 1.200.000.
    EXPECT_EQ(service_->get_open_bills(student_, admin_).value->front().left, 1'200'000);

    ASSERT_TRUE(service_->collect(receipt({{bill, 200'000}}), admin_).ok);
    EXPECT_EQ(service_->update_bill(bill, Change{FEE, 0, {}, {}}, admin_).message,
              u"Phiếu học phí đã thu tiền, không thể sửa số tiền hoặc giảm trừ."_s);
    // A change carries the whole form, so the service has to compare values and not mere presence.
    // Amount and discount are sent again as they are stored and only the note is new, which is
    // accepted with 200.000 already paid.
    EXPECT_TRUE(
        service_->update_bill(bill, Change{FEE, 300'000, u"Anh em ruột"_s, u"Ghi chú"_s}, admin_)
            .ok);
    EXPECT_EQ(bills_->find_by_id(bill)->text(u"note"_s), u"Ghi chú"_s);
}

TEST_F(TuitionServiceTest, AStudentsBillsOfAMonthTakeOneDiscountWhileNoneIsPaid)
{
    // One đồng over a round sum, so that ten percent does not come out whole: 90.000,1 is stored
    // as 90.000. The first bill's tenth is exactly 150.000, so the two bills also show that the
    // percentage is taken from each amount and not from their sum.
    const QString second = add_class(u"TA2"_s, 900'001);
    insert_enrollment(center_, second, student_, QDate(2023, 1, 5));
    const QString first_bill = bill_of(student_, klass_);
    const QString second_bill = bill_of(student_, second);
    // A second student in the same class and month. Her bill shows that the discount is limited to
    // one student and does not spread to the class.
    const QString sister = insert_student(center_, 2, u"Nguyễn Thị Bình"_s);
    insert_enrollment(center_, klass_, sister, QDate(2023, 1, 5));
    const QString sister_bill = bill_of(sister, klass_);

    struct Case
    {
        const char *name;
        QString month;
        QString discount;
        QString reason;
        QString message;
    };
    // The refusals run before the first accepted discount, so the bill still has to show 0 after
    // them. In the case over a bill, 1.000.000 would fit the first bill of 1.500.000 but not the
    // second of 900.001; the request is checked against both before either is written.
    for (const Case &refused : std::vector<Case>{
             {"no reason", MAY, u"10%"_s, u"  "_s, u"Vui lòng nhập lý do giảm trừ."_s},
             {"month", u"05/2024"_s, u"10%"_s, u"Anh em"_s, u"Tháng không hợp lệ."_s},
             {"discount", MAY, u"10 phần trăm"_s, u"Anh em"_s,
              u"Giảm trừ không hợp lệ: nhập số tiền hoặc phần trăm (ví dụ 10%)."_s},
             // More than the smaller bill: nothing is written for either.
             {"over a bill", MAY, u"1.000.000"_s, u"Anh em"_s,
              u"Giảm trừ phải từ 0 đến số tiền học phí."_s},
             {"no bills", u"2024-02"_s, u"10%"_s, u"Anh em"_s,
              u"Học sinh không có phiếu học phí nào còn mở trong tháng 02/2024."_s},
         }) {
        SCOPED_TRACE(refused.name);
        EXPECT_EQ(service_
                      ->discount_student_month(student_, refused.month, refused.discount,
                                               refused.reason, staff_)
                      .message,
                  refused.message);
    }
    EXPECT_EQ(bills_->find_by_id(first_bill)->get(u"discount"_s).as_int64(), 0);

    const Result done =
        service_->discount_student_month(student_, MAY, u"10%"_s, u"Anh em"_s, staff_);
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(done.message, u"Đã giảm trừ 2 phiếu học phí của Nguyễn Văn An tháng 05/2024."_s);
    // Each bill's own tenth, to the nearest đồng; the sister's bill is hers alone.
    EXPECT_EQ(bills_->find_by_id(first_bill)->get(u"discount"_s).as_int64(), FEE / 10);
    EXPECT_EQ(bills_->find_by_id(second_bill)->get(u"discount"_s).as_int64(), 90'000);
    EXPECT_EQ(bills_->find_by_id(second_bill)->text(u"discount_reason"_s), u"Anh em"_s);
    EXPECT_EQ(bills_->find_by_id(sister_bill)->get(u"discount"_s).as_int64(), 0);
    // The audit trail describes the discount bill by bill in the same words as a single change,
    // and the second class's bill comes last.
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Sửa phiếu học phí Nguyễn Văn An lớp TA2 tháng 05/2024"_s);

    // Once one bill is paid, the month's discount is refused for all.
    ASSERT_TRUE(service_->collect(receipt({{second_bill, 100'000}}), admin_).ok);
    EXPECT_EQ(service_->discount_student_month(student_, MAY, u"0"_s, u"Sửa lại"_s, admin_).message,
              u"Phiếu học phí lớp TA2 tháng 05/2024 đã thu tiền, không thể giảm trừ."_s);
    EXPECT_EQ(bills_->find_by_id(first_bill)->get(u"discount"_s).as_int64(), FEE / 10);
}

TEST_F(TuitionServiceTest, CancellingABillWithNothingPaid)
{
    const QString bill = bill_of(student_, klass_);
    ASSERT_TRUE(service_->cancel_bill(bill, staff_).ok);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Hủy phiếu học phí Nguyễn Văn An lớp TA1 tháng 05/2024"_s);
    EXPECT_EQ(service_->cancel_bill(bill, admin_).message, u"Phiếu học phí đã bị hủy."_s);
    // A cancelled bill stays in the month's list with its own state but owes nothing, so the total
    // left is 0. It also keeps its place for the student, class and month, which is why making the
    // month again does not replace it.
    const auto month = service_->get_month(MAY, {}, admin_);
    EXPECT_EQ(month.value->bills.front().state, u"Đã hủy"_s);
    EXPECT_EQ(month.value->left, 0);
    // Making the month again leaves the cancelled bill as it is.
    EXPECT_EQ(*service_->make_month_bills(MAY, {}, admin_).value, 0);
}

// Covers the two things that stop a change: a screen showing an outdated bill, and a receipt of
// the bill that another installation has not finished. The first is found by the revision, the
// second by the unconfirmed receipt and its age on the server's clock.
TEST_F(TuitionServiceTest, ABillChangesOnlyAsTheScreenSawItAndNotWhileBeingCollected)
{
    using Change = TuitionService::BillChange;
    const QString stale = u"Phiếu học phí vừa được thay đổi ở máy khác. Vui lòng tải lại trước "
                          u"khi sửa."_s;
    const QString bill = bill_of(student_, klass_);
    // The revision is read before the first change, which moves it on. The same value then stands
    // for a second screen that was opened earlier. A change sent without a revision, as further
    // down, skips this comparison with the screen.
    const std::int64_t seen = TuitionService::bill_revision(*bills_->find_by_id(bill));
    ASSERT_TRUE(
        service_->update_bill(bill, Change{FEE, 100'000, u"Anh em"_s, {}, seen}, admin_).ok);
    // A second screen still showing the bill as it was before that change.
    EXPECT_EQ(service_->update_bill(bill, Change{FEE, 0, {}, u"Ghi chú"_s, seen}, admin_).message,
              stale);
    EXPECT_EQ(service_->cancel_bill(bill, admin_, seen).message, stale);
    EXPECT_EQ(bills_->find_by_id(bill)->get(u"discount"_s).as_int64(), 100'000);

    // Another installation has written its receipt and not yet confirmed it.
    receipts_->insert(models::build_receipt_doc(center_, models::receipt_number(1),
                                                receipt({{bill, 200'000}}), accountant_.id,
                                                fixed_now()));
    const QString collecting = u"Phiếu học phí đang được thu ở máy khác. Vui lòng thử lại sau."_s;
    {
        ServerClockScope minute_later([] { return ServiceTest::fixed_now().addSecs(60); });
        EXPECT_EQ(service_->update_bill(bill, Change{FEE, 0, {}, {}}, admin_).message, collecting);
        EXPECT_EQ(service_->cancel_bill(bill, admin_).message, collecting);
        // One minute after the receipt, money and status are held, but a change of the note alone
        // goes through: amount, discount and reason are repeated as stored, so what the other
        // installation is about to confirm still agrees with the bill.
        EXPECT_TRUE(
            service_->update_bill(bill, Change{FEE, 100'000, u"Anh em"_s, u"Gọi lại"_s}, admin_)
                .ok);
    }
    // Ten minutes on, that installation is taken for stopped.
    ServerClockScope later([] { return ServiceTest::fixed_now().addSecs(11 * 60); });
    EXPECT_TRUE(service_->update_bill(bill, Change{FEE, 0, {}, {}}, admin_).ok);
}

// One kind of user and what it may do. With same_center false the actor is placed in the other
// center but keeps the rights of its role, which separates "may not" from "not yours".
struct AccessCase
{
    const char *name;
    std::optional<UserRole> role;
    QStringList permissions;
    bool same_center;
    bool uses; // makes bills, collects, reads
    bool voids;
};

class TuitionAccessTest : public TuitionServiceTest,
                          public ::testing::WithParamInterface<AccessCase>
{
};

// The actor carries the admin's user id with the role, center and keys of the case, so differences
// in the answers come from those. The bill has 1.500.000 and 100.000 is taken first, so the second
// 100.000 cannot fail for its amount.
TEST_P(TuitionAccessTest, RightsFollowRoleAndKey)
{
    const AccessCase &c = GetParam();
    const QString bill = bill_of(student_, klass_);
    const QString receipt_id = service_->collect(receipt({{bill, 100'000}}), admin_).value->id;
    const Actor actor{admin_.id, u"Ai đó"_s, c.role, c.same_center ? center_ : other_center_,
                      c.permissions};
    // Two different refusals are expected. Whoever lacks the right is told so, whatever the
    // center; whoever has it but belongs elsewhere is told that the bill was not found.
    const QString refusal =
        c.same_center || !c.uses ? TuitionService::NO_RIGHT : u"Không tìm thấy phiếu học phí."_s;

    // An admin of the other center succeeds here, and in the month and debts below, because those
    // act on the actor's own center. Only the calls that name this center's bill or receipt fail
    // for that actor.
    const auto made = service_->make_month_bills(u"2024-06"_s, {}, actor);
    EXPECT_EQ(made.ok, c.uses) << made.message.toStdString();
    const auto collected = service_->collect(receipt({{bill, 100'000}}), actor);
    EXPECT_EQ(collected.ok, c.uses && c.same_center) << collected.message.toStdString();
    if (!collected.ok) {
        EXPECT_EQ(collected.message, refusal);
    }
    EXPECT_EQ(service_->get_month(MAY, {}, actor).ok, c.uses);
    EXPECT_EQ(service_->get_debts({}, actor).ok, c.uses);
    const Result voided = service_->void_receipt(receipt_id, u"Lý do"_s, actor);
    EXPECT_EQ(voided.ok, c.voids && c.same_center) << voided.message.toStdString();
}

// The last three columns are same center, may use tuition, may void. The super admin has neither
// right, so a role that is higher elsewhere gives nothing here, and staff need exactly the tuition
// key: holding another key is not enough.
INSTANTIATE_TEST_SUITE_P(
    Roles, TuitionAccessTest,
    ::testing::Values(
        AccessCase{"CenterAdmin", UserRole::CENTER_ADMIN, {}, true, true, true},
        AccessCase{"Accountant", UserRole::ACCOUNTANT, {}, true, true, true},
        AccessCase{"StaffWithKey", UserRole::STAFF, {u"tuition"_s}, true, true, false},
        AccessCase{"StaffWithoutKey", UserRole::STAFF, {u"students"_s}, true, false, false},
        AccessCase{"Teacher", UserRole::TEACHER, {}, true, false, false},
        AccessCase{"SuperAdmin", UserRole::SUPER_ADMIN, {}, true, false, false},
        AccessCase{"OtherCenterAdmin", UserRole::CENTER_ADMIN, {}, false, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The first student owes 500.000 of April and all of May, 2.000.000 together. The second joined on
// 1 May and has paid that month, so he is no debtor. Making June for the first student makes it
// for him as well, and his open June bill must not list him either.
TEST_F(TuitionServiceTest, DebtsListWhatIsLeftUpToThisMonth)
{
    const QString second = add_class(u"TA2"_s, 800'000);
    const QString binh = insert_student(center_, 2, u"Trần Bình"_s);
    insert_enrollment(center_, second, binh, QDate(2024, 5, 1));
    const QString april = bill_of(student_, klass_, u"2024-04"_s);
    bill_of(student_, klass_);
    bill_of(student_, klass_, u"2024-06"_s); // a month ahead: not owed yet
    ASSERT_TRUE(service_->collect(receipt({{april, 1'000'000}}), admin_).ok);
    const QString paid_up = bill_of(binh, second);
    ASSERT_TRUE(service_->collect(receipt({{paid_up, 800'000}}, binh), admin_).ok);

    store::CommandCounter::reset();
    const auto debts = service_->get_debts({}, admin_);
    EXPECT_LE(store::CommandCounter::count(), 4u);
    ASSERT_EQ(debts.value->size(), 1u);
    EXPECT_EQ(debts.value->front().student.text(u"code"_s), u"HS00001"_s);
    EXPECT_EQ(debts.value->front().months, (QStringList{u"2024-04"_s, MAY}));
    EXPECT_EQ(debts.value->front().total, 500'000 + FEE);
    // Limited to the second class, where the first student is not enrolled. The one bill up to
    // this month there is paid, so the list is empty although the center as a whole has a debtor.
    EXPECT_TRUE(service_->get_debts(second, admin_).value->empty());

    // The dashboard reads the same sources.
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center_));
    // Collected is 1.000.000 + 800.000. Pending leaves out June just as the debts do, so the page
    // and the list show the same 2.000.000.
    EXPECT_EQ(overview.get(u"tuition_collected"_s).as_int64(), 1'800'000);
    EXPECT_EQ(overview.get(u"tuition_pending"_s).as_int64(), 500'000 + FEE);
    const store::Document status = DashboardService()
                                       .get_chart_data(role_actor(UserRole::CENTER_ADMIN, center_))
                                       .get(u"tuition_status"_s)
                                       .as_document();
    EXPECT_EQ(status.get(u"collected"_s).as_int64(), 1'800'000);
    EXPECT_EQ(status.get(u"pending"_s).as_int64(), 500'000 + FEE);
}

// Numbers written by another tool, one with a line break after it: the next number follows the
// greatest real one as a number, and the month lists them in that order.
TEST_F(TuitionServiceTest, ReceiptNumbersGoOnPastPT999999AsNumbers)
{
    const QString bill = bill_of(student_, klass_);
    // Writes receipts past the service, which would choose the number itself, and sets them valid
    // so that they count. The amounts are tiny: five of 1 đồng and later two of 100 stay far below
    // the fee.
    const auto stored = [&](const QString &number, std::int64_t amount, const QDateTime &at) {
        store::Document doc = models::build_receipt_doc(center_, number, receipt({{bill, amount}}),
                                                        accountant_.id, at);
        doc.set(u"status"_s, models::RECEIPT_VALID);
        get_database().collection(u"receipts"_s).insert_one(doc);
    };
    stored(u"PT999998"_s, 1, fixed_now());
    stored(u"PT999999"_s, 1, fixed_now());
    // Not numbers: out of the month, so the list below holds only real ones.
    for (const QString &odd : {u"PT1000005\n"_s, u"PT1000006 "_s, u"PT01000007"_s})
        stored(odd, 1, fixed_now().addMonths(-1));

    // As text PT1000000 sorts before PT999999, because 1 comes before 9. Taking the greatest text
    // as the highest would offer PT1000000 a second time, so the second round is the one that
    // shows the comparison is by value.
    for (const QString &expected : {u"PT1000000"_s, u"PT1000001"_s}) {
        const auto result = service_->collect(receipt({{bill, 100}}), admin_);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.value->number, expected);
    }
    QStringList listed;
    const auto receipts = service_->get_month_receipts(MAY, admin_);
    for (const ReceiptRecord &record : *receipts.value)
        listed << record.number;
    EXPECT_EQ(listed, (QStringList{u"PT999998"_s, u"PT999999"_s, u"PT1000000"_s, u"PT1000001"_s}));
}

// "This month" is the server's, in the center's time zone: a computer whose clock or zone is off
// neither owes a month ahead nor moves a receipt of 00:30 on the 1st into the month before.
TEST_F(TuitionServiceTest, TheCurrentMonthIsTheServersInTheCentersZone)
{
    const QString may = bill_of(student_, klass_);
    bill_of(student_, klass_, u"2024-06"_s);
    // 00:30 on 1 June in Hà Nội is still 31 May in UTC. Void: it only has to be listed.
    get_database()
        .collection(u"receipts"_s)
        .insert_one(models::build_receipt_doc(center_, u"PT000001"_s, receipt({{may, 1}}),
                                              admin_.id, local(QDate(2024, 6, 1), 0, 30)));
    // The computer's clock is moved by whole days. At 31 days ahead its own month is no longer
    // May, and the June bill would be owed too if that clock decided; a year behind, even the May
    // bill would lie in the future.
    const struct
    {
        const char *name;
        qint64 computer_off_by_days;
    } cases[] = {{"computer right", 0}, {"computer a month ahead", 31}, {"a year behind", -365}};
    // 23:30 on 31 May at the server, in Hà Nội: the debts are up to May.
    ServerClockScope server([] { return local(QDate(2024, 5, 31), 23, 30); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock::set_clock_for_tests([&] { return fixed_now().addDays(c.computer_off_by_days); });
        const auto debts = service_->get_debts({}, admin_);
        ASSERT_EQ(debts.value->size(), 1u);
        EXPECT_EQ(debts.value->front().months, (QStringList{MAY}));
        EXPECT_EQ(debts.value->front().total, FEE);
        const store::Document overview =
            DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center_));
        EXPECT_EQ(overview.get(u"tuition_pending"_s).as_int64(), FEE);
        EXPECT_EQ(overview.get(u"tuition_collected"_s).as_int64(), 0);
    }
    // Puts the fixture's clock back, because the last function installed refers to a case of this
    // test and must not be read after it ends.
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
    // The receipt of 00:30 on 1 June is 17:30 on 31 May in UTC. It belongs to the list of June and
    // not to May's, so the bounds of a month have to be taken in the center's zone.
    EXPECT_TRUE(service_->get_month_receipts(MAY, admin_).value->empty());
    EXPECT_EQ(service_->get_month_receipts(u"2024-06"_s, admin_).value->size(), 1u);
}

// A bill or a receipt line whose money is no whole amount in range counts in no total and no
// state; the pages that met one say so.
TEST_F(TuitionServiceTest, MoneyThatIsNoWholeAmountMovesNoTotal)
{
    const QString good = bill_of(student_, klass_);
    ASSERT_TRUE(service_->collect(receipt({{good, 500'000}}), admin_).ok);
    const QString skipped = u"1 bản ghi có số tiền không hợp lệ đã được bỏ qua."_s;
    store::Collection bills = get_database().collection(u"tuition_bills"_s);
    store::Collection receipts = get_database().collection(u"receipts"_s);
    // Checks that one damaged record changes no figure on four pages: month, debts, dashboard and
    // report. The expected message counts exactly one skipped record, so a single bad one may
    // exist at a time. An ASSERT in here leaves the lambda and not the test.
    const auto expect_only_the_good_bill = [&](const char *where) {
        SCOPED_TRACE(where);
        const auto month = service_->get_month(MAY, {}, admin_);
        ASSERT_TRUE(month.ok);
        EXPECT_EQ(month.value->bills.size(), 1u);
        EXPECT_EQ(month.value->amount, FEE);
        EXPECT_EQ(month.value->paid, 500'000);
        EXPECT_EQ(month.value->left, FEE - 500'000);
        EXPECT_EQ(month.message, skipped);
        const auto debts = service_->get_debts({}, admin_);
        ASSERT_EQ(debts.value->size(), 1u);
        EXPECT_EQ(debts.value->front().total, FEE - 500'000);
        const store::Document overview =
            DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center_));
        EXPECT_EQ(overview.get(u"tuition_pending"_s).as_int64(), FEE - 500'000);
        EXPECT_EQ(overview.get(u"tuition_collected"_s).as_int64(), 500'000);
        EXPECT_EQ(overview.text(u"skipped_money"_s), skipped);
        EXPECT_EQ(ReportService().build({2024, 5}, admin_).message, skipped);
    };
    for (const BadMoney &bad : BAD_MONEY) {
        SCOPED_TRACE(bad.name);
        for (const QString &field : {u"amount"_s, u"discount"_s}) {
            // Gives each bad bill a class of its own. The code comes from the length of the
            // field's name: "amount" makes X6 and "discount" makes X8, the two codes that are
            // deleted at the end of the round so the next bad value can use them again.
            store::Document bill = models::build_tuition_bill_doc(
                center_, student_, add_class(u"X%1"_s.arg(field.size()), FEE), MAY, FEE);
            put_money(bill, field, bad.value);
            const store::ObjectId id = bills.insert_one(bill);
            expect_only_the_good_bill("bill");
            bills.delete_one(id);
        }
        // A valid receipt whose line or total is no money: the bill keeps what it was paid.
        store::Document paying = models::build_receipt_doc(
            center_, u"PT000900"_s, receipt({{good, 1}}), admin_.id, fixed_now());
        paying.set(u"status"_s, models::RECEIPT_VALID);
        store::Document line = paying.get(u"lines"_s).as_array().at(0).as_document();
        put_money(line, u"amount"_s, bad.value);
        paying.set(u"lines"_s, store::Array{line});
        put_money(paying, u"total"_s, bad.value);
        const store::ObjectId id = receipts.insert_one(paying);
        expect_only_the_good_bill("receipt");
        // The damaged receipt is left out of the sums but not out of the list: the good one and
        // this one are both shown, so someone can find it.
        EXPECT_EQ(service_->get_month_receipts(MAY, admin_).value->size(), 2u);
        receipts.delete_one(id);
        ClassRepository().collection().delete_many({{u"code"_s, u"X6"_s}});
        ClassRepository().collection().delete_many({{u"code"_s, u"X8"_s}});
    }
}

// A discount above the amount counts as the amount everywhere; a receipt line counts only for
// a bill of its own center; a bill naming another center's student shows nothing of them.
TEST_F(TuitionServiceTest, StrayRecordsCountNowhere)
{
    const QString owed = bill_of(student_, klass_);
    store::Collection bills = get_database().collection(u"tuition_bills"_s);
    // A bill of 1.000.000 with a discount of 1.500.000, written directly because the service
    // refuses it. It must end at nothing left and state paid, not at −500.000, which would hide
    // part of another bill's debt in the totals.
    store::Document over =
        models::build_tuition_bill_doc(center_, student_, add_class(u"TA9"_s, FEE), MAY, 1'000'000);
    over.set(u"discount"_s, std::int64_t{1'500'000});
    const QString over_id = bills.insert_one(over).to_hex();
    const QString elsewhere = insert_student(other_center_, 7, u"Người Nơi Khác"_s);
    bills.insert_one(
        models::build_tuition_bill_doc(center_, elsewhere, add_class(u"TA8"_s, FEE), MAY, 700'000));
    // Lines for a bill that does not exist and, from another center's receipt, for this one's.
    const auto stray = [&](const QString &center, const QString &number, const QString &bill) {
        store::Document doc =
            models::build_receipt_doc(center, number, receipt({{owed, 1}}), admin_.id, fixed_now());
        doc.set(u"status"_s, models::RECEIPT_VALID);
        doc.set(u"lines"_s, store::Array{store::Document{{u"bill_id"_s, models::to_object_id(bill)},
                                                         {u"amount"_s, std::int64_t{300'000}}}});
        get_database().collection(u"receipts"_s).insert_one(doc);
    };
    stray(center_, u"PT000800"_s, models::new_id().to_hex());
    stray(other_center_, u"PT000801"_s, owed);

    EXPECT_EQ(paid(owed), 0);
    const auto month = service_->get_month(MAY, {}, admin_);
    EXPECT_EQ(month.value->paid, 0);
    // The discount is cut to the bill's amount, 1.000.000, before it is added up.
    EXPECT_EQ(month.value->discount, 1'000'000);
    for (const BillRow &row : month.value->bills)
        if (id_text(row.bill.get(u"_id"_s)) == over_id) {
            EXPECT_EQ(row.state, u"Đã thu"_s);
        }
    const auto debts = service_->get_debts({}, admin_);
    ASSERT_EQ(debts.value->size(), 1u);
    EXPECT_EQ(debts.value->front().student.text(u"full_name"_s), u"Nguyễn Văn An"_s);
    EXPECT_EQ(debts.value->front().total, FEE);
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center_));
    // The dashboard adds up the center's bills and so includes the 700.000 of the bill naming the
    // other center's student, while the list of debts, which has to show a student, leaves that
    // bill out. The two figures differ here on purpose of this record.
    EXPECT_EQ(overview.get(u"tuition_pending"_s).as_int64(), FEE + 700'000);
    // The line paying no bill of the center is no tuition collected either.
    EXPECT_EQ(overview.get(u"tuition_collected"_s).as_int64(), 0);
}

TEST_F(TuitionServiceTest, WorkbooksHoldNumbersAndDates)
{
    bill_of(student_, klass_);
    const QString path = base_dir_.filePath(u"cong_no.xlsx"_s);
    ASSERT_EQ(*service_->export_debts({}, path, admin_).value, 1);
    const QString bills_path = base_dir_.filePath(u"hoc_phi.xlsx"_s);
    ASSERT_EQ(*service_->export_month(MAY, {}, bills_path, admin_).value, 1);
    // Reads the sheet's XML straight from the file, so the test sees how a cell is stored and not
    // how a program would display it.
    const auto sheet = [](const QString &file) {
        return workbook_part(file, u"xl/worksheets/sheet1.xml"_s);
    };
    // Money as a number cell; the due day as a date serial (10/05/2024 is 45422).
    EXPECT_TRUE(sheet(path).contains(u"<v>1500000</v>"_s));
    const QString bills_sheet = sheet(bills_path);
    EXPECT_TRUE(bills_sheet.contains(u"<v>1500000</v>"_s));
    // Spreadsheets count dates in days: 1 January 2024 is 45292, and 10 May is 130 days later,
    // 45422. Had the day been written as text, this number would not be in the cell.
    EXPECT_TRUE(bills_sheet.contains(u"<v>45422</v>"_s));
}

// The sister is added after April was made and joins only the making of May, so she owes one
// month. The first student owes three bills in two months, which gives the grouped text with two
// classes under May.
TEST_F(TuitionServiceTest, TheDebtsWorkbookNamesTheClassOfEachOwedMonthAndTotalsThem)
{
    bill_of(student_, klass_, u"2024-04"_s);
    const QString second = add_class(u"TA2"_s, 900'000);
    insert_enrollment(center_, second, student_, QDate(2024, 5, 1));
    bill_of(student_, klass_);
    bill_of(student_, second);
    const QString sister = insert_student(center_, 2, u"Nguyễn Thị Bình"_s);
    insert_enrollment(center_, second, sister, QDate(2023, 1, 5));
    bill_of(sister, second);
    const QString path = base_dir_.filePath(u"CongNo.xlsx"_s);
    ASSERT_EQ(*service_->export_debts({}, path, admin_).value, 2);
    // Texts are looked for in the workbook's shared strings and the total in the sheet itself,
    // because the xlsx format keeps repeated texts in a table of their own and the cells hold just
    // an index.
    const QString strings = workbook_part(path, u"xl/sharedStrings.xml"_s);
    for (const QString &text : {u"04/2024 (TA1), 05/2024 (TA1, TA2)"_s, u"05/2024 (TA2)"_s,
                                u"Tổng cộng"_s, u"2 học sinh"_s})
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();
    // 1.500.000 × 2 + 900.000 for An, 900.000 for Bình.
    EXPECT_TRUE(workbook_part(path, u"xl/worksheets/sheet1.xml"_s).contains(u"<v>4800000</v>"_s));
}

// The bills hold the ids of student and class, so both services refuse the deletion once a bill
// exists, and the message points to a change of status in its place.
TEST_F(TuitionServiceTest, StudentsAndClassesWithBillsCannotBeDeleted)
{
    bill_of(student_, klass_);
    EXPECT_EQ(StudentService().delete_student(student_, admin_).message,
              u"Học sinh đã có dữ liệu học phí, không thể xóa. Hãy chuyển sang trạng thái "
              u"Đã nghỉ."_s);
    EXPECT_EQ(ClassService().delete_class(klass_, admin_).message,
              u"Lớp đã có dữ liệu học phí, không thể xóa. Hãy chuyển sang trạng thái Đã kết "
              u"thúc."_s);
}

// The other installation writes through a client of its own, at the moment this one has
// checked and is about to write (the clock is read while the receipt is built).
class TwoInstallationsTest : public TuitionServiceTest
{
protected:
    void SetUp() override
    {
        TuitionServiceTest::SetUp();
        // A second client on the same database, so its writes travel over their own connection and
        // are seen by the service as another computer's would be.
        other_.emplace(TestServer::get().uri(database_name_));
    }
    // Both clocks are reset first, since the functions installed may refer to locals of a test
    // that has already ended. The second client is closed before the base fixture is taken down.
    void TearDown() override
    {
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        set_server_clock_for_tests({});
        other_.reset();
        TuitionServiceTest::TearDown();
    }
    store::Collection other_collection(const QString &name) const
    {
        return other_->database(database_name_).collection(name);
    }
    // The other installation's whole collection of one bill: the next number, then valid.
    void other_collects(const QString &bill, std::int64_t amount) const
    {
        // Takes the next number and writes the receipt valid at once, so the other installation
        // appears to have finished between two steps of this one. The bill's revision is not
        // touched; a test that needs it raised does so itself.
        const int next = ReceiptRepository().max_number(center_) + 1;
        store::Document doc =
            models::build_receipt_doc(center_, models::receipt_number(next),
                                      receipt({{bill, amount}}), accountant_.id, fixed_now());
        doc.set(u"status"_s, models::RECEIPT_VALID);
        other_collection(u"receipts"_s).insert_one(doc);
    }
    // The other installation's change to a bill, written as its service writes it: the fields,
    // and the revision moved on.
    void other_changes(const QString &bill, store::Document fields) const
    {
        // Reads the current revision and stores it one higher together with the fields. Without
        // that step a service comparing revisions could not notice the change. The parameter is
        // taken by value because it is extended here.
        fields.set(TuitionBillRepository::REVISION,
                   TuitionService::bill_revision(*TuitionBillRepository().find_by_id(bill)) + 1);
        other_collection(u"tuition_bills"_s)
            .update_many({{u"_id"_s, models::to_object_id(bill)}}, {{u"$set"_s, fields}});
    }
    // The clock that runs the action once, the first time it is read.
    static std::function<QDateTime()> acting_once(std::function<void()> action)
    {
        // The flag lives in the mutable lambda and is set before the action runs. The action may
        // read the clock itself, and with the flag set afterwards it would be started again from
        // inside itself. Later reads just return the fixed time.
        return [action, done = false]() mutable {
            if (!done) {
                done = true;
                action();
            }
            return ServiceTest::fixed_now();
        };
    }
    // A collection reads the server's time after its checks, just before it writes the receipt.
    static void before_next_receipt(std::function<void()> action)
    {
        // This is the gap in which a collection can be overtaken: the bill has been read and
        // judged payable, and nothing is written yet. A test that uses it clears the server clock
        // after the call, as the action refers to the round's locals.
        set_server_clock_for_tests(acting_once(std::move(action)));
    }

    std::optional<store::Client> other_;
};

// Both installations take the whole remainder of one bill. In round 3, 300.000 is paid and
// 1.200.000 left; the other collects it inside the gap, and this one, having seen the same
// remainder, must write, notice and give way. Without that the bill would hold 2.700.000.
TEST_F(TwoInstallationsTest, CollectingTheSameBillAtOnceNeverTakesMoreThanWasLeft)
{
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        const QString bill =
            bill_of(student_, klass_, u"2024-%1"_s.arg(round, 2, 10, QLatin1Char('0')));
        const std::int64_t left = FEE - 100'000 * round;
        ASSERT_TRUE(service_->collect(receipt({{bill, 100'000 * round}}), admin_).ok);
        before_next_receipt([&] { other_collects(bill, left); });
        const auto mine = service_->collect(receipt({{bill, left}}), admin_);
        set_server_clock_for_tests({});
        EXPECT_FALSE(mine.ok);
        EXPECT_TRUE(mine.message.startsWith(u"Máy khác vừa thu học phí lớp TA1 tháng "_s))
            << mine.message.toStdString();
        EXPECT_EQ(paid(bill), FEE);
    }
    // Thirty receipts: ten first payments, ten of the other installation's, ten given way.
    const std::vector<store::Document> all = stored_receipts();
    ASSERT_EQ(all.size(), 30u);
    int voided = 0;
    // Each round uses three numbers in a row: the first payment, the other's receipt and the one
    // given way. A voided receipt keeps its number with a reason and a time, so the series 1 to 30
    // has no hole.
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].text(u"number"_s), models::receipt_number(int(i) + 1));
        if (all[i].text(u"status"_s) == models::RECEIPT_VOID) {
            ++voided;
            EXPECT_TRUE(all[i].text(u"void_reason"_s).startsWith(u"Thu trùng lúc ở máy khác"_s));
            EXPECT_FALSE(all[i].get(u"voided_at"_s).is_null());
        }
    }
    EXPECT_EQ(voided, 10);
}

// The bill changes after it was read for collection. In odd rounds its amount drops to 750.000, so
// a receipt for 1.500.000 has to be voided again. In even rounds the revision moves too, but just
// for a note, and the collection must stand.
TEST_F(TwoInstallationsTest, ABillChangedWhileItIsCollectedIsNotPaidAtItsOldAmount)
{
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        const QString month = u"2023-%1"_s.arg(round, 2, 10, QLatin1Char('0'));
        const QString bill = bill_of(student_, klass_, month);
        // Between this installation's reading of the bill and its receipt, the other lowers
        // the amount, or (every other round) only writes a note.
        const bool money = round % 2 == 1;
        before_next_receipt([&] {
            other_changes(bill, money ? store::Document{{u"amount"_s, FEE / 2}}
                                      : store::Document{{u"note"_s, u"Đã gọi phụ huynh"_s}});
        });
        const auto mine = service_->collect(receipt({{bill, FEE}}), admin_);
        set_server_clock_for_tests({});
        if (money) {
            EXPECT_FALSE(mine.ok);
            // Compares the first sentence and cuts the message at the words that begin the next
            // one, which speaks of the receipt.
            EXPECT_EQ(mine.message.left(mine.message.indexOf(u" Phiếu thu"_s)),
                      u"Phiếu học phí lớp TA1 tháng %1 vừa được thay đổi ở máy khác."_s.arg(
                          models::month_label(month)));
            EXPECT_EQ(paid(bill), 0);
            // The last receipt by number is the one this installation wrote and then withdrew; the
            // change was found after the receipt had been written, so it stays on record as void
            // with its cause.
            EXPECT_TRUE(stored_receipts().back().text(u"void_reason"_s).contains(u"máy khác"_s));
        } else {
            EXPECT_TRUE(mine.ok) << mine.message.toStdString();
            EXPECT_EQ(paid(bill), FEE);
        }
    }
}

// The reverse race: a change or a cancellation is overtaken by a collection. No revision is handed
// in by the caller, so the service has to tie its write to the revision it read during its own
// checks; otherwise a paid bill would get a discount or be cancelled.
TEST_F(TwoInstallationsTest, ABillIsNotChangedOverACollectionThatCameFirst)
{
    using Change = TuitionService::BillChange;
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        const QString bill =
            bill_of(student_, klass_, u"2023-%1"_s.arg(round, 2, 10, QLatin1Char('0')));
        // The other installation collects the bill between this one's checks and its write
        // (the write stamps the bill with this computer's clock).
        clock::set_clock_for_tests(acting_once([&] {
            other_collects(bill, FEE);
            // other_collects writes the receipt only, so the bill's revision is raised here as the
            // second part of a collection. This is the trace by which the overtaken write can tell
            // that the bill is no longer the one it checked.
            other_collection(u"tuition_bills"_s)
                .update_many({{u"_id"_s, models::to_object_id(bill)}},
                             {{u"$inc"_s, store::Document{{TuitionBillRepository::REVISION,
                                                           std::int64_t(1)}}}});
        }));
        const Result mine = round % 2 == 1
                                ? service_->update_bill(bill, Change{FEE, 500'000, {}, {}}, admin_)
                                : service_->cancel_bill(bill, admin_);
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        EXPECT_EQ(mine.message, u"Phiếu học phí vừa được thay đổi ở máy khác. Vui lòng tải lại "
                                u"trước khi sửa."_s);
        const store::Document stored = *bills_->find_by_id(bill);
        EXPECT_EQ(stored.get(u"discount"_s).as_int64(), 0);
        EXPECT_EQ(stored.text(u"status"_s), models::BILL_OPEN);
        EXPECT_EQ(paid(bill), FEE);
    }
}

// Both installations find the same next number. In round 1 the other takes PT000001 inside the gap
// and this one has to move on to PT000002, so its number in round n is 2n. The bills differ, so
// both receipts stay valid, and the final count of twenty shows neither a repeat nor a gap.
TEST_F(TwoInstallationsTest, ReceiptNumbersAreNeverGivenTwiceNorSkipped)
{
    const QString second = add_class(u"TA2"_s, FEE);
    insert_enrollment(center_, second, student_, QDate(2023, 1, 5));
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        const QString month = u"2023-%1"_s.arg(round, 2, 10, QLatin1Char('0'));
        const QString mine = bill_of(student_, klass_, month);
        const QString theirs = bill_of(student_, second, month);
        // The other installation takes the number this one has just read as next.
        before_next_receipt([&] { other_collects(theirs, FEE); });
        const auto result = service_->collect(receipt({{mine, FEE}}), admin_);
        set_server_clock_for_tests({});
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.value->number, models::receipt_number(2 * round));
    }
    const std::vector<store::Document> all = stored_receipts();
    ASSERT_EQ(all.size(), 20u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].text(u"number"_s), models::receipt_number(int(i) + 1));
        EXPECT_EQ(all[i].text(u"status"_s), models::RECEIPT_VALID);
    }
}

// Six students are enrolled, and three of their bills appear between this installation's reading
// and its bulk write. The three that collide must not make the call fail, and the other three must
// still be written.
TEST_F(TwoInstallationsTest, MakingTheSameMonthAtOnceGivesOneBillPerEnrollment)
{
    QStringList students{student_};
    for (int i = 2; i <= 6; ++i) {
        students << insert_student(center_, i, u"Học sinh %1"_s.arg(i));
        insert_enrollment(center_, klass_, students.last(), QDate(2023, 1, 5));
    }
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        const QString month = u"2023-%1"_s.arg(round, 2, 10, QLatin1Char('0'));
        // The other installation writes the bills of the first three students meanwhile.
        // Bills are stamped with this computer's clock, read just before they are written.
        clock::set_clock_for_tests(acting_once([&] {
            std::vector<store::Document> theirs;
            for (int i = 0; i < 3; ++i)
                theirs.push_back(
                    models::build_tuition_bill_doc(center_, students[i], klass_, month, FEE));
            other_collection(u"tuition_bills"_s).insert_many(theirs);
        }));
        const auto made = service_->make_month_bills(month, {}, admin_);
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        ASSERT_TRUE(made.ok) << made.message.toStdString();
        // The value counts what this installation wrote itself, 3 and not 6, and the message says
        // the same. The count in the database below is the six bills of the month, one for each
        // student.
        EXPECT_EQ(*made.value, 3);
        EXPECT_EQ(made.message,
                  u"Đã lập 3 phiếu học phí tháng %1."_s.arg(models::month_label(month)));
        EXPECT_EQ(bills_->count({{u"month"_s, month}}), 6);
    }
}

// Stops a collection at three points and then looks at what is stored. An unconfirmed receipt is
// kept with the status void and becomes valid by the confirmation, so a process that stops in
// between leaves a receipt that counts for nothing.
TEST_F(TwoInstallationsTest, AnInstallationStoppingBetweenWritesLeavesNoHalfReceipt)
{
    const QString bill = bill_of(student_, klass_);
    const auto lost = [] {
        return store::DatabaseError(store::DatabaseError::Kind::connection, u"connection lost"_s);
    };
    // The connection lost before the receipt is written (reading the server's time)...
    set_server_clock_for_tests([&]() -> QDateTime { throw lost(); });
    EXPECT_THROW(service_->collect(receipt({{bill, 400'000}}), admin_), store::DatabaseError);
    set_server_clock_for_tests({});
    // ...after it was confirmed (the audit record, stamped with this computer's clock, is lost
    // and logged; the receipt stands)...
    {
        // The server's clock needs its own function here, as the computer's clock throws. Just the
        // audit record's stamp then fails, after the payment is confirmed, and the collection is
        // still reported as done.
        ServerClockScope server(&ServiceTest::fixed_now);
        clock::set_clock_for_tests([&]() -> QDateTime { throw lost(); });
        EXPECT_TRUE(service_->collect(receipt({{bill, 400'000}}), admin_).ok);
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
    }
    // ...and between the two writes: the other installation's receipt stays as written.
    const int next = ReceiptRepository().max_number(center_) + 1;
    other_collection(u"receipts"_s)
        .insert_one(models::build_receipt_doc(center_, models::receipt_number(next),
                                              receipt({{bill, 400'000}}), accountant_.id,
                                              fixed_now()));

    std::int64_t valid = 0;
    // Two receipts are left: the confirmed one and the unfinished one. Both have their line, total
    // and number, so the list can show either, and the status decides alone that 400.000 is paid
    // and not 800.000.
    for (const store::Document &stored : stored_receipts()) {
        // Whole: every line and its total; valid, or void.
        const QList<ReceiptLine> lines = models::receipt_lines(stored.get(u"lines"_s));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(stored.get(u"total"_s).as_int64(), 400'000);
        EXPECT_TRUE(models::receipt_number_value(stored.text(u"number"_s)).has_value());
        const QString status = stored.text(u"status"_s);
        EXPECT_TRUE(status == models::RECEIPT_VALID || status == models::RECEIPT_VOID);
        if (status == models::RECEIPT_VALID)
            valid += 400'000;
    }
    EXPECT_EQ(stored_receipts().size(), 2u);
    EXPECT_EQ(valid, 400'000);
    EXPECT_EQ(paid(bill), valid);

    // The unconfirmed receipt holds its amount for a while, then a later collection voids it
    // for good and the bill can be paid in full.
    ServerClockScope later([] { return ServiceTest::fixed_now().addSecs(11 * 60); });
    // 1.500.000 − 400.000 leaves 1.100.000 to pay. While the unfinished receipt held its 400.000,
    // only 700.000 would have been free, so the full remainder is accepted because eleven minutes
    // have passed on the server.
    const auto rest = service_->collect(receipt({{bill, FEE - valid}}), admin_);
    ASSERT_TRUE(rest.ok) << rest.message.toStdString();
    EXPECT_EQ(paid(bill), FEE);
    EXPECT_EQ(
        receipts_->find_one({{u"number"_s, models::receipt_number(next)}})->text(u"void_reason"_s),
        u"Không ghi xong (máy thu mất kết nối)."_s);
}

// This computer's clock far off the server's: the receipt's times, and the ten minutes an
// unconfirmed receipt holds its amount, follow the server.
TEST_F(TwoInstallationsTest, ReceiptTimesFollowTheServersClock)
{
    const QString bill = bill_of(student_, klass_);
    // Three days away from the fixture's time, so a receipt stamped with the default clock by
    // mistake would not match by chance.
    const QDateTime server = fixed_now().addDays(3);
    const auto computer_off_by = [&](qint64 seconds) {
        // Copies its values, because the parameter is gone when this helper returns while the
        // clock function is read long afterwards.
        clock::set_clock_for_tests([=] { return server.addSecs(seconds); });
    };
    // A year ahead, a year behind and sixteen minutes ahead, the last being just more than the
    // time an unconfirmed receipt holds. If the receipt were stamped by one clock and judged by
    // the other, a drift of that size would already make a fresh one look abandoned. Each round
    // voids its receipt, so the bill is whole again for the next.
    for (const qint64 off : {365LL * 86400, -365LL * 86400, 16LL * 60}) {
        SCOPED_TRACE(off);
        computer_off_by(off);
        ServerClockScope at([&] { return server; });
        const auto collected = service_->collect(receipt({{bill, 100'000}}), admin_);
        ASSERT_TRUE(collected.ok) << collected.message.toStdString();
        const store::Document stored = *receipts_->find_by_id(collected.value->id);
        // The expected time goes through the same conversion as the stored one, so both sides have
        // the precision of the database and an exact comparison is possible.
        for (const QString &field : {u"created_at"_s, u"updated_at"_s, u"paid_at"_s})
            EXPECT_EQ(*stored.get(field).as_datetime(), store::DateTime::from_qdatetime(server))
                << field.toStdString();
        ASSERT_TRUE(service_->void_receipt(collected.value->id, u"Thu nhầm"_s, admin_).ok);
        EXPECT_EQ(*receipts_->find_by_id(collected.value->id)->get(u"voided_at"_s).as_datetime(),
                  store::DateTime::from_qdatetime(server));
    }

    // Another installation stopped after writing its receipt for the whole bill.
    const int stopped = ReceiptRepository().max_number(center_) + 1;
    other_collection(u"receipts"_s)
        .insert_one(models::build_receipt_doc(center_, models::receipt_number(stopped),
                                              receipt({{bill, FEE}}), accountant_.id, server));
    // Reads the receipt from the database at each call, as the collections below change it between
    // the checks.
    const auto stopped_one = [&] {
        return *receipts_->find_one({{u"number"_s, models::receipt_number(stopped)}});
    };
    {
        // Nine server minutes later, with this computer's clock a day ahead: it still holds.
        computer_off_by(86400);
        ServerClockScope at([&] { return server.addSecs(9 * 60); });
        EXPECT_FALSE(service_->collect(receipt({{bill, FEE}}), admin_).ok);
        EXPECT_TRUE(stopped_one().get(u"voided_at"_s).is_null());
        EXPECT_EQ(paid(bill), 0);
    }
    {
        // Eleven server minutes later, with this computer's clock a day behind: voided for good.
        computer_off_by(-86400);
        ServerClockScope at([&] { return server.addSecs(11 * 60); });
        ASSERT_TRUE(service_->collect(receipt({{bill, FEE}}), admin_).ok);
        EXPECT_EQ(stopped_one().text(u"void_reason"_s), u"Không ghi xong (máy thu mất kết nối)."_s);
        EXPECT_EQ(*stopped_one().get(u"voided_at"_s).as_datetime(),
                  store::DateTime::from_qdatetime(server.addSecs(11 * 60)));
    }
    EXPECT_EQ(paid(bill), FEE);
}

TEST_F(TuitionServiceTest, NoticesListWhatIsLeftOfTheMonthInFixedRoundTrips)
{
    using Change = TuitionService::BillChange;
    const QString english = add_class(u"TA2"_s, 800'000);
    insert_enrollment(center_, english, student_, QDate(2023, 1, 5));
    const QString binh = insert_student(center_, 2, u"Trần Bình"_s);
    insert_enrollment(center_, klass_, binh, QDate(2023, 1, 5));
    const QString chi = insert_student(center_, 3, u"Lê Chi"_s);
    insert_enrollment(center_, klass_, chi, QDate(2023, 1, 5));
    // This one call makes the bills of all four enrollments: two for the first student and one for
    // each of the others. The payments and the discount below then shape what the notices have to
    // show.
    const QString an_bill = bill_of(student_, klass_);
    ASSERT_TRUE(service_->update_bill(an_bill, Change{FEE, 100'000, {}, {}}, admin_).ok);
    ASSERT_TRUE(service_->collect(receipt({{an_bill, 400'000}}), admin_).ok);
    ASSERT_TRUE(service_->collect(receipt({{bill_of(chi, klass_), FEE}}, chi), admin_).ok);
    const TuitionNoticeService notices;

    // Measures the notices for two students as the yardstick for the twelve at the end, where the
    // number of commands has to be the same.
    store::CommandCounter::reset();
    const auto month = notices.month_notices(MAY, {}, staff_);
    const auto trips = store::CommandCounter::count();
    ASSERT_TRUE(month.ok) << month.message.toStdString();
    // Chi has paid everything: no page for her.
    ASSERT_EQ(month.value->notices.size(), 2u);
    const NoticeRecord &an = month.value->notices[0];
    EXPECT_EQ(an.student_code, u"HS00001"_s);
    ASSERT_EQ(an.lines.size(), 2);
    EXPECT_EQ(an.lines[0].class_code, u"TA1"_s);
    EXPECT_EQ(an.lines[0].discount, 100'000);
    EXPECT_EQ(an.lines[0].paid, 400'000);
    EXPECT_EQ(an.lines[1].class_name, u"Lớp TA2"_s);
    // TA1 leaves 1.500.000 − 100.000 − 400.000 = 1.000.000 and TA2 its full 800.000. Discount and
    // payment stand apart in the line, so the parent can follow the sum.
    EXPECT_EQ(an.left(), 1'000'000 + 800'000);
    EXPECT_EQ(an.due_date, QDate(2024, 5, 10));
    EXPECT_EQ(month.value->notices[1].student_name, u"Trần Bình"_s);

    const auto english_only = notices.month_notices(MAY, english, staff_);
    ASSERT_TRUE(english_only.ok);
    // With a class given, the notice of a student in two classes shrinks to that class's line. The
    // student without it drops out, which leaves one notice of 800.000.
    ASSERT_EQ(english_only.value->notices.size(), 1u);
    EXPECT_EQ(english_only.value->notices[0].left(), 800'000);
    // Asked for by name, a paid-up student's notice still prints (it says so).
    const auto paid_up = notices.student_notice(chi, MAY, staff_);
    ASSERT_TRUE(paid_up.ok);
    EXPECT_EQ(paid_up.value->notices[0].left(), 0);

    // Ten more students, numbered 4 to 13, all owing. With the two debtors from before that makes
    // twelve notices; the paid-up student is again left out.
    for (int number = 4; number < 14; ++number)
        insert_enrollment(center_, klass_, insert_student(center_, number, u"Học sinh"_s),
                          QDate(2023, 1, 5));
    service_->make_month_bills(MAY, {}, admin_);
    store::CommandCounter::reset();
    EXPECT_EQ(notices.month_notices(MAY, {}, staff_).value->notices.size(), 12u);
    EXPECT_EQ(store::CommandCounter::count(), trips);
}

TEST_F(TuitionServiceTest, NoticesAreRefusedWithAReason)
{
    bill_of(student_, klass_);
    const QString stranger = insert_student(other_center_, 9, u"Người Khác"_s);
    const Actor teacher{insert_user(u"gv"_s, UserRole::TEACHER, center_), u"gv"_s,
                        UserRole::TEACHER, center_};
    const TuitionNoticeService notices;
    // The calls run while this array is built, in the order written, and the loop below only
    // compares. None of them changes data, so the cases do not depend on one another.
    const struct
    {
        ResultWith<TuitionNotices> result;
        QString message;
    } cases[] = {
        {notices.month_notices(MAY, {}, teacher), TuitionService::NO_RIGHT},
        {notices.month_notices(u"2024-13"_s, {}, admin_), u"Tháng không hợp lệ."_s},
        {notices.month_notices(u"2024-06"_s, {}, admin_),
         u"Không có học sinh nào còn nợ học phí tháng 06/2024."_s},
        {notices.student_notice(student_, u"2024-06"_s, admin_),
         u"Học sinh không có phiếu học phí tháng 06/2024."_s},
        {notices.student_notice(stranger, MAY, admin_),
         u"Học sinh không có phiếu học phí tháng 05/2024."_s},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.message, c.message);
    }
}

// The bill's month and the receipt's month are apart: the first receipt was taken in May but pays
// April as well, so its line still says 2024-04 in the list of May. The lines stay in the order in
// which they were entered.
TEST_F(TuitionServiceTest, TheMonthsReceiptsNameEveryLinesClassAndMonth)
{
    const QString april = bill_of(student_, klass_, u"2024-04"_s);
    const QString may = bill_of(student_, klass_);
    ASSERT_TRUE(service_->collect(receipt({{april, FEE}, {may, 600'000}}), admin_).ok);
    ASSERT_TRUE(service_->collect(receipt({{may, 100'000}}), staff_).ok);
    store::CommandCounter::reset();
    const auto receipts = service_->get_month_receipts(MAY, staff_);
    // Classes, months and collectors are named with three commands for the whole list, so the
    // names must not be looked up receipt by receipt.
    EXPECT_EQ(store::CommandCounter::count(), 3u);
    ASSERT_TRUE(receipts.ok);
    ASSERT_EQ(receipts.value->size(), 2u);
    const ReceiptRecord &first = receipts.value->at(0);
    EXPECT_EQ(first.number, u"PT000001"_s);
    ASSERT_EQ(first.lines.size(), 2);
    EXPECT_EQ(first.lines[0].class_code + u' ' + first.lines[0].month, u"TA1 2024-04"_s);
    EXPECT_EQ(first.lines[1].class_code + u' ' + first.lines[1].month, u"TA1 2024-05"_s);
    EXPECT_EQ(first.collector_name, u"Admin Trung Tâm"_s);
    EXPECT_EQ(receipts.value->at(1).collector_name, u"Nhân Viên"_s);
    EXPECT_FALSE(
        service_->get_month_receipts(MAY, {u"x"_s, u"x"_s, UserRole::TEACHER, center_}).ok);
}

// The server carries out a write and its reply is lost, at each write of a collection and of a
// month's bills in turn: the same collection tried again finds its receipt and never pays twice.
class LostReplyTest : public LostReplyFixture<TuitionServiceTest>
{
protected:
    // Emplacing again discards the objects made earlier and builds new ones after the base set-up
    // has finished, so they start from the surroundings it leaves behind.
    void SetUp() override
    {
        LostReplyFixture::SetUp();
        service_.emplace();
        bills_.emplace();
        receipts_.emplace();
    }
    void TearDown() override
    {
        // The services go before the base fixture is taken down, so none of them is alive when
        // that dismantles what they use.
        service_.reset();
        bills_.reset();
        receipts_.reset();
        LostReplyFixture::TearDown();
    }
    // Counts audit records whose action begins with the given text; the comparison's true adds 1.
    // Tests use it to prove that a repeated action was logged a single time, whatever other
    // records lie between.
    int audits_of(const QString &start) const
    {
        int count = 0;
        for (const store::Document &record : audit_records())
            count += record.text(u"action"_s).startsWith(start);
        return count;
    }
};

// One place where a reply is lost. Several pairs mean that several replies are lost during the
// same first try, which is how a failed confirmation can be followed by a failed reading back.
struct LostWrite
{
    const char *name;
    std::vector<std::pair<QString, QString>> lost; // command, collection, in turn
    // The first try's answer: nullopt for the connection error its page shows.
    std::optional<QString> first;
};

class CollectionLostReplyTest : public LostReplyTest,
                                public ::testing::WithParamInterface<LostWrite>
{
};

TEST_P(CollectionLostReplyTest, TheSamePaymentTriedAgainIsRecordedOnce)
{
    const QString bill = bill_of(student_, klass_);
    ReceiptData data = receipt({{bill, 500'000}});
    // The id belongs to the payment and not to the attempt. Because it is sent unchanged with each
    // try, the service can find the receipt the first try wrote; a new id, as at the end of this
    // test, means another payment of the same amount.
    data.id = models::new_id().to_hex(); // as the dialog chooses it, before the first try
    for (const auto &[command, collection] : GetParam().lost)
        proxy_->lose_reply(command, collection);
    EXPECT_EQ(answer([&] { return service_->collect(data, admin_); }), GetParam().first);
    // Makes sure that a reply was really lost. If the service stopped sending the command named in
    // the case, the test would otherwise pass without having tried anything.
    EXPECT_GE(proxy_->lost(), 1);
    // Drops losses still waiting, so the retries below run over a working connection.
    proxy_->clear();
    // Tried again (and once more) as typed: done, under the first try's number.
    for (int again = 0; again < 2; ++again) {
        const auto retried = service_->collect(data, admin_);
        ASSERT_TRUE(retried.ok) << retried.message.toStdString();
        EXPECT_EQ(retried.message, u"Đã thu 500.000 đ – phiếu thu PT000001."_s);
    }
    ASSERT_EQ(stored_receipts().size(), 1u);
    EXPECT_EQ(stored_receipts().front().text(u"status"_s), models::RECEIPT_VALID);
    EXPECT_EQ(paid(bill), 500'000);
    EXPECT_EQ(audits_of(u"Thu học phí PT000001: 500.000 đ"_s), 1);
    // A new payment of the same amount is a receipt of its own.
    ASSERT_TRUE(service_->collect(receipt({{bill, 500'000}}), admin_).ok);
    EXPECT_EQ(paid(bill), 1'000'000);
}

// The first answer depends on how far the collection can be sure. Losing the receipt or the
// revisions gives the connection error; a lost confirmation can be settled by reading the receipt
// back, and if that fails too the user is sent to the list of receipts. A lost audit reply does
// not take back a confirmed payment.
INSTANTIATE_TEST_SUITE_P(
    EachWrite, CollectionLostReplyTest,
    ::testing::Values(
        LostWrite{"TheReceipt", {{u"insert"_s, u"receipts"_s}}, std::nullopt},
        LostWrite{"TheBillsRevisions", {{u"update"_s, u"tuition_bills"_s}}, std::nullopt},
        // The receipt read back says it was confirmed.
        LostWrite{"TheConfirmation",
                  {{u"update"_s, u"receipts"_s}},
                  u"Đã thu 500.000 đ – phiếu thu PT000001."_s},
        LostWrite{
            "TheConfirmationAndItsReadingBack",
            {{u"update"_s, u"receipts"_s}, {u"find"_s, u"receipts"_s}, {u"find"_s, u"receipts"_s}},
            u"Chưa xác nhận được phiếu thu PT000001. Vui lòng xem danh sách phiếu thu "
            u"trước khi thu lại."_s},
        LostWrite{"TheAuditRecord",
                  {{u"insert"_s, u"audit_logs"_s}},
                  u"Đã thu 500.000 đ – phiếu thu PT000001."_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Loses the reply to the bulk insert of bills in the first round and to the audit insert in the
// second, each with a month of its own so that the rounds do not meet. Both must end at two bills
// and one audit record.
TEST_F(LostReplyTest, AMonthsBillsTriedAgainCountWhatTheFirstTryWrote)
{
    const QString second = insert_student(center_, 2, u"Trần Thị Bình"_s);
    insert_enrollment(center_, klass_, second, QDate(2023, 1, 5));
    for (const QString &collection : {u"tuition_bills"_s, u"audit_logs"_s}) {
        SCOPED_TRACE(collection.toStdString());
        const QString month = collection == u"audit_logs"_s ? u"2024-06"_s : MAY;
        // Carries the identity of one making from the first try to the second. With it the retry
        // reports the two bills the first try wrote; without it, as in the last call of the round,
        // the same bills are old ones and the answer is that nothing is new.
        TuitionService::MonthMaking making;
        proxy_->lose_reply(u"insert"_s, collection);
        const auto first =
            answer([&] { return service_->make_month_bills(month, {}, admin_, &making); });
        proxy_->clear();
        const QString made = u"Đã lập 2 phiếu học phí tháng %1."_s.arg(models::month_label(month));
        if (first)
            EXPECT_EQ(*first, made);
        else
            EXPECT_EQ(service_->make_month_bills(month, {}, admin_, &making).message, made);
        EXPECT_EQ(bills_->count({{u"month"_s, month}}), 2);
        EXPECT_EQ(audits_of(u"Lập học phí tháng %1: 2 phiếu"_s.arg(models::month_label(month))), 1);
        // Made again later, it is a making of its own that finds nothing new.
        EXPECT_EQ(service_->make_month_bills(month, {}, admin_).message,
                  u"Không có phiếu học phí mới tháng %1."_s.arg(models::month_label(month)));
    }
}

// The screen repeats exactly what it sent. After the first try the bill's revision has moved and
// the receipt is void, so a plain check would answer "changed elsewhere" or "already void"; the
// service has to recognise its own earlier write and report it as done.
TEST_F(LostReplyTest, AChangeOrAVoidTriedAgainFromTheScreenIsDoneOnce)
{
    const QString bill = bill_of(student_, klass_);
    const auto collected = service_->collect(receipt({{bill, 300'000}}), admin_);
    ASSERT_TRUE(collected.ok);
    // The bill as the screen showed it, after the collection: its note may still change.
    const TuitionService::BillChange note{
        FEE, 0, {}, u"Đóng nốt sau"_s, TuitionService::bill_revision(*bills_->find_by_id(bill))};
    struct Write
    {
        QString collection, done, audit;
        std::function<Result()> write;
    };
    // The change of the note runs first, while the receipt is still valid, and the void follows.
    // At the end both have taken effect: the note is stored and nothing is paid.
    const Write writes[] = {
        {u"tuition_bills"_s, u"Đã cập nhật phiếu học phí."_s,
         u"Sửa phiếu học phí Nguyễn Văn An lớp TA1 tháng 05/2024"_s,
         [&] { return service_->update_bill(bill, note, admin_); }},
        {u"receipts"_s, u"Đã hủy phiếu thu PT000001."_s, u"Hủy phiếu thu PT000001: Thu nhầm"_s,
         [&] { return service_->void_receipt(collected.value->id, u"Thu nhầm"_s, admin_); }},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.collection.toStdString());
        proxy_->lose_reply(u"update"_s, write.collection);
        EXPECT_EQ(answer(write.write), std::nullopt);
        EXPECT_EQ(answer(write.write), write.done);
        EXPECT_EQ(audits_of(write.audit), 1);
    }
    EXPECT_EQ(bills_->find_by_id(bill)->text(u"note"_s), u"Đóng nốt sau"_s);
    EXPECT_EQ(paid(bill), 0);
}

// While a receipt of a bill is written and not yet confirmed, the bill is being collected: it
// says so, another collection of it is refused before a number is spent, and the receipts list
// shows the receipt as being written, then as not finished with its reason.
TEST_F(TwoInstallationsTest, ABillBeingCollectedElsewhereSaysSoAndIsNotCollectedAgain)
{
    const QString bill = bill_of(student_, klass_);
    other_collection(u"receipts"_s)
        .insert_one(models::build_receipt_doc(center_, models::receipt_number(1),
                                              receipt({{bill, 400'000}}), accountant_.id,
                                              fixed_now()));
    // Takes bill and receipt from one reading of the month, so the two states shown belong
    // together. The pair holds copies, as the month itself is gone when the lambda returns.
    const auto states = [&] {
        const auto month = service_->get_month(MAY, {}, admin_);
        return std::pair{month.value->bills.at(0).state, month.value->receipts.at(0)};
    };
    struct Moment
    {
        int minutes;
        QString bill_state;
        QString receipt_state;
        QString reason;
    };
    const QString reason = u"Không ghi xong (máy thu mất kết nối)."_s;
    // The same stored receipt seen at two ages. At three minutes it blocks the bill; at eleven the
    // bill reads as unpaid and the receipt as unfinished with a reason, although no collection has
    // voided it yet: the reading alone derives this from the server's time.
    for (const Moment &moment : {Moment{3, u"Đang thu ở máy khác"_s, u"Đang ghi"_s, {}},
                                 Moment{11, u"Chưa thu"_s, u"Không ghi xong"_s, reason}}) {
        SCOPED_TRACE(moment.minutes);
        ServerClockScope server([&] { return fixed_now().addSecs(moment.minutes * 60); });
        const auto [bill_state, shown] = states();
        EXPECT_EQ(bill_state, moment.bill_state);
        EXPECT_EQ(shown.state, moment.receipt_state);
        EXPECT_EQ(shown.void_reason, moment.reason);
        // Collecting is tried only while the receipt holds. The refusal must come before a number
        // is taken, so one receipt is still stored; at eleven minutes the attempt would succeed
        // and change what is checked after the loop.
        if (moment.minutes < 10) {
            EXPECT_EQ(service_->collect(receipt({{bill, 100'000}}), admin_).message,
                      u"Phiếu học phí lớp TA1 tháng 05/2024 đang được thu ở máy khác. Vui lòng "
                      u"thử lại sau."_s);
            EXPECT_EQ(stored_receipts().size(), 1u);
        }
    }
    // Past its ten minutes, a collection voids it for good and goes on with the next number.
    ServerClockScope later([] { return ServiceTest::fixed_now().addSecs(11 * 60); });
    const auto collected = service_->collect(receipt({{bill, FEE}}), admin_);
    ASSERT_TRUE(collected.ok) << collected.message.toStdString();
    // The unfinished receipt keeps PT000001, so the new one is PT000002. The first entry of the
    // list is still the unfinished one with the same state and reason as before, now beside a bill
    // that is paid.
    EXPECT_EQ(collected.value->number, u"PT000002"_s);
    const auto [bill_state, shown] = states();
    EXPECT_EQ(bill_state, u"Đã thu"_s);
    EXPECT_EQ(shown.state, u"Không ghi xong"_s);
    EXPECT_EQ(shown.void_reason, reason);
}

} // namespace
} // namespace vantora::testing
