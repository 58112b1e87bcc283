#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// The classes page (teacher names and head counts of a page of classes) and the teachers page
// of the center with the study data, their services alone and their per-row baselines.
class ClassesBench
{
public:
    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    // Gives the center's seeded classes its teachers in turn and two evening lessons a week.
    static void assign_teachers(const QString &center_id);
    // With a center administrator signed in to `auth`; differences between a product list and
    // its baseline become notes of the report.
    static void measure(AuthService &auth, int runs, const Add &add, Report &report);
};

} // namespace vantora::bench
