/*
 * Answers the dashboard's two questions, the overview cards and the chart series, as documents
 * keyed by figure name. Both public calls fix today's date first and run a private builder inside
 * a gathered read batch. The builders share the same helpers for tuition, money by month and
 * students by class, so a card and its chart rest on the same computation. Whether the actor sees
 * money is decided before the money helpers are called, so their reads are not made for others.
 */
#include "services/dashboard_service.h"

#include "models/base.h"
#include "models/stored_money.h"
#include "models/tuition_bill.h"
#include "services/pay_calculator.h"
#include "services/server_time.h"
#include "store/read_batch.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/period.h"
#include "utils/study_constants.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The length of each monthly series, where index 0 stands for January and index 11 for December.
constexpr int MONTHS = 12;

// The overview's money cards, left out for those who do not work with money.
const QStringList MONEY_FIGURES = {
    u"tuition_collected"_s, u"tuition_pending"_s, u"revenue_month"_s,
    u"expense_month"_s,     u"profit"_s,          u"teacher_income"_s};

// Gives T1 to T12 in calendar order. The order must match the value arrays, which pair with the
// labels by position alone.
store::Array month_labels()
{
    store::Array labels;
    for (int month = 1; month <= MONTHS; ++month)
        labels.push_back(u"T%1"_s.arg(month));
    return labels;
}

// Gives twelve values whatever length comes in: missing months become 0 and entries past the
// twelfth are dropped. With counts {4, 7}, the values are 4, 7 and then ten zeros, and without an
// argument all twelve are 0.
store::Document monthly_series(const std::vector<std::int64_t> &counts = {})
{
    store::Array values;
    for (int month = 0; month < MONTHS; ++month)
        values.push_back(month < int(counts.size()) ? counts[month] : std::int64_t{0});
    return {{u"labels"_s, month_labels()}, {u"values"_s, values}};
}

// The months run from January to December. Callers rely on this order, both to match totals by
// index and to take the year's bounds from the first and last element.
std::vector<Period> months_of(int year)
{
    std::vector<Period> months;
    for (int month = 1; month <= MONTHS; ++month)
        months.push_back(Period::month(year, month));
    return months;
}

} // namespace

// One of the three permissions is enough. Both builders ask here, so cards and charts show or hide
// money by the same rule.
bool DashboardService::sees_money(const Actor &actor)
{
    return actor.has_permission(u"tuition"_s) || actor.has_permission(u"finance"_s) ||
           actor.has_permission(u"income"_s);
}

DashboardService::Tuition DashboardService::_tuition(const QString &center_id,
                                                     const QDate &today) const
{
    // An id that does not parse yields the struct's defaults, zero collected and zero pending,
    // without touching the bills.
    if (!models::to_object_id(center_id))
        return {};
    // Steps back to the first of the month: on the 17th it adds 1 - 17 = -16 days, and on the 1st
    // it adds 0. The month key and the center's month span are both derived from this day, so they
    // name the same month.
    const QDate first = today.addDays(1 - today.day());
    const auto figures = bills_.outstanding_up_to(center_id, models::month_key(first),
                                                  models::center_month_span(first));
    // The amount left can fall below zero, and the card then shows 0 instead of a negative debt.
    // With -50 left, pending is 0; with 300 left, it is 300.
    return {figures.collected, std::max<std::int64_t>(0, figures.left()),
            bills_.invalid_money_ids(center_id, {}, models::month_key(first))};
}

