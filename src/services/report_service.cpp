/*
 * Builds a center's report for one month or a whole year, and writes a finished report out as an
 * xlsx workbook. The period becomes a list of months, and per-month figures are kept in vectors
 * with the same indexes as that list, which the helpers turn into charts and tables. Cells match
 * their headings by position alone, so a column added to one side must be added to the other. Ids
 * of records with invalid money are gathered while the report is built and go into the message of
 * its successful result. Exporting works from the finished Report, rechecks the actor's right and
 * logs to the audit only after the file has been written.
 */
#include "services/report_service.h"

#include "models/cash_entry.h"
#include "models/stored_money.h"
#include "services/pay_calculator.h"
#include "store/read_batch.h"
#include "utils/id_text.h"
#include "utils/text_order.h"
#include "utils/xlsx_writer.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString NO_RIGHT = u"Bạn không có quyền xem báo cáo."_s;
const QString BAD_PERIOD = u"Kỳ báo cáo không hợp lệ."_s;

using Cell = ReportCell;

// Gives one period for a chosen month, or twelve in calendar order when the month is 0. The list
// is never empty, which the later calls to front() and back() depend on.
std::vector<Period> months_of(const ReportRequest &request)
{
    std::vector<Period> months;
    if (request.month != 0)
        months.push_back(Period::month(request.year, request.month));
    else
        for (int month = 1; month <= 12; ++month)
            months.push_back(Period::month(request.year, month));
    return months;
}

// Formats the period's first day, so it is meant for a period lying inside one month: 1 December
// 2026 gives "12/2026".
QString month_text(const Period &month)
{
    return month.first.toString(u"MM/yyyy"_s);
}

// Expects one entry in figures for each month, in the same order, and at least one month, since
// the totals read figures.back().
ReportTable students_by_month(const std::vector<Period> &months,
                              const std::vector<StudentFigures> &figures)
{
    ReportTable table{u"Học sinh theo tháng"_s,
                      {u"Tháng"_s, u"Đang học (cuối tháng)"_s, u"Nhập học"_s, u"Nghỉ học"_s},
                      {},
                      {}};
    // Only arrivals and departures are added up. Enrolment is a headcount: 20 students present in
    // each of 12 months are still 20, not 240, so the totals row takes the last month's figure.
    std::int64_t joined = 0, left = 0;
    for (std::size_t i = 0; i < months.size(); ++i) {
        table.rows.append({Cell::of_text(month_text(months[i])), Cell::number(figures[i].active),
                           Cell::number(figures[i].joined), Cell::number(figures[i].left)});
        joined += figures[i].joined;
        left += figures[i].left;
    }
    // Enrolled at the period's end, joined and left within it.
    table.totals = {Cell::of_text(u"Cả kỳ"_s), Cell::number(figures.back().active),
                    Cell::number(joined), Cell::number(left)};
    return table;
}

// Shared by the monthly attendance table and the class table. Both end with these four columns in
// this order, so a change here must be made in both headings.
QList<Cell> attendance_cells(const AttendanceFigures &figures)
{
    return {Cell::number(figures.lessons), Cell::number(figures.marked),
            Cell::number(figures.attended), Cell::percent(figures.rate_percent())};
}

ReportTable attendance_by_month(const std::vector<Period> &months,
                                const std::vector<AttendanceFigures> &figures)
{
    ReportTable table{u"Chuyên cần theo tháng"_s,
                      {u"Tháng"_s, u"Buổi học"_s, u"Lượt điểm danh"_s, u"Có mặt"_s, u"Tỷ lệ"_s},
                      {},
                      {}};
    // The running total is passed through attendance_cells like any row, so its percentage comes
    // from the accumulated figures and is not an average of the monthly percentages.
    AttendanceFigures total;
    for (std::size_t i = 0; i < months.size(); ++i) {
        table.rows.append(QList<Cell>{Cell::of_text(month_text(months[i]))} +
                          attendance_cells(figures[i]));
        total += figures[i];
    }
    table.totals = QList<Cell>{Cell::of_text(u"Tổng"_s)} + attendance_cells(total);
    return table;
}

