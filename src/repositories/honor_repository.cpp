/*
 * Finds a center's honors for one month; an unusable center id gives an empty list without a
 * query.
 */
#include "repositories/honor_repository.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::vector<store::Document> HonorRepository::find_month(const QString &center_id,
                                                         const QString &month) const
{
    const auto center = models::to_object_id(center_id);
    if (!center)
        return {};
    // `_id` settles the order of honors created at the same instant.
    return collection().find(
        {{u"center_id"_s, *center}, {u"month"_s, month}},
        {.sort = {{u"created_at"_s, 1}, {u"_id"_s, 1}}, .skip = 0, .limit = 0, .projection = {}});
}

} // namespace vantora
