#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class AuditLogRepository : public BaseRepository
{
public:
    static constexpr std::int64_t DEFAULT_AUDIT_LIMIT = 50;

    AuditLogRepository()
        : BaseRepository(QStringLiteral("audit_logs"))
    {}

    // Newest first. An empty center id lists every center's records and the global ones.
    std::vector<store::Document> find_by_center(const QString &center_id = {},
                                                std::int64_t skip = 0,
                                                std::int64_t limit = DEFAULT_AUDIT_LIMIT) const;
    std::vector<store::Document> find_by_user(const QString &user_id,
                                              std::int64_t limit = DEFAULT_AUDIT_LIMIT) const;
    // The filter's records newest first, a page of them with the total in one round trip.
    Page find_newest_page(const store::Document &filter_query, std::int64_t skip,
                          std::int64_t limit) const;
    std::vector<store::Document> find_newest(const store::Document &filter_query, std::int64_t skip,
                                             std::int64_t limit) const;
};

} // namespace vantora
