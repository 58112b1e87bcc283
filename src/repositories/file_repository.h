#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class FileRepository : public BaseRepository
{
public:
    FileRepository() : BaseRepository(QStringLiteral("files")) {}

    // Newest upload first; limit 100.
    std::vector<store::Document> find_by_center(const QString &center_id,
                                                const QString &module = {}) const;
    std::vector<store::Document> find_by_related(const QString &related_id) const;
    // file_name containing the keyword literally, ignoring letter case; limit 100.
    std::vector<store::Document> search(const QString &center_id, const QString &keyword) const;
};

} // namespace vantora
