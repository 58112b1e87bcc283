#pragma once

#include "services/actor.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vantora {

// One record found by the header search, and the page that opens it.
struct SearchHit
{
    QString id;
    QString title;
    QString detail;
};

struct SearchGroup
{
    QString page; // the main window's page key: "students", "classes", "teachers", ...
    QString title;
    std::vector<SearchHit> hits; // at most SearchService::GROUP_LIMIT
    std::int64_t total = 0;
};

// The header search: for a center's users their students (name, code, phones), classes (code,
// name) and teachers, each only for whoever may see them; for the system administrator the
// accounts and centers. Groups without a match are left out.
class SearchService
{
public:
    static constexpr int GROUP_LIMIT = 8;

    std::vector<SearchGroup> search(const QString &keyword, const Actor &actor) const;
};

} // namespace vantora
