/*
 * Declares the queries on centers by code and lock state.
 */
#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class CenterRepository : public BaseRepository
{
public:
    CenterRepository() : BaseRepository(QStringLiteral("centers")) {}

    std::optional<store::Document> find_by_code(const QString &code) const;
    // exclude_id leaves one center out, so that an edited center does not clash with its own code.
    bool code_exists(const QString &code, const QString &exclude_id = {}) const;
    std::vector<store::Document> find_active() const;
    bool lock_center(const QString &center_id, bool locked = true) const;
};

} // namespace vantora
