/*
 * Turns questions about user accounts into store filters, mostly by role, center or username, and
 * hands back raw documents. Text ids become object ids before they enter a filter, and usernames
 * are normalized the same way for lookup and for the duplicate check. The methods share no state
 * beyond the collection set in the constructor. The one write here swaps a password hash on
 * condition that the old one is still stored.
 */
#include "repositories/user_repository.h"

#include "models/base.h"
#include "models/user.h"
#include "utils/clock.h"
#include "utils/constants.h"

namespace vantora {

using models::normalized_username;

std::optional<store::Document> UserRepository::find_by_username(const QString &username) const
{
    // The filter is an exact match, so it finds accounts whose stored username is already in
    // normalized form.
    return find_one({{QStringLiteral("username"), normalized_username(username)}});
}

std::vector<store::Document> UserRepository::find_by_center(const QString &center_id,
                                                            const QStringList &exclude_roles) const
{
    store::Document filter{{QStringLiteral("center_id"), models::to_object_id(center_id)}};
    if (!exclude_roles.isEmpty())
        filter.set(
            QStringLiteral("role"),
            store::Document{{QStringLiteral("$nin"), store::Array::from_strings(exclude_roles)}});
    return find_all(filter, 0, DEFAULT_LIMIT,
                    {{QStringLiteral("role"), 1}, {QStringLiteral("full_name"), 1}});
}

std::optional<store::Document> UserRepository::find_center_admin(const QString &center_id) const
{
    return find_one({{QStringLiteral("center_id"), models::to_object_id(center_id)},
                     {QStringLiteral("role"), role_value(UserRole::CENTER_ADMIN)}});
}

std::int64_t UserRepository::count_by_role(const QString &center_id, const QString &role) const
{
    return count({{QStringLiteral("center_id"), models::to_object_id(center_id)},
                  {QStringLiteral("role"), role}});
}

std::vector<store::Document> UserRepository::find_by_role(const QString &role,
                                                          const QString &center_id) const
{
    store::Document filter{{QStringLiteral("role"), role}};
    if (!center_id.isEmpty())
        filter.set(QStringLiteral("center_id"), models::to_object_id(center_id));
    return find_all(filter);
}

bool UserRepository::username_exists(const QString &username, const QString &exclude_id) const
{
    store::Document filter{{QStringLiteral("username"), normalized_username(username)}};
    // With an id to exclude, an account being edited does not collide with its own username;
    // without one, any account holding the name counts.
    if (!exclude_id.isEmpty())
        filter.set(QStringLiteral("_id"),
                   store::Document{{QStringLiteral("$ne"), models::to_object_id(exclude_id)}});
    return count(filter) > 0;
}

std::vector<store::Document> UserRepository::find_center_admins(const QStringList &center_ids) const
{
    store::Array ids = object_ids(center_ids);
    // With no ids left to ask for, the answer is empty without a query.
    if (ids.empty())
        return {};
    return collection().find({
        {QStringLiteral("center_id"), store::Document{{QStringLiteral("$in"), std::move(ids)}}},
        {QStringLiteral("role"), role_value(UserRole::CENTER_ADMIN)},
    });
}

bool UserRepository::replace_password_hash(const QString &user_id, const QString &expected,
                                           const QString &new_hash) const
{
    const auto id = models::to_object_id(user_id);
    if (!id)
        return false;
    // The expected hash is part of the update's filter, so comparing and writing happen in one
    // step, with no gap between a read and a write. The result rests on documents matched, not on
    // whether the value changed.
    return collection()
               .update_many(
                   {{QStringLiteral("_id"), *id}, {QStringLiteral("password_hash"), expected}},
                   {{QStringLiteral("$set"),
                     store::Document{{QStringLiteral("password_hash"), new_hash},
                                     {QStringLiteral("updated_at"),
                                      store::DateTime::from_qdatetime(clock::now_utc())}}}})
               .matched > 0;
}

} // namespace vantora
