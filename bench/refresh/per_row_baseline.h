#pragma once

#include "store/document.h"

#include <vector>

namespace vantora::bench {

// The two lists computed the way a straightforward implementation would, with the same
// repositories, queries and order as the product: one center read per account, one
// administrator read per center. It measures what the product's $in reads save.
class PerRowBaseline
{
public:
    // Every account but the system administrators, with its center's name and code attached,
    // ordered by center name and then full name.
    static std::vector<store::Document> users_overview();
    // Every center (first page of 100, by name), each paired with its administrator or nothing.
    static std::vector<std::pair<store::Document, std::optional<store::Document>>> centers_page();
};

} // namespace vantora::bench
