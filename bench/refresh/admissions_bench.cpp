/*
 * Fills a center with a year of leads and placement tests, then times the admissions pages and
 * services beside baselines that fetch each row's related records one query at a time. Seeding
 * comes first, as the measurements read what it stored, and they need a signed-in user for their
 * actor. Each result goes to the caller's `add` under a name constant, and the same constants tie
 * a measurement to its baseline in the report. Without the delay, the rows and totals of both ways
 * are also compared, and a difference becomes a note, so a fast but wrong answer does not pass
 * unnoticed.
 */
#include "admissions_bench.h"

#include "sampler.h"

#include "models/base.h"
#include "models/lead.h"
#include "models/placement_test.h"
#include "repositories/class_repository.h"
#include "repositories/lead_repository.h"
#include "repositories/placement_test_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/admission_service.h"
#include "services/auth_service.h"
#include "services/placement_test_service.h"
#include "services/server_time.h"
#include "study_seed/bulk_writer.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "views/admissions/admissions_view.h"
#include "views/placement_tests/placement_tests_view.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

// These names are the keys that tie a timing to its baseline: measure() reports under them and
// pair_baselines() pairs them, so both have to use the same constants.
const QString LEADS_PAGE = u"Leads, first page"_s;
const QString LEADS_SERVICE = u"Leads, first page (service)"_s;
const QString LEADS_PER_ROW = u"Leads, first page (per row)"_s;
const QString DUE_PAGE = u"Leads to call (Cần liên hệ)"_s;
const QString DUE_PER_ROW = u"Leads to call (per row)"_s;
const QString FIGURES = u"Admissions figures of a year"_s;
const QString FIGURES_PER_ROW = u"Admissions figures of a year (per row)"_s;
const QString WEEK_PAGE = u"Placement tests of a week"_s;
const QString WEEK_PER_ROW = u"Placement tests of a week (per row)"_s;

// Building and showing the page stay outside the timed step; only refresh() is measured. The fixed
// size keeps the layout work the same from run to run.
template <class View> Measurement measure_refresh(AuthService &auth, int runs)
{
    View page(auth);
    page.resize(1400, 900);
    page.show();
    return Sampler::measure(runs, [&] { page.refresh(); });
}

// A user who is not found gives an empty name, so the row is still listed and can be compared with
// the service's.
QString user_name(const std::optional<store::Document> &user)
{
    return user ? user->text(u"full_name"_s) : QString();
}

// The page as a straightforward implementation would build it: the page, then each lead's
// consultant and trial class, one query apiece.
QStringList per_row_leads(const Actor &actor, bool due)
{
    const LeadRepository leads;
    const UserRepository users;
    const ClassRepository classes;
    // Same page size as the service, and for `due` the server's date as the limit, so that the
    // rows can be compared one to one. A page of N leads costs one query for the page and two
    // lookups a lead.
    LeadListFilter filter{actor.center_id, {}, {}, {}, {}, std::nullopt};
    if (due)
        filter.contact_due_by = server_today();
    QStringList rows;
    for (const store::Document &lead :
         leads.find_list_page(filter, 0, AdmissionService::PAGE_SIZE).rows) {
        const auto consultant = users.find_by_id(id_text(lead.get(u"consultant_id"_s)));
        const auto klass = classes.find_by_id(id_text(lead.get(u"trial_class_id"_s)));
        rows << lead.text(u"full_name"_s) + user_name(consultant) +
                    (klass ? klass->text(u"code"_s) : QString());
    }
    return rows;
}

// Joins name, consultant and class code in the same order as per_row_leads; the comparison in
// measure() depends on the two staying alike.
QStringList page_rows(const LeadPage &page)
{
    QStringList rows;
    for (const LeadRow &row : page.rows)
        rows << row.lead.text(u"full_name"_s) + row.consultant_name + row.trial_class_code;
    return rows;
}

