#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// The admissions pages of the study center: its leads of a year (first page and "Cần liên hệ"),
// the figures of the year and the tests of a week, their services and their per-row baselines.
class AdmissionsBench
{
public:
    static constexpr int LEADS = 3000;
    static constexpr int TESTS = 1500;

    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    // The center's leads over the last year, with notes, consultants and trial classes, and
    // tests of about half of them; the busiest week holds about thirty.
    static void seed(const QString &center_id);
    static void pair_baselines(Report &report);
    // With a center administrator signed in to `auth`; rows that differ from a baseline become
    // notes of the report.
    static void measure(AuthService &auth, int runs, bool delayed, const Add &add, Report &report);
};

} // namespace vantora::bench
