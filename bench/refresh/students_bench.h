#pragma once

#include "report.h"

#include <QString>

#include <functional>

namespace vantora {
class AuthService;
}

namespace vantora::bench {

// The students page of the signed-in center administrator's center (first page, a search, a
// later page), the same page computed per row, and a CSV import of 2,000 rows into a new center.
class StudentsBench
{
public:
    static constexpr int IMPORT_ROWS = 2000;
    static constexpr int LATER_PAGE = 8;

    using Add = std::function<void(const QString &name, Report::Kind kind, const Measurement &)>;

    // Returns a note when the per-row baseline shows other rows than the page.
    static QString measure(AuthService &auth, int runs, bool delayed, const Add &add);
};

} // namespace vantora::bench
