#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// Staff and honors of the study center: the "Hồ sơ" tab (30 records and the accounts without
// one), a month's staff pay, the honors board ("Vinh danh") and the suggestions of a month (from
// the study center's lessons and, when seeded, its class work), their services alone and their
// per-row baselines. The cash book and the dashboard with the staff payslips among their sources
// are the money benchmark's rows, measured after this seeding.
class StaffBench
{
public:
    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    static constexpr int RECORDS = 30;
    static constexpr int LINKED_ACCOUNTS = 10;
    static constexpr int HONORS_PER_MONTH = 50;

    static inline const QString LIST = QStringLiteral("Staff records (Hồ sơ, 30 records)");
    static inline const QString LIST_SERVICE = QStringLiteral("Staff records, service only");
    static inline const QString LIST_PER_ROW =
        QStringLiteral("Staff records, per-row baseline (a record read per account)");
    static inline const QString PAY = QStringLiteral("Staff pay of a closed month");
    static inline const QString PAY_SERVICE = QStringLiteral("Staff pay of a month, service only");
    static inline const QString PAY_PER_ROW =
        QStringLiteral("Staff pay of a month, per-row baseline (a payslip read per record)");
    static inline const QString BOARD_PAGE = QStringLiteral("Honors board of a month (50 cards)");
    static inline const QString BOARD = QStringLiteral("Honors board of a month, service only");
    static inline const QString BOARD_PER_ROW =
        QStringLiteral("Honors board, per-row baseline (student, class and photo per honor)");
    static inline const QString SUGGESTIONS =
        QStringLiteral("Honor suggestions of a month (Gợi ý), service");
    static inline const QString SUGGESTIONS_PER_ROW = QStringLiteral(
        "Honor suggestions, per-row baseline (lessons and items per class, marks per student)");

    // A year of staff and their paid payslips up to last month, and 600 honors over the year.
    static void seed(const QString &center_id);
    // With a center administrator signed in to `auth`; a product path that differs from its
    // baseline becomes a note of the report.
    static void measure(AuthService &auth, int runs, bool delayed, const Add &add, Report &report);
    static void pair_baselines(Report &report);
};

} // namespace vantora::bench
