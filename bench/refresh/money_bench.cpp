/*
 * Seeds the pay rates, payslips and cash entries of a center, then times the pages and services
 * that read them against plain per-row computations of the same figures. The per-row functions in
 * the unnamed namespace are both the baseline to be timed and the check: directly connected, their
 * sums are compared with the services' and a difference becomes a note of the report. The
 * dashboard's baseline is built from the other two, one book and one pay per month. Seeding has to
 * come first and needs classes that already have teachers; rows and baselines are linked by the
 * name constants alone.
 */
#include "money_bench.h"

#include "config/database.h"
#include "models/base.h"
#include "models/cash_entry.h"
#include "models/pay.h"
#include "repositories/class_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/pay_rate_repository.h"
#include "repositories/payslip_repository.h"
#include "repositories/staff_record_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "services/cash_book_service.h"
#include "services/dashboard_service.h"
#include "services/pay_service.h"
#include "store/database.h"
#include "utils/clock.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "views/finance/finance_view.h"
#include "views/income/income_view.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

// Over the twelve seeded months this makes 360 entries per center.
constexpr int ENTRIES_PER_MONTH = 30;

// Building and showing the page stay outside the lambda, so that the runs time the refresh alone.
template <class View> Measurement measure_refresh(AuthService &auth, int runs)
{
    View page(auth);
    page.resize(1400, 900);
    page.show();
    return Sampler::measure(runs, [&] { page.refresh(); });
}

// Used by the seeding and by the pay baseline, so that both cover the same teachers.
QStringList teacher_ids(const QString &center_id)
{
    QStringList ids;
    for (const store::Document &teacher :
         UserRepository().find_by_role(role_value(UserRole::TEACHER), center_id))
        ids << id_text(teacher.get(u"_id"_s));
    return ids;
}

// The month's pay read the straightforward way: per teacher, their lessons of the month, then
// per class a rate read, and the payslip.
std::int64_t per_row_pay(const QString &center_id, const Period &month)
{
    // One query for the lessons and one for the payslip per teacher, then one or two rate reads
    // per class taught. A teacher with lessons in three classes, none with a rate of its own,
    // costs 2 + 3 x 2 = 8 reads.
    const store::Collection lessons = get_database().collection(u"lessons"_s);
    const store::Collection rates = get_database().collection(u"pay_rates"_s);
    const PayslipRepository payslips;
    std::int64_t total = 0;
    for (const QString &teacher : teacher_ids(center_id)) {
        const auto id = models::to_object_id(teacher);
        // Lessons are counted per class first, so that a rate is read once per class and not once
        // per lesson.
        std::map<QString, std::int64_t> by_class;
        for (const store::Document &lesson :
             lessons.find({{u"teacher_id"_s, id}, {u"date"_s, month.day_filter()}}))
            ++by_class[id_text(lesson.get(u"class_id"_s))];
        const auto payslip = payslips.find_month(teacher, month.month_key());
        // A paid payslip settles the month: its stored total counts, and the lessons and rates of
        // today no longer change it.
        if (payslip && payslip->text(u"status"_s) == models::PAYSLIP_PAID) {
            total += payslip->get(u"total"_s).as_int64();
            continue;
        }
        for (const auto &[klass, count] : by_class) {
            // The rate for this teacher and class goes first; the teacher's general rate, stored
            // with a null class, is the fallback. With the seeded rates, 8 lessons at the class
            // rate of 150,000 give 1,200,000, and 4 lessons in a class without one give 4 x
            // 120,000 = 480,000.
            auto rate = rates.find_one(
                {{u"teacher_id"_s, id}, {u"class_id"_s, models::to_object_id(klass)}});
            if (!rate)
                rate = rates.find_one({{u"teacher_id"_s, id}, {u"class_id"_s, store::Null{}}});
            // Without either rate the lessons of the class add nothing.
            total += rate ? rate->get(u"per_lesson"_s).as_int64() * count : 0;
        }
        if (payslip)
            total += payslip->get(u"bonus"_s).as_int64() - payslip->get(u"deduction"_s).as_int64();
    }
    return total;
}