// Whole percent of what was due that was paid; 0 when nothing was due.
int collection_rate(std::int64_t paid, std::int64_t due)
{
    // Adding half the divisor before dividing rounds to the nearest percent in integers, with
    // halves going up: 1 paid of 8 due is (200 + 8) / 16 = 13, where plain division would give 12.
    // The check on due also keeps a zero or negative amount, such as a discount covering the whole
    // bill, out of the divisor.
    return due <= 0 ? 0 : int((paid * 200 + due) / (2 * due));
}

// The rate is measured against the amount after discount. With 2,000,000 billed, 500,000
// discounted and 750,000 paid, the due sum is 1,500,000 and the rate 50%. The five cells follow
// the last five columns of the tuition table.
QList<Cell> tuition_cells(const TuitionBillRepository::Outstanding &figures)
{
    return {Cell::money(figures.amount), Cell::money(figures.discount), Cell::money(figures.paid),
            Cell::money(figures.left()),
            Cell::percent(collection_rate(figures.paid, figures.amount - figures.discount))};
}

// A teacher per row, a column per month (and their sum for a year), a totals row.
ReportTable per_teacher_table(const QString &title, const std::vector<store::Document> &teachers,
                              const std::vector<Period> &months,
                              const std::vector<std::map<QString, std::int64_t>> &values,
                              Cell (*make)(std::int64_t))
{
    // values[i] maps teacher ids to the figure of months[i], so both vectors must have the same
    // length. The make function decides whether the figures become counts or money, which lets the
    // lessons and pay tables share this code.
    ReportTable table{title, {u"Giáo viên"_s}, {}, {}};
    for (const Period &month : months)
        table.columns << month_text(month);
    // The same test on the number of months guards this heading, the sum in each row and the grand
    // total. They must stay in step: a month's report has 2 columns, a year's has 14.
    if (months.size() > 1)
        table.columns << u"Tổng"_s;
    std::vector<std::int64_t> column_totals(months.size(), 0);
    // Rows follow the order of teachers, and only those teachers count towards the totals; a value
    // stored under another id is not looked up.
    for (const store::Document &teacher : teachers) {
        const QString id = id_text(teacher.get(u"_id"_s));
        QList<Cell> row{Cell::of_text(teacher.text(u"full_name"_s))};
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < months.size(); ++i) {
            // A teacher missing from a month's map did nothing that month and gets 0, so the row
            // still has a cell under every month.
            const auto found = values[i].find(id);
            const std::int64_t value = found == values[i].end() ? 0 : found->second;
            row.append(make(value));
            column_totals[i] += value;
            sum += value;
        }
        if (months.size() > 1)
            row.append(make(sum));
        table.rows.append(row);
    }
    table.totals = {Cell::of_text(u"Tổng"_s)};
    std::int64_t all = 0;
    for (const std::int64_t total : column_totals) {
        table.totals.append(make(total));
        all += total;
    }
    if (months.size() > 1)
        table.totals.append(make(all));
    return table;
}

// Used for both months and years; labels and totals are read by the same index and must be equally
// long.
ReportTable money_by_period(const QString &title, const QString &period_column,
                            const QStringList &labels, const std::vector<PeriodTotals> &totals)
{
    ReportTable table{title, {period_column, u"Thu"_s, u"Chi"_s, u"Lợi nhuận"_s}, {}, {}};
    std::int64_t income = 0, expense = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        table.rows.append({Cell::of_text(labels[qsizetype(i)]), Cell::money(totals[i].income),
                           Cell::money(totals[i].expense), Cell::money(totals[i].balance())});
        income += totals[i].income;
        expense += totals[i].expense;
    }
    table.totals = {Cell::of_text(u"Tổng"_s), Cell::money(income), Cell::money(expense),
                    Cell::money(income - expense)};
    return table;
}