DashboardService::MoneyByMonth DashboardService::_money_by_month(const QString &center_id,
                                                                 const QDate &today) const
{
    MoneyByMonth money;
    // The three series are filled with twelve zeros before the id is checked, because the overview
    // indexes them by month without testing their size. An ill-formed id must therefore still
    // return full vectors.
    money.revenue.assign(MONTHS, 0);
    money.expense.assign(MONTHS, 0);
    money.teacher_income.assign(MONTHS, 0);
    if (!models::to_object_id(center_id))
        return money;
    // Covers the whole calendar year of the given day, later months included, and not the last
    // twelve months.
    const std::vector<Period> months = months_of(today.year());
    const std::vector<PeriodTotals> totals = figures_.totals_in_each(center_id, months);
    QStringList keys;
    // One pass fills revenue, expense and the payslip keys, taking totals[i] as the totals of
    // months[i]. Keeping all of them in the order of months lets one index mean the same month
    // everywhere.
    for (std::size_t i = 0; i < months.size(); ++i) {
        money.revenue[i] = totals[i].income;
        money.expense[i] = totals[i].expense;
        keys << months[i].month_key();
    }
    const PayslipRepository::RatesAndPayslips stored = payslips_.find_with_rates(center_id, keys);
    // The lessons are read for these ids, so the teachers must be known before that read can be
    // made. This is the one dependency between the reads here.
    QStringList teachers;
    for (const store::Document &teacher :
         users_.find_by_role(role_value(UserRole::TEACHER), center_id))
        teachers << teacher.get(u"_id"_s).as_object_id()->to_hex();
    // Takes the span from 1 January to 31 December in one call. The list must be assigned before
    // pay_totals runs, since that call receives its address; assigning it afterwards would wipe
    // out whatever pay_totals put there.
    money.skipped =
        figures_.invalid_money_in(center_id, Period{months.front().first, months.back().last});
    money.teacher_income = pay_totals(keys, lessons_.taught_in_each(center_id, months, teachers),
                                      stored.rates, stored.payslips, &money.skipped);
    return money;
}

store::Document DashboardService::_students_by_class(const QString &center_id) const
{
    // Labels and values grow together in one loop, so position i in both belongs to the same
    // class.
    store::Array labels;
    store::Array values;
    for (const auto &[code, count] : classes_.active_students_by_class(center_id)) {
        labels.push_back(code);
        values.push_back(count);
    }
    return {{u"labels"_s, labels}, {u"values"_s, values}};
}

// The figures' reads are independent of each other but for the lessons per teacher: gathered,
// the whole dashboard costs two round trips. The day is read before, outside the batch.
store::Document DashboardService::get_overview(const Actor &actor) const
{
    // One date serves every figure of the answer. Were each helper to ask for the day itself, a
    // call around midnight at a month's end could mix two months.
    const QDate today = server_today();
    return store::ReadBatch::gathered([&] { return _overview(actor, today); });
}

store::Document DashboardService::get_chart_data(const Actor &actor) const
{
    const QDate today = server_today();
    return store::ReadBatch::gathered([&] { return _chart_data(actor, today); });
}