// The cash book read the straightforward way: each source on its own, then one name read per
// receipt and per teacher's or staff payslip.
std::int64_t per_row_book(const QString &center_id, const Period &period)
{
    // Four sources make up the balance: entries with their sign, receipts added, both kinds of
    // payslips taken off. Entries are selected by day, the others by the instant of payment, so a
    // payslip belongs to the month it was paid in, not the month it is for.
    const auto center = models::to_object_id(center_id);
    const store::Database &database = get_database();
    std::int64_t balance = 0;
    // Entries with another status than valid are left out. Every kind but income counts as money
    // going out.
    for (const store::Document &entry : database.collection(u"cash_entries"_s)
                                            .find({{u"center_id"_s, center},
                                                   {u"status"_s, u"valid"_s},
                                                   {u"date"_s, period.day_filter()}}))
        balance += (entry.text(u"kind"_s) == models::CASH_INCOME ? 1 : -1) *
                   entry.get(u"amount"_s).as_int64();
    const StudentRepository students;
    for (const store::Document &receipt : database.collection(u"receipts"_s)
                                              .find({{u"center_id"_s, center},
                                                     {u"status"_s, u"valid"_s},
                                                     {u"paid_at"_s, period.instant_filter()}})) {
        // The result is dropped on purpose: the read stands for fetching the student's name, and
        // only its cost matters here. The same goes for the teacher and staff reads below.
        students.find_by_id(id_text(receipt.get(u"student_id"_s)));
        balance += receipt.get(u"total"_s).as_int64();
    }
    const UserRepository users;
    for (const store::Document &payslip : database.collection(u"payslips"_s)
                                              .find({{u"center_id"_s, center},
                                                     {u"status"_s, u"paid"_s},
                                                     {u"paid_at"_s, period.instant_filter()}})) {
        users.find_by_id(id_text(payslip.get(u"teacher_id"_s)));
        balance -= payslip.get(u"total"_s).as_int64();
    }
    const StaffRecordRepository staff;
    for (const store::Document &payslip : database.collection(u"staff_payslips"_s)
                                              .find({{u"center_id"_s, center},
                                                     {u"status"_s, u"paid"_s},
                                                     {u"paid_at"_s, period.instant_filter()}})) {
        staff.find_by_id(id_text(payslip.get(u"staff_id"_s)));
        balance -= payslip.get(u"total"_s).as_int64();
    }
    return balance;
}

// The dashboard's money of this year the straightforward way: each month's cash book and pay.
struct PerRowYear
{
    std::int64_t balance_now = 0;
    std::int64_t pay_now = 0;
};
// Works through all twelve months, those still to come included, which means 48 list queries for
// the books alone before the name reads. Only the current month's two sums are returned, because
// measure compares nothing else.
PerRowYear per_row_dashboard(const QString &center_id, const QDate &today)
{
    PerRowYear year;
    for (int month = 1; month <= 12; ++month) {
        const Period period = Period::month(today.year(), month);
        const std::int64_t balance = per_row_book(center_id, period);
        const std::int64_t pay = per_row_pay(center_id, period);
        if (month == today.month())
            year = {balance, pay};
    }
    return year;
}

} // namespace