// Income against expense, when there is any.
std::optional<ReportChart> money_chart(const QString &title, const QStringList &labels,
                                       const std::vector<PeriodTotals> &totals)
{
    // The two series are filled by position, income first, to match the names given here.
    ReportChart chart{title, labels, {u"Thu"_s, u"Chi"_s}, {{}, {}}};
    bool any = false;
    for (const PeriodTotals &period : totals) {
        chart.series[0].append(period.income);
        chart.series[1].append(period.expense);
        // Income and expense are tested separately, not through their balance, so a period where
        // they cancel out still produces a chart.
        any = any || period.income != 0 || period.expense != 0;
    }
    return any ? std::optional<ReportChart>(chart) : std::nullopt;
}

} // namespace

// Adds the monthly money table, the table by category and, for a whole year, the trend over the
// years. It reads report.year and report.month, so both must be set before the call.
void ReportService::_add_money(Report &report, const std::vector<Period> &months,
                               const std::optional<store::Document> &center,
                               const QString &center_id) const
{
    const std::vector<PeriodTotals> totals = finance_.totals_in_each(center_id, months);
    QStringList labels;
    for (const Period &month : months)
        labels << month_text(month);
    if (auto chart = money_chart(u"Thu chi theo tháng"_s, labels, totals))
        report.charts.append(*chart);
    report.tables.append(money_by_period(u"Thu chi theo tháng"_s, u"Tháng"_s, labels, totals));

    // The period's sums are folded from the monthly totals already read, so the category table
    // needs no query of its own.
    PeriodTotals whole;
    for (const PeriodTotals &month : totals) {
        for (const auto &[category, amount] : month.income_by_category)
            whole.income_by_category[category] += amount;
        for (const auto &[category, amount] : month.expense_by_category)
            whole.expense_by_category[category] += amount;
        whole.income += month.income;
        whole.expense += month.expense;
    }
    ReportTable categories{
        u"Thu chi theo khoản mục"_s, {u"Loại"_s, u"Khoản mục"_s, u"Số tiền"_s}, {}, {}};
    // The tuples hold pointers to the maps in whole, so whole must outlive the loop. Rows follow
    // the order of all_categories, income before expense, and a category without an entry in the
    // sums gets no row.
    for (const auto &[kind, label, sums] :
         {std::tuple{models::CASH_INCOME, u"Thu"_s, &whole.income_by_category},
          std::tuple{models::CASH_EXPENSE, u"Chi"_s, &whole.expense_by_category}})
        for (const QString &category : models::all_categories(kind))
            if (const auto found = sums->find(category); found != sums->end())
                categories.rows.append(
                    {Cell::of_text(label), Cell::of_text(category), Cell::money(found->second)});
    // This is the balance of the whole period and not the sum of the rows above, because income
    // and expense rows share the amount column.
    categories.totals = {Cell::of_text(u"Lợi nhuận"_s), Cell::of_text({}),
                         Cell::money(whole.balance())};
    report.tables.append(categories);

    // A single month's report ends here, without the yearly trend.
    if (report.month != 0)
        return;
    // The trend: every year from the one the center was created in.
    int first_year = report.year;
    // The creation time is converted to local time first, since a moment near New Year can fall in
    // another year in UTC. Without a center or a creation time the trend covers just the report's
    // year. The clamp needs report.year to be at least 2000, which _build has checked: a center
    // created in 2023 gives 2023 to 2026 for a 2026 report, and one created in 2027 gives 2026
    // alone.
    if (center)
        if (const auto created = center->get(u"created_at"_s).as_datetime())
            first_year =
                std::clamp(created->to_qdatetime().toLocalTime().date().year(), 2000, report.year);
    std::vector<Period> years;
    QStringList year_labels;
    for (int year = first_year; year <= report.year; ++year) {
        years.push_back({QDate(year, 1, 1), QDate(year, 12, 31)});
        year_labels << QString::number(year);
    }
    const std::vector<PeriodTotals> by_year = finance_.totals_in_each(center_id, years);
    if (auto chart = money_chart(u"Thu chi qua các năm"_s, year_labels, by_year))
        report.charts.append(*chart);
    report.tables.append(money_by_period(u"Thu chi qua các năm"_s, u"Năm"_s, year_labels, by_year));
}

