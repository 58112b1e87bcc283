/*
 * Seeds a year of tuition bills and receipts, then times the tuition pages, the service calls
 * behind them and slow versions that read one row at a time. Seeding comes first, because the
 * measuring step collects from the students that the seeding left without receipts. The slow
 * versions serve as timing baselines and also as a check, since their sums are compared with the
 * service's figures. Reads are measured before the actions that write receipts and bills, so the
 * read figures describe the seeded data. The pairing step links page and service results to their
 * baselines by name.
 */
#include "tuition_bench.h"

#include "study_seed/bulk_writer.h"
#include "study_seed/study_seed.h"

#include "config/database.h"
#include "models/base.h"
#include "models/receipt.h"
#include "models/tuition_bill.h"
#include "repositories/receipt_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "services/auth_service.h"
#include "services/tuition_service.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "views/tuition/tuition_view.h"

#include <QLocale>
#include <QTabWidget>

#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

using tools::BulkWriter;

namespace {

// Sums of this fee need 64 bits: 5,000 bills of one month already come to 7,500,000,000.
constexpr std::int64_t FEE = 1'500'000;
// Shared by seeding and measuring: it is the number of bills per enrollment, the test for a
// student who never paid, and the size of the largest receipt. The receipt split in seed() (6 + 5)
// covers one month less, so the two must change together.
constexpr int MONTHS = 12;
// Students without any receipt: they owe every month and are the ones collected from.
constexpr int UNPAID_STUDENTS = 40;

QString month_back(int months)
{
    // Zero gives the current month. Stepping from a month's last day is fine: one month back from
    // 31 March is the end of February, not a day in March.
    return models::month_key(clock::today().addMonths(-months));
}

// The month's paid figures read one bill at a time.
std::int64_t per_row_month(const Actor &actor, const QString &month)
{
    const ReceiptRepository receipts;
    std::int64_t paid = 0;
    for (const store::Document &bill : TuitionBillRepository().find_month(actor.center_id, month)) {
        const QString id = id_text(bill.get(u"_id"_s));
        // Asking for a single id is what makes this the per-row way, one receipt lookup per bill.
        // A bill without receipts is missing from the result and counts as zero.
        const auto found = receipts.paid_by_bills(actor.center_id, {id});
        paid += found.contains(id) ? found.at(id) : 0;
    }
    return paid;
}

// The debts read one student at a time: the student's open bills and what they were paid.
std::int64_t per_row_debts(const Actor &actor)
{
    const TuitionBillRepository bills;
    const ReceiptRepository receipts;
    const QString month = models::month_key(clock::today());
    std::int64_t total = 0;
    for (const store::Document &student :
         StudentRepository().find_list({actor.center_id, {}, {}, std::nullopt})) {
        // Open bills may include months still to come. They are left out both of the ids looked up
        // and of the sum, by comparing month keys as text, which relies on the keys sorting in
        // calendar order.
        const auto open = bills.find_open_by_student(id_text(student.get(u"_id"_s)));
        QStringList ids;
        for (const store::Document &bill : open)
            if (bill.text(u"month"_s) <= month)
                ids << id_text(bill.get(u"_id"_s));
        const auto paid = receipts.paid_by_bills(actor.center_id, ids);
        for (const store::Document &bill : open) {
            const QString id = id_text(bill.get(u"_id"_s));
            if (bill.text(u"month"_s) <= month)
                total += models::bill_due(bill) - (paid.contains(id) ? paid.at(id) : 0);
        }
    }
    return total;
}

// Reduces the service's debt rows to one total, comparable with that of per_row_debts().
std::int64_t product_debts(const TuitionService &service, const Actor &actor)
{
    std::int64_t total = 0;
    const auto debts = service.get_debts({}, actor);
    for (const DebtRow &row : *debts.value)
        total += row.total;
    return total;
}

// A refused receipt stops the benchmark, as its time would otherwise be counted as that of a real
// collection.
void collect_or_throw(TuitionService &collector, const models::ReceiptData &data,
                      const Actor &actor)
{
    const auto collected = collector.collect(data, actor);
    if (!collected.ok)
        throw std::runtime_error("a bench receipt was refused: " + collected.message.toStdString());
}

} // namespace

