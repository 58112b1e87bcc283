/*
 * Runs the life of a staff payslip against a test database: close_month works out a month's pay
 * and stores it as a draft, pay_month turns the draft into a paid payslip, and the cash book,
 * totals, balances and dashboard then count it as an expense. Both writes take the revision that
 * the caller's screen showed, 0 standing for no payslip yet, and refuse a draft that has moved on
 * since. So the tests hand revisions on from step to step, and a close has to come before its
 * payment. The last test races separate processes over the same payslip.
 */
#include "money_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/staff_record.h"
#include "repositories/finance_figures.h"
#include "repositories/staff_record_repository.h"
#include "services/cash_book_service.h"
#include "services/dashboard_service.h"
#include "services/staff_pay_service.h"
#include "store/command_counter.h"
#include "store/database.h"
#include "support/installation_process.h"
#include "support/test_server.h"
#include "utils/id_text.h"
#include "utils/text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const QString APRIL = u"2024-04"_s;
const QString NO_RIGHT = u"Bạn không có quyền trả lương nhân viên."_s;

// Builds on the centers and people of MoneyTest: insert_staff writes records, row reads one
// payslip back through the service, and staff_lines reads what reached the cash book.
class StaffPayTest : public MoneyTest
{
protected:
    void SetUp() override
    {
        MoneyTest::SetUp();
        service_.emplace();
    }

    // Stores the record through the repository and not through the staff service, so a test can
    // set up a record with no salary or one that has already ended. An empty center means center_.
    QString insert_staff(const QString &name, std::int64_t salary, const QDate &start,
                         std::optional<QDate> end = std::nullopt,
                         const QString &contract = u"full_time"_s, const QString &center = {}) const
    {
        models::StaffRecordData data;
        data.full_name = name;
        data.position = u"Lễ tân"_s;
        data.start_on = start;
        data.end_on = end;
        data.contract = contract;
        data.base_salary = salary;
        return StaffRecordRepository().insert(
            models::build_staff_record_doc(center.isEmpty() ? center_ : center, data, fixed_now()));
    }
    StaffPayRow row(const QString &staff_id, const QString &month = APRIL) const
    {
        // A failed lookup gives a default row instead of stopping the test, so it shows up as a
        // mismatch in the comparison that follows.
        return service_->get_row(staff_id, month, admin()).value.value_or(StaffPayRow{});
    }
    std::vector<CashBookLine> staff_lines(const Period &period) const
    {
        // Filters by category and not by source, so entries typed by hand under the staff pay
        // category stay in with the payslips.
        std::vector<CashBookLine> lines = FinanceFigures().cash_book(center_, period);
        std::erase_if(lines, [](const CashBookLine &line) {
            return line.category != models::STAFF_PAY_CATEGORY;
        });
        return lines;
    }

    std::optional<StaffPayService> service_;
};

TEST_F(StaffPayTest, TheMonthsSheetProratesEachRecordInTwoRoundTrips)
{
    struct Case
    {
        QString name;
        std::int64_t salary;
        QDate start;
        std::optional<QDate> end;
        QString contract;
        std::optional<std::int64_t> base; // none: not on the sheet
    };
    // April has 30 days.
    const std::vector<Case> cases = {
        {u"An Cả Tháng"_s, 6'000'000, QDate(2023, 6, 1), std::nullopt, u"full_time"_s, 6'000'000},
        // 6,500,000 × 16 / 30 = 3,466,666.67
        {u"Bình Vào Giữa"_s, 6'500'000, QDate(2024, 4, 15), std::nullopt, u"full_time"_s,
         3'466'667},
        // 5,000,000 × 10 / 30 = 1,666,666.67
        {u"Cường Nghỉ Sớm"_s, 5'000'000, QDate(2022, 1, 1), QDate(2024, 4, 10), u"part_time"_s,
         1'666'667},
        {u"Dung Theo Giờ"_s, 40'000, QDate(2024, 1, 1), std::nullopt, u"hourly"_s, 0},
        {u"Em Chưa Có Lương"_s, 0, QDate(2024, 1, 1), std::nullopt, u"collaborator"_s, {}},
        {u"Giang Đã Nghỉ"_s, 5'000'000, QDate(2022, 1, 1), QDate(2024, 3, 31), u"full_time"_s, {}},
        {u"Hà Chưa Vào"_s, 5'000'000, QDate(2024, 5, 1), std::nullopt, u"full_time"_s, {}},
    };
    for (const Case &c : cases)
        insert_staff(c.name, c.salary, c.start, c.end, c.contract);
    insert_staff(u"Khác Trung Tâm"_s, 9'000'000, QDate(2024, 1, 1), std::nullopt, u"full_time"_s,
                 other_center_);

    // Reset after the inserts, so the count is month_sheet's alone: two commands for eight stored
    // records, not one per person.
    store::CommandCounter::reset();
    const auto sheet = service_->month_sheet(APRIL, accountant());
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    ASSERT_TRUE(sheet.ok) << sheet.message.toStdString();
    std::vector<std::pair<QString, std::int64_t>> shown;
    for (const StaffPayRow &r : sheet.value->rows)
        shown.emplace_back(r.full_name, r.amounts.base);
    std::vector<std::pair<QString, std::int64_t>> expected;
    // Tests whether a base is present, not whether it is above zero: the hourly person expects 0
    // and is on the sheet, while the last three have none and are left out.
    for (const Case &c : cases)
        if (c.base)
            expected.emplace_back(c.name, *c.base);
    // By given name, as every list of people.
    std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
        return person_sort_key(a.first) < person_sort_key(b.first);
    });
    EXPECT_EQ(shown, expected);
    // 11,133,334 in all; the hourly person adds nothing while no hours have been entered.
    EXPECT_EQ(sheet.value->total, 6'000'000 + 3'466'667 + 1'666'667);
    const auto binh =
        std::find_if(sheet.value->rows.begin(), sheet.value->rows.end(),
                     [](const StaffPayRow &r) { return r.amounts.base == 3'466'667; });
    ASSERT_NE(binh, sheet.value->rows.end());
    EXPECT_EQ(binh->days_worked, 16);
    EXPECT_EQ(binh->month_days, 30);
}

