#pragma once

#include "report.h"
#include "sampler.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// The schedule and attendance pages of a center with its study data, the save of a lesson,
// their services alone and their per-row baselines, and the test server's own cost of an insert
// as the lessons collection grows.
class StudyBench
{
public:
    using Add = std::function<void(const QString &, Report::Kind, const Measurement &)>;

    static inline const QString ATTENDANCE = QStringLiteral("Attendance (class of 25)");
    static inline const QString ATTENDANCE_SERVICE =
        QStringLiteral("Attendance, service lists only");
    static inline const QString ATTENDANCE_PER_ROW = QStringLiteral("Attendance, per-row baseline");
    static inline const QString SCHEDULE = QStringLiteral("Schedule (200 classes)");
    static inline const QString SCHEDULE_SERVICE = QStringLiteral("Schedule, service list only");
    static inline const QString SCHEDULE_PER_ROW = QStringLiteral("Schedule, per-row baseline");
    static inline const QString SAVE = QStringLiteral("Save attendance (25 marks)");

    // With a center administrator signed in to `auth`. Differences between a product path and
    // its baseline become notes of the report.
    static void measure(AuthService &auth, int runs, const Add &add, Report &report);
    // One insert into a lessons collection (with the lessons' indexes) holding each number of
    // documents, directly against the server.
    static void measure_insert_growth(int runs, const Add &add);
    // Pairs each product path with its baseline in the report.
    static void pair_baselines(Report &report);
};

} // namespace vantora::bench
