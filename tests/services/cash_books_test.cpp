/*
 * Checks CashBookService against a small ledger whose balances can be worked out by hand. The
 * fixture stores receipts, payslips and entries through helpers of its base class, tags them with
 * a payment method, and then sets the cash book's opening balance through the service. The tests
 * read books for several periods, correct an opening, record the difference between a counted
 * drawer and the book, export a book and race two processes. Figures depend on what came before:
 * within a test, a new opening or a recorded count shifts the balances that later steps expect.
 */
#include "money_fixture.h"
#include "support/printers.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "repositories/cash_entry_repository.h"
#include "services/cash_book_service.h"
#include "store/database.h"
#include "support/installation_process.h"
#include "support/test_server.h"
#include "support/workbook_part.h"
#include "utils/id_text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::CASH_EXPENSE;
using models::CASH_INCOME;
using models::METHOD_CASH;
using models::METHOD_TRANSFER;

// The two months join: cash closes March at 1.100.000 and opens April at the same figure, so a
// change to a March row moves the expected April numbers too.
const Period MARCH = Period::month(2024, 3);
const Period APRIL = Period::month(2024, 4);

// A cash book and a bank book kept by hand:
//   20/02 entry   +50.000 cash   (before the cash book's opening day: not in it)
//   05/03 receipt +300.000 cash
//   20/03 entry   -100.000 transfer
//   25/03 payslip -200.000 cash
//   28/03 entry   +40.000 cash, void
//   02/04 receipt +500.000 transfer
//   03/04 entry   -150.000 cash
//   15/04 receipt +250.000 cash
//   20/04 payslip -80.000, paid before payslips recorded how
// Cash opens at 1.000.000 on 01/03/2024.
class CashBooksTest : public MoneyTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the rows below need what it provides: the database, the
        // center, the student and the two teachers.
        MoneyTest::SetUp();
        entry(CASH_INCOME, u"Thu khác"_s, 50'000, QDate(2024, 2, 20), METHOD_CASH);
        receipt(u"PT000001"_s, QDate(2024, 3, 5), 300'000, METHOD_CASH);
        entry(CASH_EXPENSE, u"Điện nước"_s, 100'000, QDate(2024, 3, 20), METHOD_TRANSFER);
        // The book goes by the day of payment, not by the payslip's month: this one is for
        // February, yet it counts on 25/03 and brings cash from 1.300.000 to 1.100.000.
        payslip(lan_, u"2024-02"_s, QDate(2024, 3, 25), 200'000, METHOD_CASH);
        entry(CASH_INCOME, u"Thu khác"_s, 40'000, QDate(2024, 3, 28), METHOD_CASH, u"void"_s);
        receipt(u"PT000002"_s, QDate(2024, 4, 2), 500'000, METHOD_TRANSFER);
        entry(CASH_EXPENSE, u"Chi khác"_s, 150'000, QDate(2024, 4, 3), METHOD_CASH);
        receipt(u"PT000003"_s, QDate(2024, 4, 15), 250'000, METHOD_CASH);
        // The empty method leaves the field unset, which gives the ledger one row belonging to
        // neither book. It shows up in the view of both books and under the empty key of
        // by_method.
        payslip(minh_, u"2024-03"_s, QDate(2024, 4, 20), 80'000, QString());
        service.emplace();
        // The empty fourth argument says the caller was shown no opening, which is true the first
        // time. This call stays last so that its audit record is the newest one, which the test of
        // openings reads with back().
        EXPECT_TRUE(
            service->set_opening(METHOD_CASH, u"1.000.000"_s, QDate(2024, 3, 1), {}, admin()).ok);
    }

    // Inserts the entry first and adds the method in a second write. The status defaults to valid;
    // the one void row is there to prove that its 40.000 reaches no balance.
    void entry(const QString &kind, const QString &category, std::int64_t amount, const QDate &day,
               const QString &method, const QString &status = u"valid"_s)
    {
        const QString id = insert_entry(kind, category, amount, day, status);
        set_method(u"cash_entries"_s, id, method);
    }
    void receipt(const QString &number, const QDate &day, std::int64_t amount,
                 const QString &method)
    {
        set_method(u"receipts"_s, insert_receipt(center_, number, student_, local(day, 9), amount),
                   method);
    }
    // An empty method skips the second write, so the stored payslip has no method from this
    // helper.
    void payslip(const QString &teacher, const QString &month, const QDate &day,
                 std::int64_t amount, const QString &method)
    {
        const QString id = insert_paid_payslip(teacher, month, amount, local(day, 10));
        if (!method.isEmpty())
            set_method(u"payslips"_s, id, method);
    }
    static void set_method(const QString &collection, const QString &id, const QString &method)
    {
        // The filter is on _id, so update_many changes one document at most.
        get_database()
            .collection(collection)
            .update_many({{u"_id"_s, models::to_object_id(id)}},
                         {{u"$set"_s, store::Document{{u"method"_s, method}}}});
    }
    // Reads the opening the way a screen would, from the book itself. Tests pass the result back
    // to set_opening as the state the user saw, so it has to be read before the change it
    // accompanies.
    CashOpening opening(const QString &method) const
    {
        const auto book = service->cash_book(APRIL, admin());
        for (const CashOpening &found : book.value->openings)
            if (found.method == method)
                return found;
        // A method without an entry in the list yields a default CashOpening, which stands for
        // nothing set yet.
        return {};
    }

    // One expected view of a book. The figures chain: the opening plus the first movement gives
    // the first balance, and the last balance equals the closing. With no lines, the closing
    // equals the opening.
    struct BookCase
    {
        const char *name;
        // Empty means both books together, including rows without a method.
        QString method;
        Period period;
        std::int64_t opening;
        std::vector<std::int64_t> balances; // after each line
        std::int64_t closing;
    };
    // Reads the book as the accountant and compares it with one case. A failed ASSERT leaves this
    // method only, so the caller's loop still goes on to the remaining cases.
    void check(const BookCase &expected) const
    {
        SCOPED_TRACE(expected.name);
        const auto book = service->cash_book(expected.period, accountant(), expected.method);
        ASSERT_TRUE(book.ok) << book.message.toStdString();
        EXPECT_EQ(book.value->opening, expected.opening);
        std::vector<std::int64_t> balances;
        for (const CashBookRow &row : book.value->rows)
            balances.push_back(row.balance);
        // Comparing the whole vector also checks the number of rows and their order, since a
        // swapped pair would change the balance in between.
        EXPECT_EQ(balances, expected.balances);
        EXPECT_EQ(book.value->closing(), expected.closing);
    }

    // Optional so that it can be built after the base has set up the database, and built anew
    // after a reconnect.
    std::optional<CashBookService> service;
};

TEST_F(CashBooksTest, EachBookOpensWithItsStartingBalanceAndWhatMovedBefore)
{
    // The bank book has no opening yet: it starts at 0 before its first movement.
    for (const BookCase &expected : std::vector<BookCase>{
             {"cash, April", METHOD_CASH, APRIL, 1'100'000, {950'000, 1'200'000}, 1'200'000},
             {"cash, March", METHOD_CASH, MARCH, 1'000'000, {1'300'000, 1'100'000}, 1'100'000},
             // The day before the opening: the opening less what moved from then until it.
             {"cash, February",
              METHOD_CASH,
              Period::month(2024, 2),
              950'000,
              {1'000'000},
              1'000'000},
             {"transfer, April", METHOD_TRANSFER, APRIL, -100'000, {400'000}, 400'000},
             {"both, April",
              {},
              APRIL,
              1'000'000,
              {1'500'000, 1'350'000, 1'600'000, 1'520'000},
              1'520'000},
             {"cash, a range",
              METHOD_CASH,
              *Period::range(QDate(2024, 3, 25), QDate(2024, 4, 3)),
              1'300'000,
              {1'100'000, 950'000},
              950'000},
         })
        check(expected);

    // The bank book gets its opening only now, because the cases above need it to start from 0.
    // The amount is typed without dots here, and both spellings are accepted.
    ASSERT_TRUE(service
                    ->set_opening(METHOD_TRANSFER, u"2000000"_s, QDate(2024, 4, 10),
                                  opening(METHOD_TRANSFER), accountant())
                    .ok);
    // The bank opening of 2.000.000 on 10/04 is carried back over the receipt of 02/04, so April
    // starts at 2.000.000 - 500.000 = 1.500.000. With cash at 1.100.000, both books start at
    // 2.600.000, and the four movements lead to 3.120.000.
    for (const BookCase &expected : std::vector<BookCase>{
             // The opening's day falls inside the month: the balance reaches it on that day.
             {"transfer, April", METHOD_TRANSFER, APRIL, 1'500'000, {2'000'000}, 2'000'000},
             {"transfer, May", METHOD_TRANSFER, Period::month(2024, 5), 2'000'000, {}, 2'000'000},
             {"both, April",
              {},
              APRIL,
              2'600'000,
              {3'100'000, 2'950'000, 3'200'000, 3'120'000},
              3'120'000},
         })
        check(expected);

    // Income, expense and balance by book; the payslip paid before methods were recorded
    // stands apart.
    const auto book = service->cash_book(APRIL, accountant());
    const std::map<QString, MethodFigures> &by = book.value->by_method;
    // Cash, transfer and the empty key for the payslip without a method. Their closings, 1.200.000
    // + 2.000.000 - 80.000, add up to the 3.120.000 expected above.
    ASSERT_EQ(by.size(), 3u);
    EXPECT_EQ(by.at(METHOD_CASH).opening, 1'100'000);
    EXPECT_EQ(by.at(METHOD_CASH).income, 250'000);
    EXPECT_EQ(by.at(METHOD_CASH).expense, 150'000);
    EXPECT_EQ(by.at(METHOD_TRANSFER).closing(), 2'000'000);
    // Expenses are kept as positive amounts and subtracted in closing(): 0 + 0 - 80.000 = -80.000.
    EXPECT_EQ(by.at(QString()).expense, 80'000);
    EXPECT_EQ(by.at(QString()).closing(), -80'000);
    // The cash book lists its own lines only.
    const auto cash = service->cash_book(APRIL, accountant(), METHOD_CASH);
    // The totals follow the chosen method as well: the bank receipt of 500.000 is left out of the
    // income.
    EXPECT_EQ(cash.value->rows.size(), 2u);
    EXPECT_EQ(cash.value->totals.income, 250'000);
}

// Covers who may set an opening, what is accepted as input, and the check that the stored opening
// is still the one the user was shown.
TEST_F(CashBooksTest, AnOpeningIsSetByTheCentersManagersOnlyAndAudited)
{
    const CashOpening cash = opening(METHOD_CASH);
    ASSERT_TRUE(cash.set);
    EXPECT_EQ(cash.amount, 1'000'000);
    EXPECT_EQ(cash.as_of, QDate(2024, 3, 1));
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Đặt số dư đầu kỳ Tiền mặt: 1.000.000 đ"_s);

    // This account has the finance permission and is refused all the same, with a message about
    // openings. The teacher in the table fails earlier, on managing finances at all, hence the
    // different text.
    const Actor staff = actor_for(staff_, UserRole::STAFF, center_, {u"finance"_s});
    struct Case
    {
        const char *name;
        QString method;
        QString amount;
        QDate as_of;
        CashOpening shown;
        Actor actor;
        QString message;
    };
    // Amount and day match the stored opening; the last field is what differs, so the refusal has
    // to come from that number and not from comparing amounts.
    const CashOpening stale{METHOD_CASH, true, 1'000'000, QDate(2024, 3, 1), 7};
    for (const Case &refused : std::vector<Case>{
             {"staff", METHOD_CASH, u"5"_s, QDate(2024, 3, 1), cash, staff,
              u"Bạn không có quyền đặt số dư đầu kỳ."_s},
             {"teacher", METHOD_CASH, u"5"_s, QDate(2024, 3, 1), cash,
              actor_for(lan_, UserRole::TEACHER, center_),
              u"Bạn không có quyền quản lý tài chính."_s},
             {"method", u"card"_s, u"5"_s, QDate(2024, 3, 1), cash, admin(),
              u"Hình thức thanh toán không hợp lệ."_s},
             {"amount", METHOD_CASH, u"-5"_s, QDate(2024, 3, 1), cash, admin(),
              u"Số tiền không hợp lệ."_s},
             {"day", METHOD_CASH, u"5"_s, QDate(2024, 5, 2), cash, admin(),
              u"Ngày của số dư đầu kỳ không được sau hôm nay."_s},
             {"stale revision", METHOD_CASH, u"5"_s, QDate(2024, 3, 1), stale, admin(),
              u"Số dư đầu kỳ Tiền mặt vừa được thay đổi ở máy khác. Vui lòng tải lại."_s},
             {"set meanwhile", METHOD_CASH, u"5"_s, QDate(2024, 3, 1),
              CashOpening{METHOD_CASH, false, 0, {}, 0}, admin(),
              u"Số dư đầu kỳ Tiền mặt vừa được thay đổi ở máy khác. Vui lòng tải lại."_s},
         }) {
        // Every case asks for a change that must not happen, so the stored opening stays as it was
        // and the same shown value can serve the next case.
        SCOPED_TRACE(refused.name);
        EXPECT_EQ(service
                      ->set_opening(refused.method, refused.amount, refused.as_of, refused.shown,
                                    refused.actor)
                      .message,
                  refused.message);
    }
    // None of the refused calls wrote the 5 that most of them asked for.
    EXPECT_EQ(opening(METHOD_CASH).amount, 1'000'000);

    // A correction from the screen that showed the stored one.
    const Result changed =
        service->set_opening(METHOD_CASH, u"1.200.000"_s, QDate(2024, 3, 1), cash, accountant());
    ASSERT_TRUE(changed.ok) << changed.message.toStdString();
    EXPECT_EQ(changed.message, u"Đã đặt số dư đầu kỳ Tiền mặt: 1.200.000 đ từ ngày 01/03/2024."_s);
    EXPECT_EQ(opening(METHOD_CASH).amount, 1'200'000);
    // The value read at the start is used a second time. The correction above has replaced what it
    // describes, so it is now out of date and refused.
    EXPECT_FALSE(
        service->set_opening(METHOD_CASH, u"1"_s, QDate(2024, 3, 1), cash, accountant()).ok);
}

// A count is taken in two steps: count_drawer compares the drawer with the cash book on a day, and
// record_count_difference stores the gap as an entry. More money than the book becomes income,
// less becomes expense.
TEST_F(CashBooksTest, ADrawerCountsDifferenceIsRecordedOnceOnTheRightSide)
{
    struct Case
    {
        const char *name;
        QDate day;
        QString counted;
        std::int64_t book;
        // The sign of the difference decides it: 1.250.000 - 1.200.000 = 50.000 is income,
        // 1.170.000 - 1.250.000 = -80.000 is expense. The entry holds the amount without its sign.
        QString kind; // of the entry recorded
        QString action;
    };
    // Each recorded difference moves the cash book: the next count reads it.
    for (const Case &count : std::vector<Case>{
             {"more than the book", QDate(2024, 4, 15), u"1.250.000"_s, 1'200'000, CASH_INCOME,
              u"Kiểm quỹ ngày 15/04/2024: chênh lệch 50.000 đ"_s},
             {"less than the book", QDate(2024, 4, 30), u"1.170.000"_s, 1'250'000, CASH_EXPENSE,
              u"Kiểm quỹ ngày 30/04/2024: chênh lệch -80.000 đ"_s},
             {"an earlier day", QDate(2024, 3, 10), u"1.299.000"_s, 1'300'000, CASH_EXPENSE,
              u"Kiểm quỹ ngày 10/03/2024: chênh lệch -1.000 đ"_s},
         }) {
        SCOPED_TRACE(count.name);
        const auto counted = service->count_drawer(count.day, count.counted, accountant());
        ASSERT_TRUE(counted.ok) << counted.message.toStdString();
        // The second case expects 1.250.000 because the first recorded 50.000 on 15/04. The third
        // looks back to 10/03, where just the opening and the receipt of 05/03 count: 1.300.000.
        EXPECT_EQ(counted.value->book, count.book);
        const Result recorded = service->record_count_difference(*counted.value, accountant());
        ASSERT_TRUE(recorded.ok) << recorded.message.toStdString();
        EXPECT_EQ(audit_records().back().text(u"action"_s), count.action);
        // Category and day are enough to find the entry, since the three cases use three different
        // days.
        const auto entry = CashEntryRepository().find_one(
            {{u"category"_s, models::DRAWER_COUNT_CATEGORY}, {u"date"_s, store::Date(count.day)}});
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->text(u"kind"_s), count.kind);
        EXPECT_EQ(entry->text(u"method"_s), METHOD_CASH);
        // Recorded again from the same count: the book has moved since.
        EXPECT_FALSE(service->record_count_difference(*counted.value, accountant()).ok);
    }
    // The differences on both sides, apart in the totals by category.
    const auto april = service->cash_book(APRIL, accountant(), METHOD_CASH);
    // April ends at the 1.170.000 counted on 30/04, less the 1.000 recorded afterwards on 10/03. A
    // difference on an earlier day lowers the later balances too.
    EXPECT_EQ(april.value->closing(), 1'170'000 - 1'000);
    // The two sides are not netted to -30.000. The 1.000 of March belongs to another period and is
    // missing from April's 80.000.
    EXPECT_EQ(april.value->totals.income_by_category.at(models::DRAWER_COUNT_CATEGORY), 50'000);
    EXPECT_EQ(april.value->totals.expense_by_category.at(models::DRAWER_COUNT_CATEGORY), 80'000);
    const PeriodTotals figures = FinanceFigures().totals(center_, APRIL);
    EXPECT_EQ(figures.income_by_category.at(models::DRAWER_COUNT_CATEGORY), 50'000);
    EXPECT_EQ(figures.expense_by_category.at(models::DRAWER_COUNT_CATEGORY), 80'000);

    // A count that agrees has nothing to record; what is typed is checked first.
    const auto agrees = service->count_drawer(QDate(2024, 4, 30), u"1169000"_s, accountant());
    ASSERT_TRUE(agrees.ok);
    // The drawer is counted at 1.169.000, exactly the closing computed above.
    EXPECT_EQ(agrees.value->difference(), 0);
    EXPECT_EQ(service->record_count_difference(*agrees.value, accountant()).message,
              u"Tiền đếm được khớp với sổ, không có chênh lệch để ghi."_s);
    EXPECT_EQ(service->count_drawer(QDate(2024, 4, 30), u"1,5"_s, accountant()).message,
              u"Số tiền không hợp lệ."_s);
    EXPECT_EQ(service->count_drawer(QDate(2024, 5, 2), u"1"_s, accountant()).message,
              u"Ngày kiểm quỹ không được sau hôm nay."_s);

    // A voided adjustment leaves the count free to be recorded again.
    const auto before = service->count_drawer(QDate(2024, 4, 30), u"1.250.000"_s, accountant());
    const auto recorded =
        CashEntryRepository().find_one({{u"category"_s, models::DRAWER_COUNT_CATEGORY},
                                        {u"date"_s, store::Date(QDate(2024, 4, 30))}});
    ASSERT_TRUE(service->void_entry(id_text(recorded->get(u"_id"_s)), u"Đếm nhầm"_s, admin()).ok);
    const auto again = service->count_drawer(QDate(2024, 4, 30), u"1.170.000"_s, accountant());
    // Voiding the expense of 80.000 gives that money back to the book: 1.169.000 + 80.000 =
    // 1.249.000. The new count of 1.170.000 therefore differs by -79.000 and can be recorded on
    // the same day.
    EXPECT_EQ(again.value->book, before.value->book + 80'000);
    EXPECT_TRUE(service->record_count_difference(*again.value, accountant()).ok);
}

TEST_F(CashBooksTest, TheExportHasTheRunningBalanceAndTheBooks)
{
    // The directory is removed with its contents when this goes out of scope, so the workbook has
    // to be read before the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"so.xlsx"_s);
    ASSERT_TRUE(service->export_book(APRIL, path, accountant()).ok);
    // A workbook keeps cell texts in a shared table and numbers in the sheet itself, so the two
    // are looked up in different parts.
    const QString sheet = workbook_part(path, u"xl/worksheets/sheet1.xml"_s);
    const QString strings = workbook_part(path, u"xl/sharedStrings.xml"_s);
    for (const QString &text : {u"Số dư"_s, u"Số dư đầu kỳ"_s, u"Số dư cuối kỳ"_s, u"Tiền mặt"_s,
                                u"Chuyển khoản"_s, u"Chưa ghi hình thức"_s, u"Cuối kỳ"_s})
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();
    // The running balances and the closing as numbers.
    for (const char *number : {"<v>1000000</v>", "<v>1520000</v>", "<v>1350000</v>"})
        EXPECT_TRUE(sheet.contains(QLatin1StringView(number))) << number;
}

// Separate installations, each a process with its own client, released together.
TEST_F(CashBooksTest, TwoInstallationsRecordingOneCountRecordItOnce)
{
    constexpr int ROUNDS = 10;
    // This process gives up its own connection while the others run, and takes it back to read the
    // outcome.
    disconnect();
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        // A new day for each round keeps the entry counts below apart. The book is read again each
        // time because the 1.000 recorded in one round is part of the next day's balance.
        const QDate day = QDate(2024, 4, 1).addDays(round);
        reconnect();
        service.emplace();
        // The cash book as it stands, the drawer 1.000 đ over it.
        const auto count = service->count_drawer(day, u"0"_s, admin());
        ASSERT_TRUE(count.ok);
        // Both processes receive the same book and the same counted amount, so they start from one
        // count instead of each reading the book for itself.
        const QStringList command{u"record-count"_s, day.toString(Qt::ISODate),
                                  QString::number(count.value->book),
                                  QString::number(count.value->book + 1'000)};
        disconnect();
        const auto results = run_together(TestServer::get().uri(database_name_), database_name_,
                                          center_, admin_, {command, command});
        ASSERT_EQ(results.size(), 2u);
        // Unequal outcomes mean exactly one success; two successes or two refusals would both fail
        // here.
        EXPECT_NE(results[0].ok, results[1].ok)
            << results[0].message.toStdString() << " / " << results[1].message.toStdString();
        reconnect();
        EXPECT_EQ(CashEntryRepository().count({{u"category"_s, models::DRAWER_COUNT_CATEGORY},
                                               {u"date"_s, store::Date(day)}}),
                  1);
        disconnect();
    }
    reconnect();
    // Two installations setting the first opening of the bank book: one does.
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        // Removes the winner of the previous round, so that each round is again about a first
        // opening. This needs the connection, which is why the loop both starts and ends
        // connected.
        get_database().collection(u"cash_openings"_s).delete_many({{u"method"_s, METHOD_TRANSFER}});
        disconnect();
        const auto results =
            run_together(TestServer::get().uri(database_name_), database_name_, center_, admin_,
                         {{u"set-opening"_s, METHOD_TRANSFER, u"100"_s, u"2024-04-01"_s},
                          {u"set-opening"_s, METHOD_TRANSFER, u"200"_s, u"2024-04-01"_s}});
        EXPECT_NE(results[0].ok, results[1].ok);
        reconnect();
        EXPECT_EQ(
            get_database().collection(u"cash_openings"_s).count({{u"method"_s, METHOD_TRANSFER}}),
            1);
    }
}

} // namespace
} // namespace vantora::testing
