#pragma once

#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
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
    // figures are this month's in local time, from one aggregation.
    store::Document get_overview(const QString &center_id, const QString &role = {}) const;
    // The series of the charts: new_students_trend and tuition_status are the center's; the
    // others stay zero until their modules exist.
    store::Document get_chart_data(const QString &center_id = {}) const;

private:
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