store::Document DashboardService::_overview(const Actor &actor, const QDate &today) const
{
    const QString &center_id = actor.center_id;
    // Only an administrator with no center chosen gets the counts of all centers. One with a
    // center id goes on to the branch below, like that center's own users.
    if (actor.role == UserRole::SUPER_ADMIN && center_id.isEmpty()) {
        const std::vector<store::Document> centers = centers_.find_all();
        std::int64_t locked = 0;
        for (const store::Document &center : centers)
            if (center.get(u"is_locked"_s).truthy())
                ++locked;
        // Active is derived and not counted, so the two parts always add up to the total: 5
        // centers with 2 locked give 3 active.
        const auto total = static_cast<std::int64_t>(centers.size());
        store::Document overview{{u"total_centers"_s, total},
                                 {u"active_centers"_s, total - locked},
                                 {u"locked_centers"_s, locked}};
        // The empty statistics are copied in key by key, so this answer also carries the keys the
        // other branches start from.
        const store::Document stats = CenterService::empty_stats();
        for (std::size_t i = 0; i < stats.size(); ++i)
            overview.set(stats.key_at(i), stats.value_at(i));
        overview.set(u"is_super_admin"_s, true);
        return overview;
    }
    if (!center_id.isEmpty()) {
        // Starts from the empty statistics and overwrites what is read below, so a figure that is
        // not set keeps its starting value.
        store::Document overview = CenterService::empty_stats();
        // Classes and teachers come in one aggregation, to keep the refresh at three reads.
        const ClassRepository::StatusCounts classes =
            classes_.count_by_status_with_teachers(center_id);
        // A status that no class has is missing from the map, so a failed lookup means zero active
        // classes.
        const auto active = classes.by_status.find(CLASS_ACTIVE);
        overview.set(u"total_teachers"_s, classes.teachers);
        overview.set(u"total_classes"_s, classes.classes);
        overview.set(u"active_classes"_s,
                     active == classes.by_status.end() ? std::int64_t{0} : active->second);
        StudentRepository::MonthFigures students;
        students.enrolled_by_month.assign(MONTHS, 0);
        // An ill-formed id would match students without a center: it counts none.
        if (models::to_object_id(center_id))
            students = students_.month_figures(center_id, today);
        overview.set(u"total_students"_s, students.active);
        overview.set(u"new_students"_s, students.enrolled_this_month);
        overview.set(u"left_students"_s, students.left_this_month);
        // The name is left empty when the center's record is not found; the other figures are
        // still returned.
        const auto center = centers_.find_by_id(center_id);
        overview.set(u"center_name"_s, center ? center->text(u"name"_s) : QString());
        overview.set(u"new_students_trend"_s, monthly_series(students.enrolled_by_month));
        if (sees_money(actor)) {
            const Tuition tuition = _tuition(center_id, today);
            overview.set(u"tuition_collected"_s, tuition.collected);
            overview.set(u"tuition_pending"_s, tuition.pending);
            const MoneyByMonth money = _money_by_month(center_id, today);
            // Turns the calendar month into an index: March is 3, so index 2. It stays in range
            // because every money series has twelve entries.
            const std::size_t now = std::size_t(today.month() - 1);
            overview.set(u"revenue_month"_s, money.revenue[now]);
            overview.set(u"expense_month"_s, money.expense[now]);
            // Not held at zero, unlike pending tuition: revenue 100 and expense 130 give a profit
            // of -30.
            overview.set(u"profit"_s, money.revenue[now] - money.expense[now]);
            overview.set(u"teacher_income"_s, money.teacher_income[now]);
            overview.set(u"revenue_by_month"_s, monthly_series(money.revenue));
            overview.set(u"expense_by_month"_s, monthly_series(money.expense));
            // Joins the bills and the other records left out into one note. The key is set only
            // when there is something to tell.
            if (const QString note = models::skipped_money_message(u"dashboard records"_s,
                                                                   tuition.skipped + money.skipped);
                !note.isEmpty())
                overview.set(u"skipped_money"_s, note);
        } else {
            // The keys are taken out, not left at zero, so an actor without money rights gets no
            // figure at all instead of one that reads as no income.
            for (const QString &key : MONEY_FIGURES)
                overview.remove(key);
        }
        overview.set(u"students_by_class"_s, _students_by_class(center_id));
        if (actor.has_permission(u"assignments"_s)) {
            const std::vector<store::Document> due =
                assignments_.find_open_past_due(center_id, today);
            // Filled for teachers only. A teacher without classes has an empty set and so counts
            // 0, while other roles never consult it and count every item due.
            QSet<QString> taught;
            if (actor.role == UserRole::TEACHER)
                for (const store::Document &klass :
                     classes_.find_by_teacher(center_id, actor.id, true))
                    taught.insert(id_text(klass.get(u"_id"_s)));
            overview.set(u"unmarked_assignments"_s,
                         static_cast<std::int64_t>(std::count_if(
                             due.begin(), due.end(), [&](const store::Document &item) {
                                 return actor.role != UserRole::TEACHER ||
                                        taught.contains(id_text(item.get(u"class_id"_s)));
                             })));
        }
        return overview;
    }
    // Reached by an actor with no center who is not a system administrator.
    return CenterService::empty_stats();
}

store::Document DashboardService::_chart_data(const Actor &actor, const QDate &today) const
{
    const QString &center_id = actor.center_id;
    // Stays empty for an id that does not parse, which monthly_series then turns into twelve
    // zeros.
    std::vector<std::int64_t> enrolled;
    if (models::to_object_id(center_id))
        enrolled = students_.month_figures(center_id, today).enrolled_by_month;
    // Returns before the tuition and money helpers are called, so for this actor the money series
    // are absent and their reads are not made.
    if (!sees_money(actor))
        return {
            {u"students_by_class"_s, _students_by_class(center_id)},
            {u"new_students_trend"_s, monthly_series(enrolled)},
        };
    const Tuition tuition = _tuition(center_id, today);
    const MoneyByMonth money = _money_by_month(center_id, today);
    return {
        {u"revenue_by_month"_s, monthly_series(money.revenue)},
        {u"expense_by_month"_s, monthly_series(money.expense)},
        {u"students_by_class"_s, _students_by_class(center_id)},
        {u"tuition_status"_s,
         store::Document{{u"collected"_s, tuition.collected}, {u"pending"_s, tuition.pending}}},
        {u"new_students_trend"_s, monthly_series(enrolled)},
        {u"teacher_income"_s, monthly_series(money.teacher_income)},
    };
}

} // namespace vantora