// Takes the teacher of each class rate from the class itself, so the teachers must have been
// assigned before. Runs once per database: a second call would insert a second set of the same
// documents.
void MoneyBench::seed(const QString &center_id)
{
    const QDate today = clock::today();
    const QStringList teachers = teacher_ids(center_id);
    store::Database &database = get_database();
    std::vector<store::Document> rates;
    for (const store::Document &klass : ClassRepository().find_by_center(center_id))
        rates.push_back(models::build_pay_rate_doc(center_id, id_text(klass.get(u"teacher_id"_s)),
                                                   id_text(klass.get(u"_id"_s)), 150'000));
    // These carry no class and serve as the general rate. It differs from the class rate, so that
    // a sum using the wrong one of the two shows up in the comparison.
    for (const QString &teacher : teachers)
        rates.push_back(models::build_pay_rate_doc(center_id, teacher, {}, 120'000));
    database.collection(u"pay_rates"_s).insert_many(rates);

    std::vector<store::Document> payslips, entries;
    // The twelve months up to the last one: paid payslips and entries in each.
    for (int back = 12; back >= 1; --back) {
        // Seen from 31 March, the last step back is February, as addMonths shortens the day to
        // fit. The current month gets no payslip here, so its pay has to be worked out from
        // lessons and rates.
        const Period month = Period::month_of(today.addMonths(-back));
        // Three days after the month's end: January's payslip is paid on 3 February and so stands
        // in February's cash book.
        const QDateTime paid_at(month.last.addDays(3), QTime(10, 0), Qt::LocalTime);
        for (const QString &teacher : teachers) {
            store::Document payslip = models::build_payslip_doc(
                center_id, teacher, month.month_key(), {}, 0, 0, {}, 4'800'000);
            // Status and payment time are what the per-row readings select by; the status makes
            // the pay count the stored total, and both put the payslip into the book.
            payslip.set(u"status"_s, models::PAYSLIP_PAID);
            payslip.set(u"paid_at"_s, store::DateTime::from_qdatetime(paid_at));
            payslips.push_back(payslip);
        }
        const QStringList &categories = models::manual_categories(models::CASH_EXPENSE);
        // The categories are used in turn. The day stays within the first 28, so that no entry
        // leaves its month, even in February: entry 27 falls on the 28th, entry 28 on the 1st
        // again.
        for (int e = 0; e < ENTRIES_PER_MONTH; ++e)
            entries.push_back(models::build_cash_entry_doc(
                center_id,
                {models::CASH_EXPENSE, categories[e % categories.size()], 350'000,
                 month.first.addDays(e % 28), u"Chi phí"_s, models::METHOD_CASH},
                {}, clock::now_utc()));
    }
    database.collection(u"payslips"_s).insert_many(payslips);
    database.collection(u"cash_entries"_s).insert_many(entries);
    std::fprintf(stderr, "  money: %d teachers, %zu rates, %zu payslips, %zu entries\n",
                 int(teachers.size()), rates.size(), payslips.size(), entries.size());
}

// Expects an account of the seeded center signed in to `auth`, as the actor's center is what the
// baselines read. Each product row is followed by its baseline, and the comparisons lie outside
// the timed lambdas.
void MoneyBench::measure(AuthService &auth, int runs, bool delayed, const Add &add, Report &report)
{
    const Actor actor = auth.current_actor();
    const QDate today = clock::today();
    const Period this_month = Period::month_of(today);
    const Period last_month = Period::month_of(today.addMonths(-1));
    // Starts on today's date a year ago, not on the first of a month, so the seeded month it
    // starts in is usually counted in part.
    const Period last_year{today.addMonths(-12), today};
    const PayService pay;
    const CashBookService book;

    add(PAY, Report::Kind::money_page, measure_refresh<IncomeView>(auth, runs));
    // A refused sheet would return early and look like a fast one, so it stops the benchmark
    // instead.
    add(PAY_SERVICE, Report::Kind::service, Sampler::measure(runs, [&] {
            if (!pay.month_sheet(this_month.month_key(), actor).ok)
                throw std::runtime_error("the pay sheet was refused");
        }));
    // Through the proxy the per-row ways take minutes: each is run once, cold.
    const int per_row_runs = delayed ? 1 : runs;
    // The empty argument means that nothing is prepared before a run; the last one is false
    // through the proxy, where the single run is to be the cold one.
    add(PAY_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_pay(actor.center_id, this_month); }, {}, !delayed));
    // The proxy changes only the time a per-row way takes: its sums are checked directly.
    if (!delayed && pay.month_sheet(this_month.month_key(), actor).value->total !=
                        per_row_pay(actor.center_id, this_month))
        report.add_note(u"The month's pay and its per-row baseline add up differently."_s);

    // The range is set before the timing starts, so that the runs time refresh alone. Last month
    // is over and has its 30 seeded entries as well as the payslips of the month before it, paid
    // on its third day.
    FinanceView page(auth);
    page.resize(1400, 900);
    page.show();
    page.set_range(last_month.first, last_month.last);
    add(BOOK, Report::Kind::money_page, Sampler::measure(runs, [&] { page.refresh(); }));
    add(BOOK_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { book.cash_book(last_month, actor); }));
    add(BOOK_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_book(actor.center_id, last_month); }, {}, !delayed));
    add(BOOK_YEAR, Report::Kind::service,
        Sampler::measure(runs, [&] { book.cash_book(last_year, actor); }));
    add(BOOK_YEAR_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_book(actor.center_id, last_year); }, {}, !delayed));
    // Both sides are read again for this, untimed. The test of `delayed` comes first and spares
    // the proxy pass those reads.
    if (!delayed && book.cash_book(last_year, actor).value->totals.balance() !=
                        per_row_book(actor.center_id, last_year))
        report.add_note(u"The cash book of a year and its per-row baseline differ."_s);

    const DashboardService dashboard;
    add(DASHBOARD_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { dashboard.get_overview(actor); }));
    add(DASHBOARD_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_dashboard(actor.center_id, today); }, {}, !delayed));
    // The rows are complete at this point; what follows only compares sums.
    if (delayed)
        return;
    const store::Document figures = dashboard.get_overview(actor);
    const PerRowYear per_row = per_row_dashboard(actor.center_id, today);
    // The dashboard calls the month's cash balance "profit" and the month's teacher pay
    // "teacher_income". Either one differing is enough for the note, and the rows measured above
    // stay in the report.
    if (figures.get(u"profit"_s).as_int64() != per_row.balance_now ||
        figures.get(u"teacher_income"_s).as_int64() != per_row.pay_now)
        report.add_note(u"The dashboard's money of the month and its per-row baseline differ."_s);
}

void MoneyBench::pair_baselines(Report &report)
{
    // A page and its service share one baseline. Pairing goes by name, so these must be the same
    // constants that measure passes to `add`.
    report.pair_baseline(PAY, PAY_PER_ROW);
    report.pair_baseline(PAY_SERVICE, PAY_PER_ROW);
    report.pair_baseline(BOOK, BOOK_PER_ROW);
    report.pair_baseline(BOOK_SERVICE, BOOK_PER_ROW);
    report.pair_baseline(BOOK_YEAR, BOOK_YEAR_PER_ROW);
    // This row is not added in measure: the refresh benchmark adds it, in places with the text
    // written out, which has to stay equal to the constant for the pair to be found.
    report.pair_baseline(DASHBOARD, DASHBOARD_PER_ROW);
    report.pair_baseline(DASHBOARD_SERVICE, DASHBOARD_PER_ROW);
}

} // namespace vantora::bench
