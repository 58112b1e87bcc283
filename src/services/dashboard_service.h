#pragma once

#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/finance_figures.h"
#include "repositories/lesson_repository.h"
#include "repositories/payslip_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "repositories/user_repository.h"
#include "services/center_service.h"
#include "store/document.h"

#include <QString>

namespace vantora {

// The figures of the dashboard. Reads afresh on every call and writes nothing.
class DashboardService
{
public:
    // role is the stored role text. A system administrator without a center gets the center
    // counts; a center's user gets its statistics, center_name and new_students_trend (the
    // students enrolled in each month of this year); anyone else twelve zeros. The students'
    // figures are this month's in local time, from one aggregation. A center's money figures
    // (revenue_month, expense_month, profit, teacher_income) are this month's, read with the
    // cash book's own query; its overview also carries the series revenue_by_month,
    // expense_by_month and students_by_class for the charts. Two round trips whatever the data:
    // every figure's read gathered into one command, then the lessons of the teachers it found.
    store::Document get_overview(const QString &center_id, const QString &role = {}) const;
    // The series of the charts for this year: new students, revenue, expense and teachers' pay
    // by month, students by class, and tuition_status.
    store::Document get_chart_data(const QString &center_id = {}) const;

private:
    store::Document _overview(const QString &center_id, const QString &role) const;
    store::Document _chart_data(const QString &center_id) const;
    struct MoneyByMonth
    {
        std::vector<std::int64_t> revenue;
        std::vector<std::int64_t> expense;
        std::vector<std::int64_t> teacher_income;
    };
    // This year's months.
    MoneyByMonth _money_by_month(const QString &center_id) const;
    store::Document _students_by_class(const QString &center_id) const;

    FinanceFigures figures_;
    LessonRepository lessons_;
    PayslipRepository payslips_;
    UserRepository users_;
    CenterRepository centers_;
    ClassRepository classes_;
    StudentRepository students_;
    TuitionBillRepository bills_;

    struct Tuition
    {
        std::int64_t collected = 0;
        std::int64_t pending = 0;
    };
    // This month's valid receipts and what is left on open bills of months up to this one, in
    // one aggregation.
    Tuition _tuition(const QString &center_id) const;
};

} // namespace vantora
