/*
 * Tests the cash book against a seeded store: which lines and totals it gives, who may add or void
 * an entry, what the export holds and how bad amounts are treated. A shared fixture fills the
 * store with hand-made entries, tuition receipts and teacher payslips placed on and around the
 * edges of April 2024, so the expected figures in every test derive from that one seed. The tests
 * call the service, then read the stored entries and audit records back to see what was really
 * written. The same April figures are also compared with the shared finance figures and the
 * dashboard, so changing a seeded amount or date means recomputing sums in several tests. Round
 * trips are counted by resetting a shared counter just before the measured call.
 */
#include "money_fixture.h"
#include "support/printers.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/pay.h"
#include "repositories/cash_entry_repository.h"
#include "repositories/finance_figures.h"
#include "services/cash_book_service.h"
#include "services/dashboard_service.h"
#include "store/command_counter.h"
#include "store/database.h"
#include "support/study_records.h"
#include "utils/clock.h"
#include "utils/id_text.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const Period APRIL = Period::month(2024, 4);
using models::CASH_EXPENSE;
using models::CASH_INCOME;

// April 2024 from all three sources, with what must stay out around it. Income: 500.000 +
// 1.500.000 + 700.000 = 2.700.000; expense: 8.000.000 + 1.200.000 + 2.300.000 = 11.500.000.
class CashBookTest : public MoneyTest
{
protected:
    // The rows that must stay out of April carry odd small amounts (999, 1, 2, 5, 777), so a wrong
    // total tells which one leaked in: an April expense of 11.500.999 would mean the void entry
    // was counted.
    void SetUp() override
    {
        // Runs first because the inserts below use the centers, student and teachers held by the
        // base fixture.
        MoneyTest::SetUp();
        insert_entry(CASH_EXPENSE, u"Thuê mặt bằng"_s, 8'000'000, QDate(2024, 4, 1));
        insert_entry(CASH_INCOME, u"Bán giáo trình"_s, 500'000, QDate(2024, 4, 3));
        insert_entry(CASH_EXPENSE, u"Điện nước"_s, 1'200'000, QDate(2024, 4, 30));
        insert_entry(CASH_EXPENSE, u"Marketing"_s, 999, QDate(2024, 4, 10), u"void"_s);
        insert_entry(CASH_EXPENSE, u"Chi khác"_s, 1, QDate(2024, 3, 31));
        insert_entry(CASH_EXPENSE, u"Chi khác"_s, 2, QDate(2024, 5, 1));
        // Receipts carry a time, not just a day, so these sit on the exact edges of the month:
        // local midnight on 1 April and 23:59 on 30 April are in, while PT000004 at midnight on 1
        // May is out. Cutting the month by UTC days would move such receipts on a computer whose
        // zone is not UTC.
        insert_receipt(center_, u"PT000001"_s, student_, local(QDate(2024, 4, 1), 0), 1'500'000);
        insert_receipt(center_, u"PT000002"_s, student_, local(QDate(2024, 4, 30), 23, 59),
                       700'000);
        insert_receipt(center_, u"PT000003"_s, student_, local(QDate(2024, 4, 15), 9), 300'000,
                       u"void"_s);
        insert_receipt(center_, u"PT000004"_s, student_, local(QDate(2024, 5, 1), 0), 400'000);
        // Same number as the first receipt but in another center, so it shows that lines are
        // picked by center and not by receipt number.
        insert_receipt(other_center_, u"PT000001"_s, student_, local(QDate(2024, 4, 10), 9), 5);
        // A payslip counts as an expense on the day it was paid, not in the month it covers: March
        // pay handed over on 5 April belongs to April, and Minh's April pay handed over on 1 May
        // belongs to May.
        insert_paid_payslip(lan_, u"2024-03"_s, 2'300'000, local(QDate(2024, 4, 5), 10));
        insert_paid_payslip(minh_, u"2024-04"_s, 1'000'000, local(QDate(2024, 5, 1), 8));
        // A draft is not money spent.
        get_database()
            .collection(u"payslips"_s)
            .insert_one(models::build_payslip_doc(center_, lan_, u"2024-04"_s, {}, 0, 0, {}, 777));
        service.emplace();
    }

    // The finance key is what lets staff in; the same role holding only the students key is
    // refused in RefusedEntriesWriteNothing.
    Actor staff() const { return actor_for(staff_, UserRole::STAFF, center_, {u"finance"_s}); }
    // A valid expense on 20 April that tests alter one field at a time. The amount is text because
    // parsing it is part of what is tested, and the description is padded with spaces to show that
    // they are trimmed before storing.
    CashEntryInput expense(const QString &category, const QString &amount) const
    {
        // The fields are filled by position, so reordering the members of CashEntryInput would
        // silently swap the texts here.
        return {
            CASH_EXPENSE,           category, amount, QDate(2024, 4, 20), u"  Hóa đơn tháng 4 "_s,
            models::METHOD_TRANSFER};
    }
    // The filter is empty, so void entries are returned too. Sorting by _id puts the newest last,
    // which is why the tests take back() as the entry just added.
    std::vector<store::Document> entries() const
    {
        return CashEntryRepository().find_all({}, 0, 0, {{u"_id"_s, 1}});
    }

    // Optional so that the service is built at the end of SetUp, after the base fixture is ready,
    // and not together with the test object.
    std::optional<CashBookService> service;
};

TEST_F(CashBookTest, TheMonthReadsTheThreeSourcesAndTheOpeningsWithinLocalDaysInTwoRoundTrips)
{
    store::CommandCounter::reset();
    const auto book = service->cash_book(APRIL, accountant());
    // Checked before anything else touches the store, since any later read would raise the count.
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    ASSERT_TRUE(book.ok) << book.message.toStdString();
    struct Row
    {
        QDate day;
        QString category;
        std::int64_t amount;
        QString source;
        QString description;
        bool can_void;
    };
    // Rows go by day, and on 1 and 30 April, which have both kinds, the income line comes before
    // the expense. Only lines entered by hand can be voided from the book; those from receipts and
    // payslips cannot.
    const std::vector<Row> expected = {
        {QDate(2024, 4, 1), u"Học phí"_s, 1'500'000, u"Phiếu thu PT000001"_s,
         u"Học phí – Nguyễn Văn An"_s, false},
        {QDate(2024, 4, 1), u"Thuê mặt bằng"_s, 8'000'000, u"Thu chi"_s, u"Ghi sổ"_s, true},
        {QDate(2024, 4, 3), u"Bán giáo trình"_s, 500'000, u"Thu chi"_s, u"Ghi sổ"_s, true},
        {QDate(2024, 4, 5), u"Lương giáo viên"_s, 2'300'000, u"Phiếu lương 03/2024"_s,
         u"Lương Trần Thị Lan tháng 03/2024"_s, false},
        {QDate(2024, 4, 30), u"Học phí"_s, 700'000, u"Phiếu thu PT000002"_s,
         u"Học phí – Nguyễn Văn An"_s, false},
        {QDate(2024, 4, 30), u"Điện nước"_s, 1'200'000, u"Thu chi"_s, u"Ghi sổ"_s, true},
    };
    // Stops the test on a size mismatch, because the loop indexes the rows by the expected
    // positions.
    ASSERT_EQ(book.value->rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const CashBookRow &row = book.value->rows[i];
        EXPECT_EQ(row.line.date, expected[i].day);
        EXPECT_EQ(row.line.category, expected[i].category);
        EXPECT_EQ(row.line.amount, expected[i].amount);
        EXPECT_EQ(row.source, expected[i].source);
        EXPECT_EQ(row.description, expected[i].description);
        EXPECT_EQ(row.can_void, expected[i].can_void);
    }
    const PeriodTotals &totals = book.value->totals;
    EXPECT_EQ(totals.income, 2'700'000);
    EXPECT_EQ(totals.expense, 11'500'000);
    EXPECT_EQ(totals.balance(), -8'800'000);
    // Tuition is 1.500.000 + 700.000 = 2.200.000. Comparing the whole map also proves that no
    // other income category crept in.
    EXPECT_EQ(totals.income_by_category,
              (std::map<QString, std::int64_t>{{u"Học phí"_s, 2'200'000},
                                               {u"Bán giáo trình"_s, 500'000}}));
    EXPECT_EQ(totals.expense_by_category.at(u"Lương giáo viên"_s), 2'300'000);

    // The shared figures give the same totals, as the dashboard and the reports read them.
    const PeriodTotals figures = FinanceFigures().totals(center_, APRIL);
    EXPECT_EQ(figures.income, totals.income);
    EXPECT_EQ(figures.expense, totals.expense);
    EXPECT_EQ(figures.income_by_category, totals.income_by_category);
    EXPECT_EQ(figures.expense_by_category, totals.expense_by_category);

    // A range across the month's end.
    const auto edge =
        service->cash_book(*Period::range(QDate(2024, 4, 30), QDate(2024, 5, 1)), staff());
    ASSERT_TRUE(edge.ok);
    // Both end days count. 30 April gives PT000002 and the 1.200.000 entry; 1 May gives PT000004,
    // the entry of 2 and Minh's payslip. Income is 700.000 + 400.000 = 1.100.000 and expense
    // 1.200.000 + 2 + 1.000.000 = 2.200.002.
    EXPECT_EQ(edge.value->rows.size(), 5u);
    EXPECT_EQ(edge.value->totals.income, 1'100'000);
    EXPECT_EQ(edge.value->totals.expense, 2'200'002);
    EXPECT_FALSE(edge.value->rows.back().can_void &&
                 edge.value->rows.back().source == u"Thu chi"_s);
}

TEST_F(CashBookTest, AnEntryIsStoredAndAuditedAndVoidedWithAReason)
{
    // The amount is typed with spaces between the thousands; it must be stored as the integer
    // 1250000 and shown with dots.
    const Result added = service->add_entry(expense(u"Điện nước"_s, u"1 250 000"_s), staff());
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    EXPECT_EQ(added.message, u"Đã thêm khoản chi Điện nước: 1.250.000 đ."_s);
    const store::Document stored = entries().back();
    // Compares the order of the keys as well as their names, so adding, dropping or moving a
    // stored field fails here.
    EXPECT_EQ(stored.keys(), (std::vector<QString>{
                                 u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                 u"kind"_s, u"category"_s, u"amount"_s, u"date"_s, u"description"_s,
                                 u"method"_s, u"created_by"_s, u"status"_s, u"void_reason"_s}));
    EXPECT_EQ(stored.get(u"amount"_s).as_int64(), 1'250'000);
    EXPECT_EQ(stored.text(u"description"_s), u"Hóa đơn tháng 4"_s);
    EXPECT_EQ(stored.text(u"method"_s), u"transfer"_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Thêm khoản chi Điện nước: 1.250.000 đ"_s);
    EXPECT_EQ(audit_records().back().text(u"module"_s), u"finance"_s);
    const QString id = id_text(stored.get(u"_id"_s));

    // Staff record entries but do not void them; a reason is required.
    EXPECT_EQ(service->void_entry(id, u"Nhập nhầm"_s, staff()).message,
              u"Bạn không có quyền hủy khoản thu chi."_s);
    EXPECT_EQ(service->void_entry(id, u"   "_s, admin()).message, u"Vui lòng nhập lý do hủy."_s);
    // An admin of another center holds the right role, yet is told the entry was not found, not
    // that a right is missing.
    EXPECT_EQ(service
                  ->void_entry(id, u"Nhập nhầm"_s,
                               actor_for(admin_, UserRole::CENTER_ADMIN, other_center_))
                  .message,
              u"Không tìm thấy khoản thu chi."_s);
    // None of the three refusals above may have changed the entry.
    EXPECT_EQ(entries().back().text(u"status"_s), u"valid"_s);

    const Result voided = service->void_entry(id, u" Nhập nhầm "_s, accountant());
    ASSERT_TRUE(voided.ok);
    EXPECT_EQ(voided.message, u"Đã hủy khoản chi Điện nước: 1.250.000 đ."_s);
    EXPECT_EQ(entries().back().text(u"status"_s), u"void"_s);
    EXPECT_EQ(entries().back().text(u"void_reason"_s), u"Nhập nhầm"_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Hủy khoản chi Điện nước: 1.250.000 đ"_s);
    EXPECT_EQ(service->void_entry(id, u"Lần nữa"_s, admin()).message,
              u"Khoản thu chi này đã được hủy."_s);
    // Back to the seeded total: were the voided entry still counted, this would be 12.750.000.
    EXPECT_EQ(service->cash_book(APRIL, admin()).value->totals.expense, 11'500'000);
}

TEST_F(CashBookTest, RefusedEntriesWriteNothing)
{
    // The expected message is part of each case, so a refusal for the wrong reason fails too.
    struct Case
    {
        const char *name;
        CashEntryInput input;
        Actor actor;
        QString message;
    };
    CashEntryInput future = expense(u"Marketing"_s, u"100000"_s);
    // The test clock stands at 1 May 2024, so this is one day ahead.
    future.date = QDate(2024, 5, 2);
    CashEntryInput no_date = expense(u"Marketing"_s, u"100000"_s);
    // A default QDate is invalid, which stands for a day left empty.
    no_date.date = {};
    CashEntryInput bad_method = expense(u"Marketing"_s, u"100000"_s);
    bad_method.method = u"card"_s;
    const QString no_right = u"Bạn không có quyền quản lý tài chính."_s;
    // Tuition and teachers' pay already reach the book through receipts and payslips, so entering
    // them by hand would count the money twice. Zero parses as a number and has its own message,
    // whereas letters, a sign or fourteen digits are refused as no amount at all.
    const std::vector<Case> cases = {
        {"a teacher", expense(u"Marketing"_s, u"1"_s), actor_for(lan_, UserRole::TEACHER, center_),
         no_right},
        {"staff without the key", expense(u"Marketing"_s, u"1"_s),
         actor_for(staff_, UserRole::STAFF, center_, {u"students"_s}), no_right},
        {"tuition by hand",
         {CASH_INCOME, u"Học phí"_s, u"100000"_s, QDate(2024, 4, 2), {}, {}},
         admin(),
         u"Danh mục không hợp lệ."_s},
        {"teachers' pay by hand", expense(u"Lương giáo viên"_s, u"100000"_s), admin(),
         u"Danh mục không hợp lệ."_s},
        {"an income category as expense", expense(u"Thu khác"_s, u"100000"_s), admin(),
         u"Danh mục không hợp lệ."_s},
        {"letters", expense(u"Marketing"_s, u"một trăm"_s), admin(), u"Số tiền không hợp lệ."_s},
        {"a sign", expense(u"Marketing"_s, u"-100000"_s), admin(), u"Số tiền không hợp lệ."_s},
        {"fourteen digits", expense(u"Marketing"_s, u"10000000000000"_s), admin(),
         u"Số tiền không hợp lệ."_s},
        {"zero", expense(u"Marketing"_s, u"0"_s), admin(), u"Số tiền phải lớn hơn 0."_s},
        {"no day", no_date, admin(), u"Ngày không hợp lệ."_s},
        {"a day to come", future, admin(), u"Ngày thu chi không được sau hôm nay."_s},
        {"an unknown method", bad_method, admin(), u"Hình thức thanh toán không hợp lệ."_s},
    };
    // Audit records are counted as well, since a refused entry must leave no trace of a change
    // there either.
    const std::size_t before = entries().size();
    const std::size_t audits = audit_records().size();
    for (const Case &refused : cases) {
        SCOPED_TRACE(refused.name);
        const Result result = service->add_entry(refused.input, refused.actor);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, refused.message);
    }
    EXPECT_EQ(entries().size(), before);
    EXPECT_EQ(audit_records().size(), audits);
    // The right that guards adding entries guards reading the book too.
    EXPECT_FALSE(service->cash_book(APRIL, actor_for(lan_, UserRole::TEACHER, center_)).ok);
}

// This computer's clock far off the server's: "today" and the stored times are the server's.
TEST_F(CashBookTest, EntriesFollowTheServersClock)
{
    const QDateTime server = ServiceTest::fixed_now(); // 1 May 2024
    // The day is taken in local time, as entry dates are local days.
    const QDate server_today = server.toLocalTime().date();
    struct Case
    {
        const char *name;
        qint64 computer_off_by_s;
        QDate date;
        bool accepted;
    };
    // In each case the computer's clock would give the opposite answer. Two days ahead, it reads 3
    // May and would let 2 May pass as a past day; a year behind, it would see 30 April 2024 as far
    // in the future.
    const Case cases[] = {
        {"the server's today, computer a day behind", -86400, server_today, true},
        {"the server's tomorrow, computer two days ahead", 2 * 86400, server_today.addDays(1),
         false},
        {"the server's yesterday, computer a year behind", -365LL * 86400, server_today.addDays(-1),
         true},
    };
    ServerClockScope at([&] { return server; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the computer's clock moves here; the server's time stays fixed for the whole loop.
        clock::set_clock_for_tests([&] { return server.addSecs(c.computer_off_by_s); });
        CashEntryInput input = expense(u"Marketing"_s, u"100000"_s);
        input.date = c.date;
        const std::size_t before = entries().size();
        const Result result = service->add_entry(input, admin());
        EXPECT_EQ(result.ok, c.accepted) << result.message.toStdString();
        ASSERT_EQ(entries().size(), before + (c.accepted ? 1 : 0));
        if (!c.accepted)
            continue;
        const store::Document stored = entries().back();
        EXPECT_EQ(*stored.get(u"created_at"_s).as_datetime(),
                  store::DateTime::from_qdatetime(server));
        // Voiding writes the entry a second time, so updated_at is checked against the server's
        // clock as well as created_at.
        ASSERT_TRUE(service->void_entry(id_text(stored.get(u"_id"_s)), u"Nhập nhầm"_s, admin()).ok);
        EXPECT_EQ(*entries().back().get(u"updated_at"_s).as_datetime(),
                  store::DateTime::from_qdatetime(server));
    }
    // The clock set in the loop refers to the loop's own case, so it must be replaced before
    // anything reads the time again.
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
}

TEST_F(CashBookTest, TheExportHoldsTheLinesWithAmountsAsNumbers)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"so.xlsx"_s);
    const Result exported = service->export_book(APRIL, path, admin());
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    EXPECT_EQ(exported.message, u"Đã xuất sổ thu chi 04/2024 ra file so.xlsx."_s);
    QProcess unzip;
    // An xlsx file is a zip archive; -p prints the sheet's XML to standard output without
    // unpacking it. The test needs the unzip program on the computer.
    unzip.start(u"unzip"_s, {u"-p"_s, path, u"xl/worksheets/sheet1.xml"_s});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // Plain digits show that the amount was not written as formatted text such as 8.000.000. The
    // second value is April's balance, 2.700.000 - 11.500.000.
    EXPECT_TRUE(sheet.contains(u"<v>8000000</v>"_s));
    EXPECT_TRUE(sheet.contains(u"<v>-8800000</v>"_s));
}

// The clock says 1 May 2024: May is this month.
TEST_F(CashBookTest, TheDashboardReadsTheSameFiguresInTwoRoundTrips)
{
    insert_rate(lan_, math_, 150'000);
    insert_lesson(math_, QDate(2024, 5, 1), lan_);
    insert_lessons(english_, QDate(2024, 4, 1), 3, minh_); // paid in May as 1.000.000
    insert_enrollment(center_, math_, student_, QDate(2024, 1, 10));
    DashboardService dashboard;
    // Reset after the inserts above, so only the dashboard's own commands are counted.
    store::CommandCounter::reset();
    const store::Document overview =
        dashboard.get_overview(role_actor(UserRole::ACCOUNTANT, center_));
    // Every figure's read in one command, the lessons of the teachers it found in a second.
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    EXPECT_EQ(overview.get(u"revenue_month"_s).as_int64(), 400'000);
    // Minh's pay of 1.000.000, paid on 1 May, plus the seeded entry of 2.
    EXPECT_EQ(overview.get(u"expense_month"_s).as_int64(), 1'000'002);
    EXPECT_EQ(overview.get(u"profit"_s).as_int64(), 400'000 - 1'000'002);
    // One May lesson at Lan's rate of 150.000. Minh's payslip is not in it: this figure follows
    // the month the teaching was done, while the expense above follows the day of payment.
    EXPECT_EQ(overview.get(u"teacher_income"_s).as_int64(), 150'000);
    const auto series = [&](const QString &key) {
        std::vector<std::int64_t> values;
        for (const store::Value &value :
             overview.get(key).as_document().get(u"values"_s).as_array())
            values.push_back(value.as_int64());
        return values;
    };
    // Twelve values, January first, with zeros for months without money. Only April and May have
    // valid receipts or income entries.
    EXPECT_EQ(series(u"revenue_by_month"_s),
              (std::vector<std::int64_t>{0, 0, 0, 2'700'000, 400'000, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(series(u"expense_by_month"_s),
              (std::vector<std::int64_t>{0, 0, 1, 11'500'000, 1'000'002, 0, 0, 0, 0, 0, 0, 0}));
    // The only enrollment is in math_, shown under TOAN6A; classes without students keep their
    // place with 0.
    EXPECT_EQ(series(u"students_by_class"_s), (std::vector<std::int64_t>{0, 1, 0}));
    EXPECT_EQ(overview.get(u"students_by_class"_s).as_document().get(u"labels"_s).as_array(),
              (store::Array{u"ANH6A"_s, u"TOAN6A"_s, u"VAN6A"_s}));

    const store::Document charts =
        dashboard.get_chart_data(role_actor(UserRole::CENTER_ADMIN, center_));
    // Lan's 2.300.000 shows under March here but under April in expense_by_month, because pay goes
    // by the month worked and expense by the day paid.
    std::vector<std::int64_t> pay;
    for (const store::Value &value :
         charts.get(u"teacher_income"_s).as_document().get(u"values"_s).as_array())
        pay.push_back(value.as_int64());
    // March: Lan's paid 2.300.000; April: Minh's paid 1.000.000 and Lan's draft of 777 is
    // recomputed (no April lessons of hers): 0; May: one lesson at 150.000.
    EXPECT_EQ(
        pay, (std::vector<std::int64_t>{0, 0, 2'300'000, 1'000'000, 150'000, 0, 0, 0, 0, 0, 0, 0}));
}

// An entry, a receipt or a payslip another tool stored with money that is no whole amount in
// range is left out of the book and of every total.
TEST_F(CashBookTest, MoneyThatIsNoWholeAmountIsLeftOutOfTheBook)
{
    const FinanceFigures figures;
    // Taken before any bad record exists; every round must come back to exactly these figures.
    const PeriodTotals before = figures.totals(center_, APRIL);
    const std::size_t lines = figures.cash_book(center_, APRIL).size();
    // Hides the fixture's admin() within this test.
    const Actor admin = role_actor(UserRole::CENTER_ADMIN, center_);
    const store::Value pay = DashboardService().get_chart_data(admin).get(u"teacher_income"_s);
    for (const BadMoney &bad : BAD_MONEY) {
        SCOPED_TRACE(bad.name);
        // Inserts go through the usual helpers with a valid amount of 1, and this then overwrites
        // the stored field with the bad value. The _id is left out of the replacement, and the
        // filter picks the document, which keeps the id that the skipped list and the cleanup look
        // for.
        const auto spoil = [&](const QString &collection, const QString &id, const QString &key) {
            store::Collection stored = get_database().collection(collection);
            store::Document doc = *stored.find_one({{u"_id"_s, models::to_object_id(id)}});
            put_money(doc, key, bad.value);
            doc.remove(u"_id"_s);
            stored.replace_one({{u"_id"_s, models::to_object_id(id)}}, doc);
        };
        const QString entry = insert_entry(CASH_INCOME, u"Thu khác"_s, 1, QDate(2024, 4, 12));
        spoil(u"cash_entries"_s, entry, u"amount"_s);
        const QString paid =
            insert_receipt(center_, u"PT000077"_s, student_, local(QDate(2024, 4, 12), 9), 1);
        spoil(u"receipts"_s, paid, u"total"_s);
        // January is a month for which Lan has no seeded payslip. It is paid on 12 April, so it
        // would fall in April's book if it were not skipped.
        const QString payslip =
            insert_paid_payslip(lan_, u"2024-01"_s, 1, local(QDate(2024, 4, 12), 10));
        spoil(u"payslips"_s, payslip, u"total"_s);

        const PeriodTotals after = figures.totals(center_, APRIL);
        EXPECT_EQ(after.income, before.income);
        EXPECT_EQ(after.expense, before.expense);
        QStringList skipped;
        EXPECT_EQ(figures.cash_book(center_, APRIL, &skipped).size(), lines);
        // The ids come in the order entries, receipts, payslips, so a change in how the sources
        // are read shows up here.
        EXPECT_EQ(skipped, (QStringList{entry, paid, payslip}));
        EXPECT_EQ(service->cash_book(APRIL, accountant()).message,
                  u"3 bản ghi có số tiền không hợp lệ đã được bỏ qua."_s);
        EXPECT_EQ(DashboardService().get_chart_data(admin).get(u"teacher_income"_s), pay);
        // Removes the three records so that the next bad value again yields exactly three skipped
        // ones, and the same receipt number and pay month can be inserted anew.
        for (const auto &[collection, id] :
             {std::pair{u"cash_entries"_s, entry}, std::pair{u"receipts"_s, paid},
              std::pair{u"payslips"_s, payslip}})
            get_database()
                .collection(collection)
                .delete_many({{u"_id"_s, models::to_object_id(id)}});
    }
}

} // namespace
} // namespace vantora::testing
