#pragma once

#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/finance_figures.h"
#include "repositories/lesson_repository.h"
#include "repositories/payslip_repository.h"
#include "repositories/study_figures.h"
#include "repositories/tuition_bill_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/report.h"
#include "utils/result.h"

#include <QStringList>

#include <functional>

namespace vantora {

// A month, or a whole year when month is 0.
struct ReportRequest
{
    int year = 0;
    int month = 0;
};

// The center's month or year: every figure read on the server by the same queries as the
// dashboard and the other pages, a fixed number of round trips whatever the data.
class ReportService
{
public:
    ResultWith<Report> build(const ReportRequest &request, const Actor &actor) const;
    // One sheet per table, money as numbers in a đồng format, a totals row; audited.
    Result export_xlsx(const Report &report, const QString &path, const Actor &actor);
    // The report written to the path by `write` (the PDF, drawn by the screens), then audited as
    // an export; nothing is written for someone who may not see reports.
    Result export_file(const Report &report, const QString &path, const Actor &actor,
                       const std::function<Result(const QString &path)> &write);

    static bool can_view(const Actor &actor);

private:
    ResultWith<Report> _build(const ReportRequest &request, const Actor &actor) const;
    static Result write_xlsx(const Report &report, const QString &path);
    // Revenue, expense and profit by month and by category, and for a year the trend over
    // every year since the center began.
    void _add_money(Report &report, const std::vector<Period> &months,
                    const std::optional<store::Document> &center, const QString &center_id) const;
    // What each teacher was owed in each month: paid payslips as paid, the rest from lessons.
    std::vector<std::map<QString, std::int64_t>>
    _pay_by_teacher(const QString &center_id, const std::vector<Period> &months,
                    const std::vector<store::Document> &teachers, QStringList &skipped) const;

    CenterRepository centers_;
    ClassRepository classes_;
    UserRepository users_;
    StudyFigures study_;
    TuitionBillRepository bills_;
    FinanceFigures finance_;
    LessonRepository lessons_;
    PayslipRepository payslips_;
    AuditService audit_;
};

} // namespace vantora
