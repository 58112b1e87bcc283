#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// The reports page of the center with the study data and the tuition year: the page (its month
// and its year), the year's report built by the service, its workbook and its PDF, and a
// per-month baseline of the year's attendance.
class ReportsBench
{
public:
    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    static inline const QString YEAR_SERVICE = QStringLiteral("Report of a year, service only");
    static inline const QString ATTENDANCE = QStringLiteral("Year's attendance by month");
    static inline const QString ATTENDANCE_PER_ROW =
        QStringLiteral("Year's attendance, per-month baseline");

    static void measure(AuthService &auth, int runs, const Add &add, Report &report);
    static void pair_baselines(Report &report);
};

} // namespace vantora::bench
