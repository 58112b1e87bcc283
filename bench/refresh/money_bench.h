#pragma once

#include "report.h"
#include "sampler.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// Teacher pay and the cash book of the study center: the month's pay of every teacher, the
// cash book of a month and of a year, the dashboard's money figures, their services alone and
// their per-row baselines. Seeds a
// rate per teacher and class, a year of paid payslips and manual entries first (the receipts are
// the tuition benchmark's, seeded before).
class MoneyBench
{
public:
    using Add = std::function<void(const QString &, Report::Kind, const Measurement &)>;

    static inline const QString PAY = QStringLiteral("Pay of the month (every teacher)");
    static inline const QString PAY_SERVICE = QStringLiteral("Pay of the month, service only");
    static inline const QString PAY_PER_ROW = QStringLiteral("Pay of the month, per-row baseline");
    static inline const QString BOOK = QStringLiteral("Cash book of a month");
    static inline const QString BOOK_SERVICE = QStringLiteral("Cash book of a month, service only");
    static inline const QString BOOK_PER_ROW =
        QStringLiteral("Cash book of a month, per-row baseline");
    static inline const QString BOOK_YEAR = QStringLiteral("Cash book of a year, service only");
    static inline const QString BOOK_YEAR_PER_ROW =
        QStringLiteral("Cash book of a year, per-row baseline");
    // The center dashboard's row is measured with the other pages; its money figures alone here.
    static inline const QString DASHBOARD = QStringLiteral("Dashboard (center)");
    static inline const QString DASHBOARD_SERVICE =
        QStringLiteral("Dashboard figures (center), service only");
    static inline const QString DASHBOARD_PER_ROW =
        QStringLiteral("Dashboard money of the year, per-row baseline (book and pay per month)");

    // Once per data set, before the timed passes.
    static void seed(const QString &center_id);
    static void measure(AuthService &auth, int runs, bool delayed, const Add &add, Report &report);
    static void pair_baselines(Report &report);
};

} // namespace vantora::bench
