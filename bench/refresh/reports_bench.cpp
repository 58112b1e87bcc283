/*
 * Times the reports page, the service that builds a year's report, its two exports and the year's
 * attendance read in one call and in twelve. The page is measured first in a scope of its own and
 * is gone before the service timings start. One report is then built outside the timings and
 * handed to both exports. At the end the two ways of reading attendance are compared, and a
 * difference becomes a note in the report instead of an error.
 */
#include "reports_bench.h"

#include "repositories/study_figures.h"
#include "services/auth_service.h"
#include "services/report_service.h"
#include "utils/clock.h"
#include "views/reports/report_pdf.h"
#include "views/reports/reports_view.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

std::vector<Period> months_of(int year)
{
    std::vector<Period> months;
    for (int month = 1; month <= 12; ++month)
        months.push_back(Period::month(year, month));
    return months;
}

std::int64_t attended(const std::vector<AttendanceFigures> &figures)
{
    // Packs two counts into one number so that a single comparison covers both: 45 attended of 50
    // marked adds 45,000,050. The halves stay apart while the marks of the year number less than a
    // million.
    std::int64_t total = 0;
    for (const AttendanceFigures &month : figures)
        total += month.attended * 1'000'000 + month.marked;
    return total;
}

// The year's attendance read one month at a time.
std::vector<AttendanceFigures> per_month_attendance(const QString &center_id, int year)
{
    const StudyFigures study;
    std::vector<AttendanceFigures> figures;
    // Each call asks for one period and takes the first result, so this way needs twelve calls
    // where the measured one passes all the months at once.
    for (const Period &month : months_of(year))
        figures.push_back(study.attendance_in_each(center_id, {month}).front());
    return figures;
}

} // namespace

void ReportsBench::measure(AuthService &auth, int runs, const Add &add, Report &report)
{
    const Actor actor = auth.current_actor();
    const int year = clock::today().year();
    {
        ReportsView page(auth);
        page.resize(1400, 900);
        page.show();
        add(u"Reports page (a month)"_s, Report::Kind::money_page,
            Sampler::measure(runs, [&] { page.refresh(); }));
        // Choosing the year refreshes the page once more, before the timed runs.
        page.findChild<QComboBox *>(u"reportKindCombo"_s)->setCurrentIndex(1);
        add(u"Reports page (a year)"_s, Report::Kind::money_page,
            Sampler::measure(runs, [&] { page.refresh(); }));
    }
    ReportService service;
    const ReportRequest whole_year{year, 0};
    add(YEAR_SERVICE, Report::Kind::service, Sampler::measure(runs, [&] {
            // A refusal throws, because a call turned down early would otherwise be recorded as a
            // very fast run.
            if (!service.build(whole_year, actor).ok)
                throw std::runtime_error("the year's report was refused");
        }));
    const auto built = service.build(whole_year, actor);
    if (!built.ok || !built.value)
        throw std::runtime_error("the year's report was refused");
    // The folder and the exported files are removed when this object goes out of scope, so it has
    // to outlive both exports.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"report.xlsx"_s);
    add(u"Report of a year, Excel export"_s, Report::Kind::action, Sampler::measure(runs, [&] {
            if (!service.export_xlsx(*built.value, path, actor).ok)
                throw std::runtime_error("the year's workbook was refused");
        }));

    const QString pdf = folder.filePath(u"report.pdf"_s);
    add(u"Report of a year, PDF export"_s, Report::Kind::action, Sampler::measure(runs, [&] {
            // The service receives the drawing step as a callback and passes it the path to write.
            // The callback must use that target, not the pdf path captured around it.
            if (!service
                     .export_file(*built.value, pdf, actor,
                                  [&](const QString &target) {
                                      return write_report_pdf(*built.value, actor, target);
                                  })
                     .ok)
                throw std::runtime_error("the year's PDF was refused");
        }));

    const StudyFigures study;
    add(ATTENDANCE, Report::Kind::service, Sampler::measure(runs, [&] {
            study.attendance_in_each(actor.center_id, months_of(year));
        }));
    add(ATTENDANCE_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_month_attendance(actor.center_id, year); }));
    // Both ways are read once more here, outside the timings, since the timed runs drop their
    // results.
    if (attended(study.attendance_in_each(actor.center_id, months_of(year))) !=
        attended(per_month_attendance(actor.center_id, year)))
        report.add_note(u"The year's attendance and its per-month baseline differ."_s);
}

void ReportsBench::pair_baselines(Report &report)
{
    report.pair_baseline(ATTENDANCE, ATTENDANCE_PER_ROW);
}

} // namespace vantora::bench
