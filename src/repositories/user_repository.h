#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class UserRepository : public BaseRepository
{
public:
    UserRepository()
        : BaseRepository(QStringLiteral("users"))
    {}

    std::optional<store::Document> find_by_username(const QString &username) const;
    // Sorted by role, then full_name; limit 100. An empty exclusion list filters no role.
    std::vector<store::Document> find_by_center(const QString &center_id,
                                                const QStringList &exclude_roles = {}) const;
    std::optional<store::Document> find_center_admin(const QString &center_id) const;
    std::int64_t count_by_role(const QString &center_id, const QString &role) const;
    std::vector<store::Document> find_by_role(const QString &role,
                                              const QString &center_id = {}) const;
    bool username_exists(const QString &username, const QString &exclude_id = {}) const;
    // Sets the new hash only while the stored one is still `expected` (compare and set): false
    // when another write changed it first.
    bool replace_password_hash(const QString &user_id, const QString &expected,
                               const QString &new_hash) const;
    // The CENTER_ADMIN accounts of all the given centers in one query.
    std::vector<store::Document> find_center_admins(const QStringList &center_ids) const;
};

} // namespace vantora