// The figures counted one query at a time: each source, each state, each month.
std::int64_t per_row_figures(const Actor &actor, const QDate &first, const QDate &last)
{
    const LeadRepository leads;
    const auto center = models::to_object_id(actor.center_id);
    // A half-open span: `from` is included from its first moment, `to` is left out. Callers that
    // want the last day counted therefore pass the day after it.
    const auto span = [](const QDate &from, const QDate &to) {
        return store::Document{{u"$gte"_s, store::DateTime::from_qdatetime(from.startOfDay())},
                               {u"$lt"_s, store::DateTime::from_qdatetime(to.startOfDay())}};
    };
    // Only the counts by source are added up, which gives all leads of the span as long as each
    // has one of the listed sources. The counts by state and by month are made for their cost
    // alone and their results dropped.
    std::int64_t total = 0;
    for (const StatusOption &source : models::LEAD_SOURCES)
        total += leads.count({{u"center_id"_s, center},
                              {u"created_at"_s, span(first, last.addDays(1))},
                              {u"source"_s, source.value}});
    for (const StatusOption &state : models::LEAD_STATUSES)
        leads.count({{u"center_id"_s, center},
                     {u"created_at"_s, span(first, last.addDays(1))},
                     {u"status"_s, state.value}});
    // Twelve months make 24 queries: for each month one count of all its leads, for which the
    // empty status adds no condition, and one of the enrolled.
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1))
        for (const QString &status : {QString(), models::LEAD_ENROLLED}) {
            store::Document query{{u"center_id"_s, center},
                                  {u"created_at"_s, span(month, month.addMonths(1))}};
            if (!status.isEmpty())
                query.set(u"status"_s, status);
            leads.count(query);
        }
    // The enrolled leads' notes give the days to enrol.
    leads.find_all({{u"center_id"_s, center},
                    {u"created_at"_s, span(first, last.addDays(1))},
                    {u"status"_s, models::LEAD_ENROLLED}},
                   0, 0);
    return total;
}

// The week's tests, then each test's person, examiner and suggested class, one query apiece.
QStringList per_row_week(const Actor &actor, const QDate &monday)
{
    const PlacementTestRepository tests;
    const LeadRepository leads;
    const StudentRepository students;
    const UserRepository users;
    const ClassRepository classes;
    QStringList rows;
    for (const store::Document &test :
         tests.find_between(actor.center_id, monday.startOfDay(), monday.addDays(7).startOfDay())) {
        // A test belongs to a lead or to a student. The lead is looked up when its id is there,
        // the student otherwise, so each test costs three lookups either way.
        const QString lead_id = id_text(test.get(u"lead_id"_s));
        const auto person = lead_id.isEmpty()
                                ? students.find_by_id(id_text(test.get(u"student_id"_s)))
                                : leads.find_by_id(lead_id);
        const auto examiner = users.find_by_id(id_text(test.get(u"examiner_id"_s)));
        const auto klass = classes.find_by_id(id_text(test.get(u"suggested_class_id"_s)));
        rows << (person ? person->text(u"full_name"_s) : QString()) + user_name(examiner) +
                    (klass ? klass->text(u"code"_s) : QString());
    }
    return rows;
}

// Person, examiner and class code in the order per_row_week joins them, since the two lists are
// compared as text.
QStringList week_rows(const std::vector<PlacementTestRow> &rows)
{
    QStringList texts;
    for (const PlacementTestRow &row : rows)
        texts << row.person_name + row.examiner_name + row.suggested_class_code;
    return texts;
}

// Qt numbers the days from Monday as 1 to Sunday as 7, so a Wednesday goes back 2 days, a Sunday 6
// and a Monday none.
QDate this_monday()
{
    const QDate today = clock::today();
    return today.addDays(1 - today.dayOfWeek());
}

} // namespace