// Returns one map of teacher id to pay for each month, in the shape per_teacher_table takes. The
// skipped list is handed on to pay_by_teacher, so the caller must read it only after this call.
std::vector<std::map<QString, std::int64_t>>
ReportService::_pay_by_teacher(const QString &center_id, const std::vector<Period> &months,
                               const std::vector<store::Document> &teachers,
                               QStringList &skipped) const
{
    // Keys are built in the order of months, because the lessons are fetched by period while rates
    // and payslips are fetched by key, and pay_by_teacher receives them together.
    QStringList keys, teacher_ids;
    for (const Period &month : months)
        keys << month.month_key();
    for (const store::Document &teacher : teachers)
        teacher_ids << id_text(teacher.get(u"_id"_s));
    const PayslipRepository::RatesAndPayslips stored = payslips_.find_with_rates(center_id, keys);
    std::vector<std::map<QString, std::int64_t>> owed;
    for (const QHash<QString, std::int64_t> &month :
         pay_by_teacher(keys, lessons_.taught_in_each(center_id, months, teacher_ids), stored.rates,
                        stored.payslips, &skipped))
        owed.emplace_back(month.constKeyValueBegin(), month.constKeyValueEnd());
    return owed;
}

// Building and exporting both go through this check. The center id must be present because the
// reads and the audit entry are tied to it.
bool ReportService::can_view(const Actor &actor)
{
    return !actor.center_id.isEmpty() && actor.has_permission(u"reports"_s);
}

// The sections' reads are independent of each other but for the years since the center was
// created and the lessons of its teachers: gathered, a report costs three round trips whatever
// its period and data.
ResultWith<Report> ReportService::build(const ReportRequest &request, const Actor &actor) const
{
    return store::ReadBatch::gathered([&] { return _build(request, actor); });
}

