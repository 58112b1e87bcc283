#pragma once

#include "repositories/base_repository.h"

namespace vantora {

// The starting balances of a center's books: one per method.
class CashOpeningRepository : public BaseRepository
{
public:
    CashOpeningRepository()
        : BaseRepository(QStringLiteral("cash_openings"))
    {}

    std::vector<store::Document> find_for_center(const QString &center_id) const;
};

} // namespace vantora