void TuitionBench::seed(const QString &center_id)
{
    // The study classes only (5,000 students in 200 classes): the students page's own classes
    // stay free, so that they make no bills.
    store::Array class_ids;
    for (const store::Document &klass :
         get_database()
             .collection(u"classes"_s)
             .find(
                 {{u"center_id"_s, models::to_object_id(center_id)},
                  {u"code"_s, store::Document{{u"$regex"_s, u"^"_s + tools::STUDY_CLASS_PREFIX}}}}))
        class_ids.push_back(klass.get(u"_id"_s));
    // The same condition selects the classes by their own id and the enrollments by class id, so
    // fees and bills cover the same classes.
    const store::Document in_classes{{u"$in"_s, class_ids}};
    get_database()
        .collection(u"classes"_s)
        .update_many({{u"_id"_s, in_classes}},
                     {{u"$set"_s, store::Document{{u"tuition_fee"_s, FEE}}}});
    // Held in memory because the list is walked once for each of the twelve months.
    const std::vector<store::Document> enrollments =
        get_database().collection(u"enrollments"_s).find({{u"class_id"_s, in_classes}});
    std::map<QString, QStringList> bills_of; // student -> bill ids, oldest first
    BulkWriter bills(TuitionBillRepository().collection());
    // Months are the outer loop, from eleven back to the current one, which is what puts each
    // student's bill ids oldest first. The receipts below pick bills by that position.
    for (int back = MONTHS - 1; back >= 0; --back) {
        for (const store::Document &enrollment : enrollments) {
            const QString student = id_text(enrollment.get(u"student_id"_s));
            // The id is chosen here rather than by the server, so that receipts can refer to the
            // bill without reading it back.
            store::Document bill{{u"_id"_s, models::new_id()}};
            const store::Document built = models::build_tuition_bill_doc(
                center_id, student, id_text(enrollment.get(u"class_id"_s)), month_back(back), FEE);
            for (std::size_t i = 0; i < built.size(); ++i)
                bill.set(built.key_at(i), built.value_at(i));
            // Must come before the bill is moved into the writer.
            bills_of[student] << id_text(bill.get(u"_id"_s));
            bills.add(std::move(bill));
        }
    }
    bills.flush();
    // Two receipts per student for the eleven past months (six lines, then five).
    BulkWriter receipts(ReceiptRepository().collection());
    int number = 0;
    int student_index = 0;
    for (const auto &[student, ids] : bills_of) {
        // The first students in id order get no receipt, so each still owes all twelve months: 12
        // x 1,500,000 = 18,000,000 with one class.
        if (student_index++ < UNPAID_STUDENTS)
            continue;
        // Start position and number of lines: bills 0 to 5 make a receipt of 9,000,000, bills 6 to
        // 10 one of 7,500,000. Bill 11, the current month, stays unpaid, so these students still
        // appear among the debts.
        for (const auto &[from, count] : {std::pair{0, 6}, std::pair{6, 5}}) {
            models::ReceiptData data;
            data.student_id = student;
            data.payer_name = u"Phụ huynh"_s;
            for (int i = from; i < from + count && i < ids.size(); ++i)
                data.lines.append({ids[i], FEE});
            // Receipt numbers start at 1 and run on across students, so none repeats within the
            // seeding.
            store::Document receipt = models::build_receipt_doc(
                center_id, models::receipt_number(++number), data, {}, clock::now_utc());
            receipt.set(u"status"_s, models::RECEIPT_VALID);
            receipts.add(std::move(receipt));
        }
    }
    receipts.flush();
    std::fprintf(stderr, "  tuition: %lld bills, %d receipts\n",
                 static_cast<long long>(TuitionBillRepository().count()), number);
}