// Rights and period are checked before the first read. The tables are appended in the order the
// report shows them, which is also the order of the workbook's sheets.
ResultWith<Report> ReportService::_build(const ReportRequest &request, const Actor &actor) const
{
    using R = ResultWith<Report>;
    if (!can_view(actor))
        return R::failure(NO_RIGHT);
    // Month 0 is accepted and means the whole year. The lower bound on the year also keeps the
    // clamp in _add_money valid.
    if (request.year < 2000 || request.year > 2100 || request.month < 0 || request.month > 12)
        return R::failure(BAD_PERIOD);

    const std::vector<Period> months = months_of(request);
    // Spans the first day of the first month to the last day of the last. For a single month it
    // equals that month, which is why month_text can label it below.
    const Period whole{months.front().first, months.back().last};
    Report report;
    report.year = request.year;
    report.month = request.month;
    const auto center = centers_.find_by_id(actor.center_id);
    report.center_name = center ? center->text(u"name"_s) : QString();
    report.period_label = request.month != 0 ? month_text(whole) : u"năm %1"_s.arg(request.year);

    std::vector<store::Document> classes = classes_.find_by_center(actor.center_id);
    std::vector<store::Document> teachers =
        users_.find_by_role(role_value(UserRole::TEACHER), actor.center_id);
    // Both teacher tables use this one sorted list, so their rows line up.
    std::sort(teachers.begin(), teachers.end(), [](const auto &a, const auto &b) {
        return person_name_less(a.text(u"full_name"_s), b.text(u"full_name"_s));
    });

    _add_money(report, months, center, actor.center_id);
    report.tables.append(
        students_by_month(months, study_.students_in_each(actor.center_id, months)));

    const StudyFigures::ClassStudents per_class = study_.students_by_class(actor.center_id, whole);
    const std::map<QString, AttendanceFigures> attendance =
        study_.attendance_by_class(actor.center_id, whole);
    ReportTable classes_table{u"Lớp học"_s,
                              {u"Mã lớp"_s, u"Tên lớp"_s, u"Đang học"_s, u"Nhập học"_s,
                               u"Nghỉ học"_s, u"Buổi học"_s, u"Lượt điểm danh"_s, u"Có mặt"_s,
                               u"Tỷ lệ chuyên cần"_s},
                              {},
                              {}};
    const auto student_cells = [](const StudentFigures &figures) {
        return QList<Cell>{Cell::number(figures.active), Cell::number(figures.joined),
                           Cell::number(figures.left)};
    };
    AttendanceFigures attendance_total;
    // Every class gets a row here, with zeros when it has no students or attendance in the
    // figures. The tuition table below instead leaves out classes without any.
    for (const store::Document &klass : classes) {
        const QString id = id_text(klass.get(u"_id"_s));
        const auto students = per_class.by_class.find(id);
        const auto marks = attendance.find(id);
        const AttendanceFigures figures =
            marks == attendance.end() ? AttendanceFigures{} : marks->second;
        classes_table.rows.append(QList<Cell>{Cell::of_text(klass.text(u"code"_s)),
                                              Cell::of_text(klass.text(u"name"_s))} +
                                  student_cells(students == per_class.by_class.end()
                                                    ? StudentFigures{}
                                                    : students->second) +
                                  attendance_cells(figures));
        attendance_total += figures;
    }
    // A student of two classes is one student of the center.
    classes_table.totals = QList<Cell>{Cell::of_text(u"Tổng"_s), Cell::of_text({})} +
                           student_cells(per_class.distinct) + attendance_cells(attendance_total);
    report.tables.append(classes_table);

    // Bills are selected by month keys and not by dates. A single month passes the same key as
    // both ends.
    const std::map<QString, TuitionBillRepository::Outstanding> tuition = bills_.figures_by_class(
        actor.center_id, months.front().month_key(), months.back().month_key());
    ReportTable tuition_table{u"Học phí theo lớp"_s,
                              {u"Mã lớp"_s, u"Tên lớp"_s, u"Phải thu"_s, u"Miễn giảm"_s,
                               u"Đã thu"_s, u"Còn nợ"_s, u"Tỷ lệ thu"_s},
                              {},
                              {}};
    // The amounts are summed first and the rate is worked out from the sums, so large classes
    // weigh more: 1,000,000 fully paid and 3,000,000 unpaid give 25%, not the 50% an average of
    // the two rates would give.
    TuitionBillRepository::Outstanding tuition_total;
    for (const store::Document &klass : classes) {
        const auto found = tuition.find(id_text(klass.get(u"_id"_s)));
        if (found == tuition.end())
            continue;
        tuition_table.rows.append(QList<Cell>{Cell::of_text(klass.text(u"code"_s)),
                                              Cell::of_text(klass.text(u"name"_s))} +
                                  tuition_cells(found->second));
        tuition_total.amount += found->second.amount;
        tuition_total.discount += found->second.discount;
        tuition_total.paid += found->second.paid;
    }
    tuition_table.totals =
        QList<Cell>{Cell::of_text(u"Tổng"_s), Cell::of_text({})} + tuition_cells(tuition_total);
    report.tables.append(tuition_table);

    report.tables.append(
        attendance_by_month(months, study_.attendance_in_each(actor.center_id, months)));

    report.tables.append(per_teacher_table(
        u"Giáo viên – số buổi dạy"_s, teachers, months,
        study_.lessons_by_teacher_in_each(actor.center_id, months), &Cell::number));
    // This list must exist before the pay table is built, since _pay_by_teacher takes it by
    // reference, and it is read only afterwards for the message.
    QStringList skipped = finance_.invalid_money_in(actor.center_id, whole) +
                          bills_.invalid_money_ids(actor.center_id, months.front().month_key(),
                                                   months.back().month_key());
    report.tables.append(per_teacher_table(
        u"Giáo viên – tiền lương"_s, teachers, months,
        _pay_by_teacher(actor.center_id, months, teachers, skipped), &Cell::money));

    // Skipped records do not fail the report; the result is a success whose message is made from
    // the list.
    return R::success(models::skipped_money_message(u"report records"_s, skipped),
                      std::move(report));
}

