/*
 * Queries the stored file records by center, by related document or by name, building a filter and
 * leaving the search itself to find_all.
 */
#include "repositories/file_repository.h"

#include "models/base.h"
#include "utils/literal_pattern.h"

namespace vantora {

std::vector<store::Document> FileRepository::find_by_center(const QString &center_id,
                                                            const QString &module) const
{
    store::Document filter{{QStringLiteral("center_id"), models::to_object_id(center_id)}};
    // An empty module, which is the default, leaves the center as the only condition.
    if (!module.isEmpty())
        filter.set(QStringLiteral("module"), module);
    return find_all(filter, 0, DEFAULT_LIMIT, {{QStringLiteral("upload_date"), -1}});
}

std::vector<store::Document> FileRepository::find_by_related(const QString &related_id) const
{
    return find_all({{QStringLiteral("related_id"), models::to_object_id(related_id)}});
}

std::vector<store::Document> FileRepository::search(const QString &center_id,
                                                    const QString &keyword) const
{
    // The server reads the pattern as a regular expression, in which a plain "a.b" would also
    // match "axb"; passing the keyword through literal_pattern is meant to prevent that.
    return find_all({
        {QStringLiteral("center_id"), models::to_object_id(center_id)},
        {QStringLiteral("file_name"),
         store::Document{{QStringLiteral("$regex"), literal_pattern(keyword)},
                         {QStringLiteral("$options"), QStringLiteral("i")}}},
    });
}

} // namespace vantora