void TuitionBench::measure(AuthService &auth, int runs, bool delayed, const Add &add,
                           Report &report)
{
    const Actor actor = auth.current_actor();
    const TuitionService service;
    const QString month = models::month_key(clock::today());
    {
        TuitionView page(auth);
        page.resize(1400, 900);
        page.show();
        add(MONTH, Report::Kind::money_page, Sampler::measure(runs, [&] { page.refresh(); }));
        // The refresh timed next is the same call, now with the third tab selected.
        page.findChild<QTabWidget *>(u"tuitionTabs"_s)->setCurrentIndex(2);
        add(DEBTS, Report::Kind::money_page, Sampler::measure(runs, [&] { page.refresh(); }));
    }
    add(MONTH_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { service.get_month(month, {}, actor); }));
    add(DEBTS_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { service.get_debts({}, actor); }));
    // Through the proxy one per-row run takes minutes: it is run once, cold.
    const int per_row_runs = delayed ? 1 : runs;
    add(MONTH_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_month(actor, month); }, {}, !delayed));
    add(DEBTS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(
            per_row_runs, [&] { per_row_debts(actor); }, {}, !delayed));
    // The proxy changes only the time a per-row way takes: its sums are checked directly.
    if (!delayed && product_debts(service, actor) != per_row_debts(actor))
        report.add_note(u"The debts list and its per-row baseline differ."_s);
    // The month is checked by its paid sum only, not row by row.
    if (!delayed && service.get_month(month, {}, actor).value->paid != per_row_month(actor, month))
        report.add_note(u"The tuition month and its per-row baseline differ."_s);

    // The unpaid students: each run collects from the next one, so every run finds open bills.
    std::vector<QString> unpaid;
    // Only rows owing all twelve months qualify. A student with seeded receipts owes just the
    // current month and is passed over, so a 12-line receipt can always be filled.
    const auto debts = service.get_debts({}, actor);
    for (const DebtRow &row : *debts.value)
        if (row.months.size() == MONTHS)
            unpaid.push_back(id_text(row.student.get(u"_id"_s)));
    // Both collection measurements advance this one position, so together they may prepare at most
    // as many receipts as there are unpaid students. Raising the runs may require a larger
    // UNPAID_STUDENTS.
    std::size_t next = 0;
    const auto collect = [&](int lines) {
        if (next >= unpaid.size())
            throw std::runtime_error("no unpaid student left to collect from");
        const QString student = unpaid[next++];
        models::ReceiptData data;
        data.student_id = student;
        const auto open = service.get_open_bills(student, actor);
        // Each line pays the full amount left on its bill, and bills beyond the requested number
        // are ignored.
        for (const OpenBill &bill : *open.value)
            if (data.lines.size() < lines)
                data.lines.append({id_text(bill.bill.get(u"_id"_s)), bill.left});
        return data;
    };
    TuitionService collector;
    // Filled by the preparation callback and read by the timed one, which keeps the lookup of open
    // bills out of the timed callback.
    models::ReceiptData prepared;
    add(u"Collect a receipt of 1 line"_s, Report::Kind::action,
        Sampler::measure(
            runs, [&] { collect_or_throw(collector, prepared, actor); },
            [&] { prepared = collect(1); }));
    add(u"Collect a receipt of 12 lines"_s, Report::Kind::action,
        Sampler::measure(
            runs, [&] { collect_or_throw(collector, prepared, actor); },
            [&] { prepared = collect(MONTHS); }));

    // Next month's bills, removed again before each run: as many as this month's.
    const QString next_month = models::month_key(clock::today().addMonths(1));
    // Serves as the expected result of each run below and as the number in the measurement's name.
    const std::int64_t bills_a_month =
        get_database()
            .collection(u"tuition_bills"_s)
            .count({{u"center_id"_s, models::to_object_id(actor.center_id)}, {u"month"_s, month}});
    // Each run writes 5,000 bills into a collection of 60,000 or more: few runs.
    add(u"Make a month's bills (%1)"_s.arg(QLocale(QLocale::English).toString(bills_a_month)),
        Report::Kind::action,
        Sampler::measure(
            std::min(runs, 2),
            [&] {
                // A missing result counts as zero, so a failed call ends the benchmark just as a
                // wrong number of bills does.
                if (collector.make_month_bills(next_month, {}, actor).value.value_or(0) !=
                    bills_a_month)
                    throw std::runtime_error("a month's bills were not as many as this month's");
            },
            [&] {
                get_database()
                    .collection(u"tuition_bills"_s)
                    .delete_many({{u"month"_s, next_month}});
            }));
    // Preparation only clears what an earlier run wrote; this removes the bills of the last run.
    get_database().collection(u"tuition_bills"_s).delete_many({{u"month"_s, next_month}});
}

void TuitionBench::pair_baselines(Report &report)
{
    // A page and its service call share one baseline. The names must be the ones measure() passes
    // to `add`.
    report.pair_baseline(MONTH, MONTH_PER_ROW);
    report.pair_baseline(MONTH_SERVICE, MONTH_PER_ROW);
    report.pair_baseline(DEBTS, DEBTS_PER_ROW);
    report.pair_baseline(DEBTS_SERVICE, DEBTS_PER_ROW);
}

} // namespace vantora::bench
