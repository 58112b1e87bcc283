#pragma once

#include "repositories/assignment_repository.h"
#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/finance_figures.h"
#include "repositories/lesson_repository.h"
#include "repositories/payslip_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/center_service.h"
#include "store/document.h"

#include <QString>
#include <QStringList>

namespace vantora {

// The figures of the dashboard. Reads afresh on every call and writes nothing.
class DashboardService
{
public:
    // A system administrator without a center gets the center counts; a center's user gets its
    // statistics, center_name and new_students_trend (the students enrolled in each month of
    // this year); anyone else twelve zeros. "This month" is the server's, in the centers' time
    // zone. The students' figures come from one aggregation. A center's money figures
    // (tuition_collected, tuition_pending, revenue_month, expense_month, profit,
    // teacher_income) are this month's, read with the cash book's own query, with the series
    // revenue_by_month and expense_by_month; they are neither read nor returned for an actor
    // holding none of tuition, finance and income. Two round trips whatever the data: every
    // figure's read gathered into one command, then the lessons of the teachers it found. For
    // holders of `assignments` also unmarked_assignments: the open marked items of the center
    // (of the classes taught, for a teacher) whose due day has passed; closing an item once it is
    // marked takes it off.
    store::Document get_overview(const Actor &actor) const;
    // The series of the charts for this year: new students and students by class; for an actor
    // who sees money also revenue, expense and teachers' pay by month, and tuition_status.
    store::Document get_chart_data(const Actor &actor) const;

    // Whether the actor works with the center's money.
    static bool sees_money(const Actor &actor);

private:
    store::Document _overview(const Actor &actor, const QDate &today) const;
    store::Document _chart_data(const Actor &actor, const QDate &today) const;
    struct MoneyByMonth
    {
        std::vector<std::int64_t> revenue;
        std::vector<std::int64_t> expense;
        std::vector<std::int64_t> teacher_income;
        QStringList skipped; // records left out for their money
    };
    // This year's months.
    MoneyByMonth _money_by_month(const QString &center_id, const QDate &today) const;
    store::Document _students_by_class(const QString &center_id) const;

    FinanceFigures figures_;
    LessonRepository lessons_;
    PayslipRepository payslips_;
    UserRepository users_;
    CenterRepository centers_;
    ClassRepository classes_;
    StudentRepository students_;
    TuitionBillRepository bills_;
    AssignmentRepository assignments_;

    struct Tuition
    {
        std::int64_t collected = 0;
        std::int64_t pending = 0;
        QStringList skipped; // bills left out for their money
    };
    // This month's valid receipts and what is left on open bills of months up to this one, in
    // one aggregation.
    Tuition _tuition(const QString &center_id, const QDate &today) const;
};

} // namespace vantora
