#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// Class work of the center with the study data: 40 items a class over the last year with a mark
// for every student (about 200,000 marks for 200 classes of 25): a class's items, its marking
// table, the grade book of a month and of the year, the report cards of a class of 25 (the
// service and the written PDF), their services alone and their per-row baselines.
class WorkBench
{
public:
    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    static constexpr int ITEMS_PER_CLASS = 40;
    static inline const QString ITEMS = QStringLiteral("Class work items (40 items)");
    static inline const QString ITEMS_SERVICE = QStringLiteral("Class work items, service only");
    static inline const QString ITEMS_PER_ROW =
        QStringLiteral("Class work items, per-row baseline (marks per item)");
    static inline const QString MARKING = QStringLiteral("Marking table, service (25 students)");
    static inline const QString MARKING_PER_ROW =
        QStringLiteral("Marking table, per-row baseline (name and mark per student)");
    static inline const QString MONTH = QStringLiteral("Grade book month (class of 25)");
    static inline const QString MONTH_SERVICE = QStringLiteral("Grade book month, service only");
    static inline const QString YEAR_SERVICE =
        QStringLiteral("Grade book year (40 items), service only");
    static inline const QString YEAR_PER_ROW =
        QStringLiteral("Grade book year, per-row baseline (marks per student)");
    static inline const QString CARDS = QStringLiteral("Report cards of 25, service only");
    static inline const QString CARDS_PDF = QStringLiteral("Report cards of 25, service and PDF");

    // The items and their marks, written in bulk.
    static void seed(const QString &center_id);
    static void measure(AuthService &auth, int runs, const Add &add, Report &report);
    static void pair_baselines(Report &report);
};

} // namespace vantora::bench