void AdmissionsBench::seed(const QString &center_id)
{
    const auto center = models::to_object_id(center_id);
    QStringList consultants, teachers, classes;
    // Everyone who is not a teacher counts as a consultant here, administrators included.
    for (const store::Document &user : UserRepository().find_by_center(center_id))
        (user.text(u"role"_s) == u"TEACHER"_s ? teachers : consultants)
            << id_text(user.get(u"_id"_s));
    for (const store::Document &klass : ClassRepository().find_by_center(center_id, false))
        classes << id_text(klass.get(u"_id"_s));
    const QDate today = clock::today();
    tools::BulkWriter leads(LeadRepository().collection());
    tools::BulkWriter tests(PlacementTestRepository().collection());
    const QStringList states = {models::LEAD_NEW,   models::LEAD_CONTACTED, models::LEAD_TESTED,
                                models::LEAD_TRIAL, models::LEAD_ENROLLED,  models::LEAD_LOST};
    for (int n = 0; n < LEADS; ++n) {
        models::LeadData data;
        data.full_name = u"Hồ Sơ %1 Nguyễn Văn"_s.arg(n);
        data.parent_name = u"Phụ huynh %1"_s.arg(n);
        data.parent_phone = u"08%1"_s.arg(20000000 + n, 8, 10, QLatin1Char('0'));
        data.source = models::LEAD_SOURCES[n % models::LEAD_SOURCES.size()].value;
        data.interest = u"Tiếng Anh"_s;
        data.consultant_id =
            consultants.isEmpty() ? QString() : consultants[n % consultants.size()];
        // 7 leaves 1 when divided by 6, so the states simply take turns: 0 is new, 1 contacted, 5
        // lost, 6 new again. 3,000 leads give 500 of each.
        const QString state = states[(n * 7) % states.size()];
        // Enrolled and lost leads get no next contact. For the others the offset runs from -15 to
        // 14 days, and 12 of every 30 leads end up due today or earlier, 1,200 in all.
        if (state != models::LEAD_ENROLLED && state != models::LEAD_LOST)
            data.next_contact_on = today.addDays(n % 30 - 15);
        // Integer division spreads the leads evenly backwards from today: lead 0 is created today,
        // lead 1,500 is 182 days old and lead 2,999 is 364.
        const QDateTime created = QDateTime(today.addDays(-(n * 365 / LEADS)), QTime(9, 0));
        // Made here because the lead's placement test, built further down, has to name it.
        const store::ObjectId id = store::ObjectId::generate();
        store::Document lead{{u"_id"_s, id}};
        const store::Document built = models::build_lead_doc(center_id, data, created);
        for (std::size_t i = 0; i < built.size(); ++i)
            lead.set(built.key_at(i), built.value_at(i));
        // Set after the built fields are copied, so the state chosen above is the one that stays.
        lead.set(u"status"_s, state);
        if (state == models::LEAD_LOST)
            lead.set(u"lost_reason"_s, u"Học phí cao"_s);
        if (state == models::LEAD_TRIAL && !classes.isEmpty()) {
            lead.set(u"trial_class_id"_s, *models::to_object_id(classes[n % classes.size()]));
            lead.set(u"trial_on"_s, store::Date(today.addDays(n % 7)));
        }
        // Leads past the "new" state get a second note nine days after the first that records the
        // change, so for an enrolled lead the notes hold the days it took to enrol.
        store::Array notes{models::lead_note(created, data.consultant_id, u"Gọi lần đầu"_s)};
        if (state != models::LEAD_NEW)
            notes.push_back(models::lead_note(created.addDays(9), data.consultant_id,
                                              AdmissionService::status_note(u"new"_s, state)));
        lead.set(u"notes"_s, notes);
        leads.add(std::move(lead));
        // Every second lead gets a test, and TESTS caps their number: with 3,000 leads the last is
        // n = 2,998, the 1,500th test.
        if (n % 2 == 0 && n / 2 < TESTS) {
            // Tests spread over the year, the first thirty in this week.
            const QDateTime at =
                n / 2 < 30 ? QDateTime(this_monday().addDays(n / 2 % 6), QTime(8 + n % 10, 0))
                           : created.addDays(3);
            models::PlacementTestData test{id.to_hex(),
                                           {},
                                           at,
                                           u"Tiếng Anh"_s,
                                           teachers.isEmpty() ? QString()
                                                              : teachers[n % teachers.size()]};
            store::Document document = models::build_placement_test_doc(center_id, test);
            // `n` is even here, so this picks every other test and leaves half of them without a
            // suggested class.
            if (!classes.isEmpty() && n % 4 == 0)
                document.set(u"suggested_class_id"_s,
                             *models::to_object_id(classes[n % classes.size()]));
            tests.add(std::move(document));
        }
    }
    // What the writers still hold has to be stored before anything is measured.
    leads.flush();
    tests.flush();
    Q_UNUSED(center);
}

