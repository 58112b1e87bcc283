#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class HonorRepository : public BaseRepository
{
public:
    HonorRepository()
        : BaseRepository(QStringLiteral("honors"))
    {}

    // The center's honors of the month, oldest first.
    std::vector<store::Document> find_month(const QString &center_id, const QString &month) const;
};

} // namespace vantora
