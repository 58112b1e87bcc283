#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// The tuition page of the center with the study data and a year of bills (one a month per
// enrollment) and receipts: the month's page, collecting a receipt of one and of twelve lines,
// making a month's bills, the debts list, their services alone and their per-row baselines.
class TuitionBench
{
public:
    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    static inline const QString MONTH = QStringLiteral("Tuition month (5,000 bills)");
    static inline const QString MONTH_SERVICE = QStringLiteral("Tuition month, service only");
    static inline const QString MONTH_PER_ROW =
        QStringLiteral("Tuition month, per-row baseline (paid per bill)");
    static inline const QString DEBTS = QStringLiteral("Debts (5,000 students)");
    static inline const QString DEBTS_SERVICE = QStringLiteral("Debts, service only");
    static inline const QString DEBTS_PER_ROW =
        QStringLiteral("Debts, per-row baseline (bills and paid per student)");

    // Gives every seeded class a fee and stores twelve months of bills up to this one and the
    // receipts of all but the last month, in bulk; the first students pay nothing.
    static void seed(const QString &center_id);
    static void measure(AuthService &auth, int runs, bool delayed, const Add &add, Report &report);
    static void pair_baselines(Report &report);
};

} // namespace vantora::bench
