/*
 * Reads the opening balances filed under a center's id, and answers an id that does not convert
 * with an empty list, without a query.
 */
#include "repositories/cash_opening_repository.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::vector<store::Document> CashOpeningRepository::find_for_center(const QString &center_id) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    return find_all({{u"center_id"_s, *center}}, 0, 0);
}

} // namespace vantora