// The service timing of the first page is left without a partner; its baseline is paired with the
// page itself.
void AdmissionsBench::pair_baselines(Report &report)
{
    report.pair_baseline(LEADS_PAGE, LEADS_PER_ROW);
    report.pair_baseline(DUE_PAGE, DUE_PER_ROW);
    report.pair_baseline(FIGURES, FIGURES_PER_ROW);
    report.pair_baseline(WEEK_PAGE, WEEK_PER_ROW);
}

void AdmissionsBench::measure(AuthService &auth, int runs, bool delayed, const Add &add,
                              Report &report)
{
    const Actor actor = auth.current_actor();
    const AdmissionService admissions;
    const PlacementTestService tests;
    const QDate last = clock::today();
    // The first day of the month eleven months back, so the span covers twelve calendar months
    // with the current one: in March it starts on the 1st of the April before. Older seeded leads
    // fall outside it for both ways of counting.
    const QDate first = QDate(last.year(), last.month(), 1).addMonths(-11);
    add(LEADS_PAGE, Report::Kind::page, measure_refresh<AdmissionsView>(auth, runs));
    add(LEADS_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { admissions.list_leads({}, actor); }));
    LeadQuery due;
    due.contact_due = true;
    // Timed through the service alone, without a view, hence its kind.
    add(DUE_PAGE, Report::Kind::service,
        Sampler::measure(runs, [&] { admissions.list_leads(due, actor); }));
    add(FIGURES, Report::Kind::service,
        Sampler::measure(runs, [&] { admissions.figures(first, last, actor); }));
    add(WEEK_PAGE, Report::Kind::page, measure_refresh<PlacementTestsView>(auth, runs));
    // The per-row ways cost a round trip a row: through the proxy once is enough.
    const int per_row_runs = delayed ? 1 : runs;
    add(LEADS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(per_row_runs, [&] { per_row_leads(actor, false); }));
    add(DUE_PER_ROW, Report::Kind::baseline,
        Sampler::measure(per_row_runs, [&] { per_row_leads(actor, true); }));
    add(FIGURES_PER_ROW, Report::Kind::baseline,
        Sampler::measure(per_row_runs, [&] { per_row_figures(actor, first, last); }));
    add(WEEK_PER_ROW, Report::Kind::baseline,
        Sampler::measure(per_row_runs, [&] { per_row_week(actor, this_monday()); }));
    // The checks below run each per-row way again, which would cost its many round trips once more
    // through the proxy.
    if (delayed)
        return;
    // Lists are equal only with the same rows in the same order, so a difference in sorting is
    // reported as well.
    if (page_rows(admissions.list_leads({}, actor)) != per_row_leads(actor, false) ||
        page_rows(admissions.list_leads(due, actor)) != per_row_leads(actor, true))
        report.add_note(u"The leads page and its per-row baseline show different rows."_s);
    // The baseline's total is the sum of its counts by source, set against the service's figure of
    // new leads.
    if (admissions.figures(first, last, actor).value->counts.new_leads !=
        per_row_figures(actor, first, last))
        report.add_note(u"The admissions figures and their per-row count differ."_s);
    if (week_rows(tests.week(this_monday(), actor)) != per_row_week(actor, this_monday()))
        report.add_note(u"The week's tests and their per-row baseline show different rows."_s);
}

} // namespace vantora::bench
