/*
 * Reads the audit log newest first, by center, by user or by a caller's filter. The searches
 * differ only in filter and paging and pass the same sort to the base class, so a position in one
 * list means the same in the next read of it.
 */
#include "repositories/audit_log_repository.h"

#include "models/base.h"

namespace vantora {

namespace {
// The _id breaks ties between records of the same millisecond, so that pages never overlap.
const store::Document NEWEST_FIRST{{QStringLiteral("created_at"), -1}, {QStringLiteral("_id"), -1}};
} // namespace

std::vector<store::Document> AuditLogRepository::find_by_center(const QString &center_id,
                                                                std::int64_t skip,
                                                                std::int64_t limit) const
{
    store::Document filter;
    // With no center id the filter stays empty and matches all records, those without a center
    // included.
    if (!center_id.isEmpty())
        filter.set(QStringLiteral("center_id"), models::to_object_id(center_id));
    return find_all(filter, skip, limit, NEWEST_FIRST);
}

std::vector<store::Document> AuditLogRepository::find_by_user(const QString &user_id,
                                                              std::int64_t limit) const
{
    // There is no skip here: the caller gets the user's latest records up to the limit and cannot
    // page further back.
    return find_all({{QStringLiteral("user_id"), models::to_object_id(user_id)}}, 0, limit,
                    NEWEST_FIRST);
}

BaseRepository::Page AuditLogRepository::find_newest_page(const store::Document &filter_query,
                                                          std::int64_t skip,
                                                          std::int64_t limit) const
{
    // For lists that show a page count; skip 50 with limit 50 gives the second page, and total
    // still counts all matches.
    return find_page(filter_query, skip, limit, NEWEST_FIRST);
}

std::vector<store::Document> AuditLogRepository::find_newest(const store::Document &filter_query,
                                                             std::int64_t skip,
                                                             std::int64_t limit) const
{
    // The same rows without the total, for callers that need no count.
    return find_all(filter_query, skip, limit, NEWEST_FIRST);
}

} // namespace vantora