// Supplies the xlsx writer and leaves rights and auditing to export_file. The lambda holds report
// by reference, which is fine because it is called before export_file returns.
Result ReportService::export_xlsx(const Report &report, const QString &path, const Actor &actor)
{
    return export_file(report, path, actor,
                       [&report](const QString &target) { return write_xlsx(report, target); });
}

// Takes the writing step as a function, so other file formats can share the same check, audit
// entry and message.
Result ReportService::export_file(const Report &report, const QString &path, const Actor &actor,
                                  const std::function<Result(const QString &)> &write)
{
    if (!can_view(actor))
        return Result::failure(NO_RIGHT);
    // A failed write returns the writer's own result and leaves no audit entry, so the log records
    // only exports that succeeded.
    if (const Result written = write(path); !written.ok)
        return written;
    // The log and the message carry the file's name without its folder.
    const QString file_name = QFileInfo(path).fileName();
    audit_.log(actor.id, actor.name, u"Xuất báo cáo %1"_s.arg(report.period_label), u"reports"_s,
               {{u"file"_s, file_name}}, actor.center_id);
    return Result::success(u"Đã xuất báo cáo %1 ra file %2."_s.arg(report.period_label, file_name));
}

// Writes one sheet per table; charts are not written. It neither checks rights nor logs, as
// export_file does both around it.
Result ReportService::write_xlsx(const Report &report, const QString &path)
{
    const QString file_name = QFileInfo(path).fileName();
    // Created with the first table because the constructor wants the first sheet's name. It stays
    // null when the report has no tables.
    std::unique_ptr<XlsxWriter> writer;
    const auto cells_of = [](const QList<Cell> &cells) {
        QList<XlsxWriter::Cell> out;
        for (const Cell &cell : cells) {
            // Money is passed as a bare integer, while counts and percentages are wrapped in their
            // own types so the writer can tell the three apart. They stay numbers in the workbook;
            // only text goes through display().
            switch (cell.kind) {
            case Cell::Kind::money:
                out.append(cell.value);
                break;
            case Cell::Kind::number:
                out.append(XlsxWriter::Number{cell.value});
                break;
            case Cell::Kind::percent:
                out.append(XlsxWriter::Percent{cell.value});
                break;
            default:
                out.append(cell.display());
            }
        }
        return out;
    };
    for (const ReportTable &table : report.tables) {
        // Sheet names are at most 31 characters and take no ':' or '/'.
        const QString sheet = QString(table.title).replace(u'/', u'-').left(31);
        if (!writer)
            writer = std::make_unique<XlsxWriter>(path, sheet);
        else
            writer->add_sheet(sheet);
        // Widths depend on the headings alone, with a minimum of 12: "Tháng" has 5 characters, and
        // 5 + 2 is raised to 12. Longer cell contents do not widen a column.
        QList<double> widths;
        for (const QString &column : table.columns)
            widths << std::max<double>(12, column.size() + 2);
        writer->write_header(table.columns, widths);
        for (const QList<Cell> &row : table.rows)
            writer->write_cells(cells_of(row));
        if (!table.totals.isEmpty())
            writer->write_total_cells(cells_of(table.totals));
    }
    // A report without tables counts as a failure, and the null test must come first so close() is
    // not called on a missing writer. The result of close() decides whether the export succeeded.
    if (!writer || !writer->close())
        return Result::failure(u"Không ghi được file %1."_s.arg(file_name));
    return Result::success({});
}

} // namespace vantora