// The typed fields are, in order, hours, allowance, bonus, deduction and note, and the number
// after them is the revision seen. An accepted close raises it by one: closing from 0 creates the
// draft at revision 1, and closing from 1 gives 2.
TEST_F(StaffPayTest, ClosingAndPayingStoresTheTotalOnceAndAudits)
{
    const QString bao = insert_staff(u"Nguyễn Bảo"_s, 6'000'000, QDate(2024, 4, 15));
    const QString dung =
        insert_staff(u"Dung Theo Giờ"_s, 40'000, QDate(2024, 1, 1), std::nullopt, u"hourly"_s);
    // 6,000,000 × 16 / 30 = 3,200,000; + 500,000 + 300,000 − 150,000.
    const Result closed = service_->close_month(
        bao, APRIL, {{}, u"500.000"_s, u"300.000"_s, u"150.000"_s, u" Thưởng lễ "_s}, 0, admin());
    ASSERT_TRUE(closed.ok) << closed.message.toStdString();
    EXPECT_EQ(closed.message, u"Đã chốt lương Nguyễn Bảo tháng 04/2024: 3.850.000 đ."_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Chốt lương nhân viên Nguyễn Bảo tháng 04/2024"_s);
    StaffPayRow stored = row(bao);
    EXPECT_EQ(stored.status, u"draft"_s);
    EXPECT_EQ(stored.amounts.base, 3'200'000);
    EXPECT_EQ(stored.total(), 3'850'000);
    EXPECT_EQ(stored.note, u"Thưởng lễ"_s);
    EXPECT_EQ(stored.revision, 1);

    // Hourly: 37,5 h × 40,000.
    ASSERT_TRUE(service_->close_month(dung, APRIL, {u"37,5"_s, {}, {}, {}, {}}, 0, admin()).ok);
    EXPECT_EQ(row(dung).amounts.base, 1'500'000);
    // Hours are kept as whole hundredths, 37,5 becoming 3,750, so 40,000 × 3,750 / 100 =
    // 1,500,000.
    EXPECT_EQ(row(dung).amounts.hour_hundredths, 3'750);

    // Closed again from the screen that shows the draft: the figures change.
    ASSERT_TRUE(
        service_->close_month(bao, APRIL, {{}, u"500.000"_s, {}, {}, {}}, 1, accountant()).ok);
    // A new close replaces the draft's figures instead of adding to them. The bonus and deduction
    // left empty now count as 0, so the total is 3,200,000 + 500,000.
    EXPECT_EQ(row(bao).total(), 3'700'000);
    EXPECT_EQ(row(bao).revision, 2);

    const Result paid = service_->pay_month(bao, APRIL, 2, models::METHOD_TRANSFER, accountant());
    ASSERT_TRUE(paid.ok) << paid.message.toStdString();
    EXPECT_EQ(paid.message, u"Đã trả lương Nguyễn Bảo tháng 04/2024: 3.700.000 đ."_s);
    const std::vector<store::Document> audits = audit_records();
    EXPECT_EQ(
        std::count_if(audits.begin(), audits.end(),
                      [](const store::Document &audit) {
                          return audit.text(u"action"_s) ==
                                 u"Trả lương nhân viên Nguyễn Bảo tháng 04/2024: 3.700.000 đ"_s;
                      }),
        1);
    stored = row(bao);
    EXPECT_EQ(stored.status, u"paid"_s);
    EXPECT_EQ(stored.method, u"transfer"_s);
    ASSERT_TRUE(stored.paid_at);
    // The same payment after a lost reply is found, not made again.
    EXPECT_TRUE(service_->pay_month(bao, APRIL, 2, models::METHOD_TRANSFER, accountant()).ok);
    // This call differs from the stored payment in revision, method and person, so it is no repeat
    // of it and is told that the payslip has been paid.
    EXPECT_EQ(service_->pay_month(bao, APRIL, 3, models::METHOD_CASH, admin()).message,
              u"Phiếu lương Nguyễn Bảo tháng 04/2024 đã được trả."_s);
    EXPECT_EQ(service_->close_month(bao, APRIL, {}, 3, admin()).message,
              u"Phiếu lương Nguyễn Bảo tháng 04/2024 đã trả, không thể thay đổi."_s);
    EXPECT_EQ(row(bao).total(), 3'700'000);
    // Bảo's and Dung's: closing again and paying changed Bảo's payslip in place.
    EXPECT_EQ(StaffPayslipRepository().count({}), 2);
}

TEST_F(StaffPayTest, OutOfDateScreensAndBadInputAreRefusedAndWriteNothing)
{
    const QString bao = insert_staff(u"Nguyễn Bảo"_s, 6'000'000, QDate(2024, 1, 1));
    const QString left =
        insert_staff(u"Đã Nghỉ"_s, 6'000'000, QDate(2022, 1, 1), QDate(2024, 1, 31));
    const QString other = insert_staff(u"Khác"_s, 6'000'000, QDate(2024, 1, 1), std::nullopt,
                                       u"full_time"_s, other_center_);
    const QString changed =
        u"Phiếu lương Nguyễn Bảo tháng 04/2024 vừa được thay đổi ở máy khác. Vui lòng tải lại."_s;
    struct Case
    {
        const char *what;
        std::function<Result()> call;
        QString message;
    };
    // No payslip exists while these run, so the messages also show the order of the checks:
    // pay_month reports a missing right and an unknown method before the missing payslip.
    const std::vector<Case> cases = {
        {"bad money",
         [&] {
             return service_->close_month(bao, APRIL, {{}, u"1,5"_s, {}, {}, {}}, 0, admin());
         },
         u"Số tiền không hợp lệ."_s},
        {"bad hours",
         [&] {
             return service_->close_month(bao, APRIL, {u"12,345"_s, {}, {}, {}, {}}, 0, admin());
         },
         u"Số giờ không hợp lệ (0 – 744, tối đa hai chữ số thập phân)."_s},
        {"deduction over the pay",
         [&] {
             return service_->close_month(bao, APRIL, {{}, {}, {}, u"6.000.001"_s, {}}, 0, admin());
         },
         u"Khấu trừ không được lớn hơn tổng thu nhập."_s},
        {"bad month", [&] { return service_->close_month(bao, u"2024-13"_s, {}, 0, admin()); },
         u"Tháng không hợp lệ."_s},
        {"not working", [&] { return service_->close_month(left, APRIL, {}, 0, admin()); },
         u"Đã Nghỉ không làm việc trong tháng 04/2024."_s},
        {"another center", [&] { return service_->close_month(other, APRIL, {}, 0, admin()); },
         u"Không tìm thấy hồ sơ nhân sự."_s},
        {"a teacher",
         [&] {
             return service_->close_month(bao, APRIL, {}, 0,
                                          actor_for(lan_, UserRole::TEACHER, center_));
         },
         NO_RIGHT},
        {"staff granted finance",
         [&] {
             // A finance permission granted to a staff account does not open staff pay; in these
             // tests the administrator and the accountant are the ones who close and pay.
             return service_->pay_month(
                 bao, APRIL, 1, u"cash"_s,
                 actor_for(staff_, UserRole::STAFF, center_, {u"finance"_s}));
         },
         NO_RIGHT},
        {"not closed", [&] { return service_->pay_month(bao, APRIL, 0, u"cash"_s, admin()); },
         u"Chưa chốt lương Nguyễn Bảo tháng 04/2024."_s},
        {"bad method", [&] { return service_->pay_month(bao, APRIL, 0, u"card"_s, admin()); },
         u"Hình thức thanh toán không hợp lệ."_s},
    };
    for (const Case &c : cases) {
        const Result result = c.call();
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
    }
    EXPECT_EQ(StaffPayslipRepository().count({}), 0);

    // From here the revision moves: this close makes it 1 and the next accepted one makes it 2, so
    // a caller passing 0 now, or 1 after that, holds an old screen.
    ASSERT_TRUE(service_->close_month(bao, APRIL, {{}, u"100.000"_s, {}, {}, {}}, 0, admin()).ok);
    // A screen that still shows no payslip, or an older draft, writes nothing.
    EXPECT_EQ(
        service_->close_month(bao, APRIL, {{}, u"200.000"_s, {}, {}, {}}, 0, accountant()).message,
        changed);
    ASSERT_TRUE(service_->close_month(bao, APRIL, {{}, u"300.000"_s, {}, {}, {}}, 1, admin()).ok);
    EXPECT_EQ(
        service_->close_month(bao, APRIL, {{}, u"400.000"_s, {}, {}, {}}, 1, accountant()).message,
        changed);
    EXPECT_EQ(service_->pay_month(bao, APRIL, 1, u"cash"_s, accountant()).message,
              u"Phiếu lương Nguyễn Bảo tháng 04/2024 vừa được thay đổi ở máy khác. Vui lòng tải "
              u"lại trước khi trả."_s);
    // The last accepted close wrote 300.000; the refused 200.000 and 400.000 left no trace, and
    // the refused payment left the status alone.
    EXPECT_EQ(row(bao).amounts.allowance, 300'000);
    EXPECT_EQ(row(bao).status, u"draft"_s);
}

TEST_F(StaffPayTest, APaidStaffPayslipIsTheCashBooksFourthSource)
{
    const QString bao = insert_staff(u"Nguyễn Bảo"_s, 6'000'000, QDate(2024, 1, 1));
    const QString hoa = insert_staff(u"Trần Hoa"_s, 4'000'000, QDate(2024, 1, 1));
    const QString kim = insert_staff(u"Lê Kim"_s, 3'000'000, QDate(2024, 1, 1));
    // An entry typed by hand before staff pay existed still counts.
    insert_entry(models::CASH_EXPENSE, models::STAFF_PAY_CATEGORY, 2'000'000, QDate(2024, 5, 1));
    // Taken after the hand-typed entry and before the payments, so the difference later on is what
    // the payslips add.
    const PeriodTotals before = FinanceFigures().totals(center_, Period::month(2024, 5));
    ASSERT_TRUE(service_->close_month(bao, APRIL, {}, 0, admin()).ok);
    ASSERT_TRUE(service_->close_month(hoa, APRIL, {}, 0, admin()).ok);
    ASSERT_TRUE(service_->close_month(kim, APRIL, {}, 0, admin()).ok);
    ASSERT_TRUE(service_->pay_month(bao, APRIL, 1, models::METHOD_CASH, admin()).ok);
    ASSERT_TRUE(service_->pay_month(hoa, APRIL, 1, models::METHOD_TRANSFER, accountant()).ok);
    // Kim's stays a draft; a paid one whose total another tool broke is left out.
    const QString broken = insert_staff(u"Hỏng"_s, 1'000'000, QDate(2024, 1, 1));
    ASSERT_TRUE(service_->close_month(broken, APRIL, {}, 0, admin()).ok);
    ASSERT_TRUE(service_->pay_month(broken, APRIL, 1, models::METHOD_CASH, admin()).ok);
    // Writes the total as text straight into the collection, past the service. Readers have to
    // skip such a payslip; one that converted the text would find 11,000,000 from payslips below
    // instead of 10,000,000.
    get_database()
        .collection(u"staff_payslips"_s)
        .update_many({{u"staff_id"_s, *models::to_object_id(broken)}},
                     {{u"$set"_s, store::Document{{u"total"_s, u"1000000"_s}}}});

    // Paid at the server's time (1 May) in the books of their methods.
    const std::vector<CashBookLine> lines = staff_lines(Period::month(2024, 5));
    // The hand-typed entry, Bảo's payslip and Hoa's.
    ASSERT_EQ(lines.size(), 3u);
    std::int64_t from_payslips = 0;
    for (const CashBookLine &line : lines)
        if (line.source == CashBookLine::Source::staff_payslip)
            from_payslips += line.amount;
    EXPECT_EQ(from_payslips, 10'000'000);

    const PeriodTotals after = FinanceFigures().totals(center_, Period::month(2024, 5));
    EXPECT_EQ(after.expense - before.expense, 10'000'000);
    EXPECT_EQ(after.expense_by_category.at(models::STAFF_PAY_CATEGORY), 12'000'000);
    // One balance comes back for each pair, in the order asked: cash, then transfer. With no
    // income behind the expenses both are negative, cash at −(2,000,000 + 6,000,000) and transfer
    // at −4,000,000.
    const std::vector<std::int64_t> balances = FinanceFigures().balance_in_each(
        center_, {{models::METHOD_CASH, Period::month(2024, 5)},
                  {models::METHOD_TRANSFER, Period::month(2024, 5)}});
    // The hand-typed entry is in the cash book: it and Bảo's pay leave the drawer.
    EXPECT_EQ(balances.at(0), -8'000'000);
    EXPECT_EQ(balances.at(1), -4'000'000);

    const auto book = CashBookService().cash_book(Period::month(2024, 5), accountant());
    ASSERT_TRUE(book.ok);
    const auto shown =
        std::find_if(book.value->rows.begin(), book.value->rows.end(), [](const CashBookRow &row) {
            return row.line.source == CashBookLine::Source::staff_payslip;
        });
    ASSERT_NE(shown, book.value->rows.end());
    // The label names the month worked, April, though the line stands in May, when the money went
    // out.
    EXPECT_EQ(shown->source, u"Phiếu lương nhân viên 04/2024"_s);
    EXPECT_FALSE(shown->can_void);
    // The search takes the first payslip line, and the test does not rely on which of the two
    // payments that is.
    EXPECT_TRUE(shown->description == u"Lương Nguyễn Bảo tháng 04/2024"_s ||
                shown->description == u"Lương Trần Hoa tháng 04/2024"_s);

    // The dashboard's expense and profit read the same figures.
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::ACCOUNTANT, center_));
    // Matches because the server's current month is the May that the totals were read for; with
    // another clock the two would cover different months.
    EXPECT_EQ(overview.get(u"expense_month"_s).as_int64(), after.expense);

    // New entries of the category are refused.
    const Result typed = CashBookService().add_entry({models::CASH_EXPENSE,
                                                      models::STAFF_PAY_CATEGORY,
                                                      u"1.000.000"_s,
                                                      QDate(2024, 5, 1),
                                                      {},
                                                      models::METHOD_CASH},
                                                     admin());
    // The fixture's insert_entry stored one of this category above, but add_entry turns it down
    // and points to the personnel page instead.
    EXPECT_FALSE(typed.ok);
    EXPECT_EQ(typed.message, u"Lương nhân viên được ghi từ trang Nhân sự."_s);
}

// Separate installations, each a process with its own client, released together.
TEST_F(StaffPayTest, TwoScreensClosingAndPayingAtOnceMakeOnePayslipPaidOnce)
{
    // A race can go well by chance, so it is run ten times, with a new person in each round.
    constexpr int ROUNDS = 10;
    const auto together = [&](const std::vector<QStringList> &commands) {
        return run_together(TestServer::get().uri(database_name_), database_name_, center_, admin_,
                            commands);
    };
    const auto wins = [](const std::vector<Result> &results) {
        return std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
    };
    for (int round = 0; round < ROUNDS; ++round) {
        const QString id = insert_staff(u"Nhân viên %1"_s.arg(round), 5'000'000, QDate(2024, 1, 1));
        // Both screens saw no payslip, revision 0, and send different amounts. Exactly one may
        // create the draft; the other must fail, and neither overwrite it nor add a second
        // payslip.
        const auto closed = together({{u"close-staff"_s, id, APRIL, u"100.000"_s, u"0"_s},
                                      {u"close-staff"_s, id, APRIL, u"200.000"_s, u"0"_s}});
        EXPECT_EQ(wins(closed), 1) << "round " << round;
        EXPECT_EQ(StaffPayslipRepository().count({{u"staff_id"_s, *models::to_object_id(id)}}), 1)
            << "round " << round;
        // Both pay the draft at revision 1, as different people. The same person repeating a
        // payment is told it succeeded, so one payer in both commands could give two wins.
        const auto paid = together({{u"pay-staff"_s, id, APRIL, u"1"_s, admin_},
                                    {u"pay-staff"_s, id, APRIL, u"1"_s, accountant_}});
        EXPECT_EQ(wins(paid), 1) << "round " << round;
        EXPECT_EQ(row(id).status, u"paid"_s) << "round " << round;
    }
    // One expense per person, at the other installations' own time.
    EXPECT_EQ(staff_lines(*Period::range(QDate(2020, 1, 1), QDate(2040, 12, 31))).size(),
              static_cast<std::size_t>(ROUNDS));
}

} // namespace
} // namespace vantora::testing
